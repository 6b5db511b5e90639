/*
 * Lays out, counts and paints a year of months, and turns mouse and keyboard input into a chosen
 * day. New parameters lead to relayout(), which places the months in logical pixels, and to a
 * count in a worker, whose answer comes back through acceptCounts(). Painting, dayRect() and
 * dayAt() share that layout, so what is drawn and what is clicked agree. Each month is kept as a
 * picture with its dots and today's mark drawn in, so whatever changes those must clear the
 * pictures first.
 */
#include "features/activities/presentation/widgets/activities_page/desktop_calendar_mode.h"

#include "app/theme/fade_level.h"
#include "core/async/worker.h"
#include "core/clock/clock.h"
#include "core/settings/date_format_helper.h"
#include "features/activities/domain/entities/activity_recurrence.h"
#include "shared/animations/animation_clock.h"
#include "shared/utils/date_time_extensions.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kInset = 20;
constexpr double kTop = 8;
constexpr double kMonthGap = 24;
constexpr double kRowGap = 20;
constexpr double kMonthMinWidth = 320;

double headerFontSize(double cell) {
    return cell >= 30 ? 9 : 8;
}

} // namespace

// A row of n months needs n * 320 + (n - 1) * 24 px, so one gap is added to the width before
// dividing by month plus gap. A width of 1400 gives 1384 / 344, so 4 months fit, and the cell is
// (1360 - 72) / 4 / 8 = 40.25 px.
DesktopCalendarMode::YearLayout DesktopCalendarMode::yearLayout(double width) {
    const int fit =
        std::clamp(int(std::floor((width - 2 * kInset + kMonthGap) / (kMonthMinWidth + kMonthGap))), 1, 12);
    // Only divisors of 12 are tried, so that each row is full: where 5 months fit, 4 are used.
    // relayout() and heightForWidth() count rows as 12 / monthsPerRow and rely on this.
    int perRow = 1;
    for (int n : {12, 6, 4, 3, 2, 1}) {
        if (n <= fit) {
            perRow = n;
            break;
        }
    }
    // Below 40 px of width there is no room at all: a cell is never negative.
    const double cell = std::max(0.0, (width - 2 * kInset - (perRow - 1) * kMonthGap) / perRow / 8);
    return {perRow, cell};
}

// Runs in a worker, so it is static and works from its arguments alone, without reading the
// widget. A day with no entries gets no key.
QHash<QString, int> DesktopCalendarMode::countDays(const QList<Activity> &activities, int year) {
    QHash<QString, int> counts;
    // Keys of the year's days and their calendar facts, made once for every series.
    const QDate first(year, 1, 1);
    const int days = first.daysInYear();
    QList<ActivityRecurrence::DayFacts> facts;
    QStringList keys;
    facts.reserve(days);
    keys.reserve(days);
    for (int i = 0; i < days; ++i) {
        facts.append(ActivityRecurrence::DayFacts(first.addDays(i)));
        keys.append(DateTimeExtensions::dayKey(first.addDays(i)));
    }
    for (const Activity &a : activities) {
        if (!a.isRecurring()) {
            // Remembers the day already counted for this activity. A due date on 3 May and a due
            // time on 4 May add one entry to each day, while both on 3 May add one in all.
            std::optional<QDate> marked;
            for (const auto *moment : {&a.dueDate(), &a.dueTime()}) {
                if (!*moment) continue;
                const QDate day = (*moment)->date();
                // One activity marks a day once, even when its date and its time name it both.
                if (day.year() != year || day == marked) continue;
                counts[DateTimeExtensions::dayKey(day)] += 1;
                marked = day;
            }
            continue;
        }
        // The facts of the series are worked out once here, since the loop below tests it against
        // each day of the year.
        const ActivityRecurrence::SeriesFacts series(a);
        for (int i = 0; i < days; ++i)
            if (ActivityRecurrence::occursOnDay(series, facts[i])) counts[keys[i]] += 1;
    }
    return counts;
}

// Pads the month back to a Monday and on to a Sunday. May 2024 starts on a Wednesday, so the grid
// goes back 2 days to 29 April; it ends on a Friday, so the grid goes on 2 days to 2 June, 35 days
// in all. An invalid month or year, such as the default year 0, gives an empty list.
QList<QDate> DesktopCalendarMode::monthGrid(int year, int month) {
    const QDate first(year, month, 1);
    if (!first.isValid()) return {};
    const QDate start = first.addDays(-(first.dayOfWeek() - 1));
    const QDate last(year, month, first.daysInMonth());
    const QDate end = last.addDays(7 - last.dayOfWeek());
    QList<QDate> days;
    for (QDate d = start; d <= end; d = d.addDays(1))
        days.append(d);
    return days;
}

DesktopCalendarMode::DesktopCalendarMode(QWidget *parent) : KitWidget(parent) {
    setObjectName(QStringLiteral("DesktopCalendarMode"));
    // Without tracking, move events come only while a button is held, and the hover would not
    // follow the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void DesktopCalendarMode::setParams(Params params) {
    // Both comparisons must come before m_params is replaced. The lists are compared by shared
    // storage, not item by item, which is quick however long they are; a list with equal items in
    // storage of its own is counted again.
    const bool recount =
        !m_hasParams || params.year != m_params.year || !params.activities.isSharedWith(m_params.activities);
    const bool relayoutNeeded =
        !m_hasParams || params.year != m_params.year || params.bottomSpacing != m_params.bottomSpacing;
    m_params = std::move(params);
    m_hasParams = true;
    if (relayoutNeeded) relayout();
    if (recount) rebuildDayCounts();
}

void DesktopCalendarMode::rebuildDayCounts() {
    // Raising the number makes each earlier request outdated at once, even if its worker finishes
    // later. The worker holds its own copies of the list and the year, so a later setParams() does
    // not change its input.
    const int generation = ++m_generation;
    QCoro::Task<QHash<QString, int>> task = runInWorker(
        [activities = m_params.activities, year = m_params.year] { return countDays(activities, year); });
    // The callback dies with the calendar, so an answer for a calendar that left is dropped too.
    QCoro::connect(std::move(task), this, [this, generation](QHash<QString, int> counts) {
        acceptCounts(generation, std::move(counts));
    });
}

void DesktopCalendarMode::acceptCounts(int generation, QHash<QString, int> counts) {
    if (generation != m_generation) return;
    m_dayCounts = std::move(counts);
    // The dots are part of the month pictures, so these must be drawn again with the new counts.
    m_monthPictures.clear();
    m_markedDays.clear();
    for (auto it = m_dayCounts.cbegin(); it != m_dayCounts.cend(); ++it) {
        // Keys are parsed once here rather than at each paint. A key that is not an ISO date gets
        // no dot.
        const QDate day = QDate::fromString(it.key(), Qt::ISODate);
        if (it.value() > 0 && day.isValid()) m_markedDays.insert(day.toJulianDay());
    }
    update();
    emit countsChanged();
}

// The distance from the top of a month to its first week: the name's line, a 6 px gap, the weekday
// line and 2 px more. Painting, dayRect() and dayAt() all start from it, so a change moves the
// cells and their click areas together.
double DesktopCalendarMode::gridTop() const {
    const double name = theme().text.titleSmall.lineHeightPx();
    return name + 6 + QFontMetricsF(QFont(fontFor(theme().text.labelSmall).family(), 9)).height() + 2;
}

double DesktopCalendarMode::monthHeight(int rows) const {
    return gridTop() + rows * m_layout.cell;
}

// Places the months row by row in logical pixels, each row as high as its tallest month. The
// pictures go first, because they were drawn with the old cell size, fonts and names.
// heightForWidth() repeats this sum of heights, so the two must be changed together.
void DesktopCalendarMode::relayout() {
    if (!m_hasParams) return;
    m_monthPictures.clear();
    const double width = this->width() / scale();
    m_layout = yearLayout(width);
    m_months.clear();
    const double yearHeight = theme().text.displayMedium.lineHeightPx();
    double y = kTop + yearHeight + 16;
    const int perRow = m_layout.monthsPerRow;
    const double monthWidth = m_layout.cell * 8;
    for (int row = 0; row < 12 / perRow; ++row) {
        double rowHeight = 0;
        for (int j = 0; j < perRow; ++j) {
            // With 4 months per row, row 1 and column 2 give month 7. Months are appended in
            // calendar order, which lets dayRect() and monthTitle() find one at index month - 1.
            const int month = perRow * row + j + 1;
            // "LLLL" is the stand-alone month name, the nominative where a language has cases.
            QString name = DateFormatHelper::format(QDate(m_params.year, month, 1).startOfDay(), u"LLLL",
                                                    locale().name());
            if (!name.isEmpty()) name[0] = name[0].toUpper();
            Month m{month, QPointF(kInset + j * (monthWidth + kMonthGap), y), monthGrid(m_params.year, month),
                    name};
            rowHeight = std::max(rowHeight, monthHeight(int(m.days.size() / 7)));
            m_months.append(m);
        }
        y += rowHeight + (row + 1 < 12 / perRow ? kRowGap : 0);
    }
    m_height = y + m_params.bottomSpacing;
    updateGeometry();
    update();
}

// Works out the height for a width the widget may not have yet, so it makes its own layout and
// leaves m_layout and m_months alone. Before the first setParams() there is no year to measure and
// the height is 0.
int DesktopCalendarMode::heightForWidth(int width) const {
    if (!m_hasParams) return 0;
    const YearLayout layout = yearLayout(width / scale());
    double y = kTop + theme().text.displayMedium.lineHeightPx() + 16;
    const int perRow = layout.monthsPerRow;
    for (int row = 0; row < 12 / perRow; ++row) {
        // The month with the most weeks sets the row's height: one of 6 weeks beside others of 5
        // makes the row 6 cells high.
        int weeks = 0;
        for (int j = 0; j < perRow; ++j)
            weeks = std::max(weeks, int(monthGrid(m_params.year, perRow * row + j + 1).size() / 7));
        y += gridTop() + weeks * layout.cell + (row + 1 < 12 / perRow ? kRowGap : 0);
    }
    return qCeil(px(y + m_params.bottomSpacing));
}

QSize DesktopCalendarMode::sizeHint() const {
    return QSize(ipx(400), heightForWidth(width()));
}

// The place in the grid gives the cell: index 9 is column 2, a Wednesday, in row 1. One more cell
// is added to the left for the week numbers, so its left edge is 3 cells from the month's. A
// greyed neighbouring day is found too, in the grid of the month asked for.
QRectF DesktopCalendarMode::dayRect(int month, QDate day) const {
    if (month < 1 || month > m_months.size()) return {};
    const Month &m = m_months[month - 1];
    const qsizetype index = m.days.indexOf(day);
    if (index < 0) return {};
    const double c = m_layout.cell;
    const QPointF logical(m.origin.x() + c * (1 + index % 7), m.origin.y() + gridTop() + c * (index / 7));
    return QRectF(logical * scale(), QSizeF(c, c) * scale());
}

// The reverse of dayRect(), for a point in widget pixels. The week number column, the headers and
// the gaps give no day.
std::optional<QDate> DesktopCalendarMode::dayAt(QPointF point) const {
    const double c = m_layout.cell;
    // The cell is 0 before the first layout and at very small widths, and is divided by below.
    if (c <= 0) return std::nullopt;
    const QPointF p = point / scale();
    for (const Month &m : m_months) {
        const double left = m.origin.x() + c;
        const double top = m.origin.y() + gridTop();
        const int column = int(std::floor((p.x() - left) / c));
        const int row = int(std::floor((p.y() - top) / c));
        if (p.x() < left || p.y() < top || column > 6 || row >= m.days.size() / 7) continue;
        const QDate day = m.days[row * 7 + column];
        // Greyed days of the neighbouring months take no clicks.
        return day.month() == m.month ? std::optional<QDate>(day) : std::nullopt;
    }
    return std::nullopt;
}

void DesktopCalendarMode::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppColors &c = colors();
    const AppTextTheme &t = theme().text;
    const double s = scale();
    const double cell = m_layout.cell;
    const bool compact = cell < 30;
    const bool dark = theme().isDark;
    const QDate today = AnimationClock::instance().now().date();
    // The pictures hold the mark of today, so the first paint after midnight must drop them all.
    if (today != m_picturedDay) {
        m_monthPictures.clear();
        m_picturedDay = today;
    }
    const auto texts = l10n();
    const QStringList weekdays = texts->weekdayShortNames();

    painter.setFont(fontFor(t.displayMedium));
    painter.setPen(c.textPrimary);
    painter.drawText(QRectF(px(kInset + 24), px(kTop), px(400), px(t.displayMedium.lineHeightPx())),
                     Qt::AlignLeft | Qt::AlignVCenter, QString::number(m_params.year));

    QFont headerFont = fontFor(t.labelSmall.withWeight(600));
    headerFont.setPixelSize(std::max(1, ipx(headerFontSize(cell))));
    QFont weekFont = headerFont;
    weekFont.setWeight(QFont::Medium);
    QFont numberFont = fontFor(t.bodySmall.withWeight(500));
    numberFont.setPixelSize(std::max(1, ipx(compact ? 10 : 12)));
    QFont todayFont = numberFont;
    todayFont.setWeight(QFont::Bold);
    const QFont monthFont = fontFor(t.titleSmall.withWeight(700));
    const QRectF exposed = event->rect();
    for (const Month &m : m_months) {
        const QRectF monthRect(m.origin * s, QSizeF(cell * 8, monthHeight(int(m.days.size() / 7))) * s);
        // A month outside the exposed area is skipped before its picture is made, so months
        // scrolled out of view cost nothing until they are shown.
        if (!monthRect.intersects(exposed)) continue;
        // A month is drawn once into a picture; hover and focus are drawn over it.
        QPixmap &picture = m_monthPictures[m.month];
        if (picture.isNull()) {
            const double ratio = devicePixelRatioF();
            // The size is in device pixels, so text stays sharp on dense screens. Rounding may go
            // down, and the extra pixel each way keeps the right and bottom edges from being cut.
            picture = QPixmap((monthRect.size() * ratio).toSize() + QSize(1, 1));
            picture.setDevicePixelRatio(ratio);
            picture.fill(Qt::transparent);
            QPainter mp(&picture);
            mp.setRenderHint(QPainter::Antialiasing);
            // After this shift the code below can use the widget's coordinates, the same as for
            // the month's rectangle.
            mp.translate(-monthRect.topLeft());
            mp.setFont(monthFont);
            mp.setPen(c.textPrimary);
            mp.drawText(
                QRectF(monthRect.left(), monthRect.top(), monthRect.width(), px(t.titleSmall.lineHeightPx())),
                Qt::AlignLeft | Qt::AlignVCenter, m.name);
            const double headerTop = monthRect.top() + px(t.titleSmall.lineHeightPx() + 6);
            const double headerHeight = px(gridTop()) - (headerTop - monthRect.top()) - px(2);
            mp.setFont(headerFont);
            // Column 0 holds the week numbers and 1 to 7 run from Monday to Sunday, so 6 and 7 are
            // the weekend.
            for (int i = 0; i < 8; ++i) {
                const QRectF r(monthRect.left() + i * cell * s, headerTop, cell * s, headerHeight);
                mp.setPen(i >= 6 ? c.error : c.textTertiary);
                mp.drawText(r, Qt::AlignCenter, i == 0 ? QStringLiteral("#") : weekdays.value(i - 1));
            }
            const double gridTopPx = monthRect.top() + px(gridTop());
            for (qsizetype week = 0; week < m.days.size() / 7; ++week) {
                const QRectF weekCell(monthRect.left(), gridTopPx + week * cell * s, cell * s, cell * s);
                QDate numbered = m.days[week * 7];
                for (int i = 0; i < 7; ++i) {
                    if (m.days[week * 7 + i].month() == m.month) {
                        numbered = m.days[week * 7 + i];
                        break;
                    }
                }
                mp.setFont(weekFont);
                mp.setPen(c.textTertiary);
                mp.drawText(weekCell, Qt::AlignCenter,
                            QString::number(DateTimeExtensions::isoWeekNumber(numbered)));
                for (int i = 0; i < 7; ++i) {
                    const QDate day = m.days[week * 7 + i];
                    const QRectF box(weekCell.left() + (i + 1) * cell * s, weekCell.top(), cell * s,
                                     cell * s);
                    const bool inMonth = day.month() == m.month;
                    // Today is marked in its own month only: on 1 June the greyed 1 June at the
                    // end of May's grid stays plain.
                    const bool isToday = inMonth && day == today;
                    const bool weekend = i >= 5;
                    // Greyed days can have dots as well, but only within the counted year: the
                    // January days that end December's grid have none.
                    const bool hasActivities = m_markedDays.contains(day.toJulianDay());
                    const QRectF inner = box.adjusted(px(2), px(2), -px(2), -px(2));
                    if (inMonth) {
                        QColor fill = isToday ? faded(c.accentOrange, FadeLevel::wash) : c.subtleFill;
                        mp.setPen(Qt::NoPen);
                        mp.setBrush(fill);
                        mp.drawRoundedRect(inner, px(8), px(8));
                    }
                    const double numberBox = px(compact ? 20 : 26);
                    const double dot = px(compact ? 4 : 5);
                    // The number and its dot are centred as one block. In a large cell at scale 1
                    // that is 26 + 1 + 5 = 32 px, so the number starts 16 px above the centre
                    // instead of 13.
                    const double columnHeight = numberBox + (hasActivities ? px(1) + dot : 0);
                    const QRectF number(box.center().x() - numberBox / 2, box.center().y() - columnHeight / 2,
                                        numberBox, numberBox);
                    if (isToday) {
                        mp.setPen(Qt::NoPen);
                        mp.setBrush(c.accentOrange);
                        mp.drawEllipse(number);
                    }
                    mp.setFont(isToday ? todayFont : numberFont);
                    QColor ink = isToday ? QColor(Qt::white) : (weekend ? c.error : c.textPrimary);
                    // Comes after the weekend colour, so that a greyed Saturday or Sunday is not
                    // red.
                    if (!inMonth) ink = withAlpha(c.textTertiary, dark ? 0.4 : 0.5);
                    mp.setPen(ink);
                    mp.drawText(number, Qt::AlignCenter, QString::number(day.day()));
                    if (hasActivities) {
                        mp.setPen(Qt::NoPen);
                        mp.setBrush(c.accentOrange);
                        mp.drawEllipse(QRectF(box.center().x() - dot / 2, number.bottom() + px(1), dot, dot));
                    }
                }
            }
        }
        painter.drawPixmap(monthRect.topLeft(), picture);
        // The hover comes first, so the focus ring is drawn over it. Today takes no hover fill,
        // which would cover its mark, and the ring shows only while the widget has the keyboard
        // focus.
        for (const auto &[day, focus] : {std::pair{m_hovered, false}, std::pair{m_focused, true}}) {
            if (!day || day->month() != m.month || (focus && !hasFocus()) || (!focus && *day == today))
                continue;
            const QRectF inner = dayRect(m.month, *day).adjusted(px(2), px(2), -px(2), -px(2));
            painter.setPen(focus ? QPen(c.accentOrange, px(1.5)) : QPen(Qt::NoPen));
            painter.setBrush(focus ? QBrush(Qt::NoBrush) : QBrush(c.hoverFill));
            painter.drawRoundedRect(inner, px(8), px(8));
        }
    }
}

void DesktopCalendarMode::mouseMoveEvent(QMouseEvent *event) {
    const auto day = dayAt(event->position());
    // Repaints only when the pointer enters another day or leaves the days, not at each move
    // within a cell.
    if (day != m_hovered) {
        m_hovered = day;
        setCursor(day ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
}

void DesktopCalendarMode::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) m_pressed = dayAt(event->position());
}

void DesktopCalendarMode::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    // The press is cleared whether or not a day opens, so it cannot pair with a later release.
    const auto pressed = std::exchange(m_pressed, std::nullopt);
    if (const auto day = dayAt(event->position()); day && day == pressed && m_params.onDaySelected)
        m_params.onDaySelected(*day);
}

// The first arrow key only puts the focus on 1 January; later ones move it by a day, or by a week
// for up and down, which is one row of the grid.
void DesktopCalendarMode::keyPressEvent(QKeyEvent *event) {
    const QDate base = m_focused.value_or(QDate(m_params.year, 1, 1));
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        step = -1;
        break;
    case Qt::Key_Right:
        step = 1;
        break;
    case Qt::Key_Up:
        step = -7;
        break;
    case Qt::Key_Down:
        step = 7;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_focused && m_params.onDaySelected) m_params.onDaySelected(*m_focused);
        return;
    default:
        KitWidget::keyPressEvent(event);
        return;
    }
    const QDate next = m_focused ? base.addDays(step) : base;
    // A step out of the year is ignored: up from 3 January would reach 27 December, so the focus
    // stays.
    if (next.year() == m_params.year) m_focused = next;
    update();
}

void DesktopCalendarMode::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    relayout();
}

void DesktopCalendarMode::environmentChanged() {
    KitWidget::environmentChanged();
    // Fonts and scale feed the header heights and the cell size, so a repaint alone would leave
    // the months in their old places.
    relayout();
}
