/*
 * Converts timeline positions to times, and paints and hit-tests a round button, a month grid and
 * a day's progress panel. The widgets keep their sizes in logical units and pass them through px
 * or ipx whenever they lay out, paint or test a click. Setters store their values and then ask for
 * a repaint, with a new layout where the size may differ. The calendar works out its day colours
 * inside the paint, and its painting and hit-testing repeat the same row offsets, so a change to
 * one needs the same change in the other. Picks leave the widgets as signals.
 */
#include "shared/widgets/shared_widget_stand_ins.h"

#include "core/settings/date_format_helper.h"
#include "features/activities/domain/statistics/activity_stats_index.h"
#include "shared/widgets/icon_fonts.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace TimelineMetrics {

// Flooring, not truncating, puts a negative x in an earlier day: x = -50 gives day index -1 and
// (-50 + 1200) / 50 = 23, so 23:00 of the day before. x = 1290 gives day index 1 and 1.8 hours;
// the 0.8 rounds to three quarters, so 01:45 of the next day.
QDateTime dateTimeAt(QDate baseDay, int daysBefore, double x) {
    const double dayIndex = std::floor(x / kDayWidth);
    const double hours = (x - dayIndex * kDayWidth) / kHourWidth;
    // A tiny negative x can round to exactly 24 hours after the subtraction. The clamp keeps the
    // hour at 23, so that QTime stays valid.
    const int hour = std::clamp(int(std::floor(hours)), 0, 23);
    // The last 7.5 minutes of an hour stay in that hour.
    const int minute = std::clamp(int(std::round((hours - hour) * 60.0 / 15.0)) * 15, 0, 59);
    return QDateTime(baseDay.addDays(qint64(dayIndex) - daysBefore), QTime(hour, minute));
}

} // namespace TimelineMetrics

namespace {

constexpr AppIcon kChevronLeftRound = AppIcon::round(0xE5CB);
constexpr AppIcon kChevronRightRound = AppIcon::round(0xE5CC);

// Month names are lower case in some locales, while the title starts with a capital. The emptiness
// check is needed because text[0] requires at least one character.
QString capitalised(QString text) {
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

QString localeNameOf(const QWidget *widget) {
    return widget->locale().name();
}

} // namespace

// CircleIconButton ----------------------------------------------------------------------------

CircleIconButton::CircleIconButton(AppIcon icon, double size, double iconSize, QWidget *parent)
    : KitWidget(parent), m_icon(icon), m_size(size), m_iconSize(iconSize) {
    // Key presses arrive only with focus, so the button accepts it from both Tab and a click.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void CircleIconButton::setSizes(double size, double iconSize) {
    m_size = size;
    m_iconSize = iconSize;
    setFixedSize(sizeHint());
    // A change of the icon size alone leaves the widget's size as it was and causes no resize, so
    // the repaint is asked for explicitly.
    update();
}

QSize CircleIconButton::sizeHint() const {
    return QSize(ipx(m_size), ipx(m_size));
}

void CircleIconButton::environmentChanged() {
    // The fixed size is a number already computed by ipx, so it has to be computed again when the
    // environment changes.
    setFixedSize(sizeHint());
    update();
}

void CircleIconButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the outline; the half-pixel inset keeps its full width of 1 inside the
    // widget.
    const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(colors().border, 1));
    painter.setBrush(colors().panelSurface);
    painter.drawEllipse(circle);
    if (hasFocus()) {
        painter.setPen(QPen(theme().accent, 2));
        painter.setBrush(Qt::NoBrush);
        // One more pixel inwards puts the 2 px ring between 0.5 and 2.5 px from the edge, so it is
        // not cut off.
        painter.drawEllipse(circle.adjusted(1, 1, -1, -1));
    }
    IconFonts::paint(painter, circle, m_icon, colors().textPrimary, px(m_iconSize));
}

void CircleIconButton::mouseReleaseEvent(QMouseEvent *event) {
    const QPointF centre = QRectF(rect()).center();
    // The distance test leaves out the corners of the square widget: at a width of 38 the radius
    // is 19, while a corner lies about 27 from the centre. A release outside the circle does not
    // tap.
    if (event->button() == Qt::LeftButton && QLineF(centre, event->position()).length() <= width() / 2.0)
        emit tapped();
}

void CircleIconButton::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit tapped();
        return;
    }
    // Other keys go to the base class, so that handling them is not blocked here.
    KitWidget::keyPressEvent(event);
}

// MonthCalendar -------------------------------------------------------------------------------

namespace {
// Logical heights. The day grid starts at 32 + 8 + 20 + 2 = 62, with gaps of 8 under the header
// and 2 under the weekdays. sizeHint, todayRect, dayAt and paintEvent each build this sum
// themselves.
constexpr double kHeaderHeight = 32;
constexpr double kWeekdayHeight = 20;
constexpr double kTodayHeight = 24;
} // namespace

MonthCalendar::MonthCalendar(Options options, QWidget *parent)
    : KitWidget(parent), m_options(std::move(options)) {
    setSizePolicy(m_options.expand ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void MonthCalendar::setOptions(Options options) {
    m_options = std::move(options);
    // An invalid date differs from the valid month on show, so the next paint asks the new
    // dayColor again.
    m_coloredMonth = {};
    setSizePolicy(m_options.expand ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateGeometry();
    update();
}

// Also turns the calendar to the month of `day`. m_visibleMonth holds the first of a month, which
// the lead and index calculations rely on. An invalid day makes it invalid too, and then nothing
// is painted.
void MonthCalendar::setSelectedDate(QDate day) {
    m_selected = day;
    const QDate month(day.year(), day.month(), 1);
    if (month != m_visibleMonth) {
        m_visibleMonth = month;
        updateGeometry();
    }
    update();
}

void MonthCalendar::refreshDayColors() {
    m_coloredMonth = {};
    update();
}

// The selection stays where it was. The colours need no reset here, because paintEvent notices
// that the month differs from the one it last coloured.
void MonthCalendar::stepMonth(int months) {
    m_visibleMonth = m_visibleMonth.addMonths(months);
    updateGeometry();
    update();
}

// `lead` counts the empty cells before the 1st, and adding 6 rounds the division up. A 31-day
// month starting on a Saturday gives (5 + 31 + 6) / 7 = 6 rows; 28 days from a Monday give 34 / 7
// = 4.
int MonthCalendar::weekCount() const {
    const int lead = m_visibleMonth.dayOfWeek() - 1;
    return (lead + m_visibleMonth.daysInMonth() + 6) / 7;
}

double MonthCalendar::cellWidth() const {
    // Expanding stretches the columns only; rows keep the height of cellExtent.
    return m_options.expand ? width() / 7.0 : px(m_options.cellExtent);
}

QSize MonthCalendar::sizeHint() const {
    // Room for six rows is kept whatever the month needs, so the height does not jump between
    // months. With the default cell of 40 this is 62 + 240 = 302, or 330 with the Today link.
    const double height = kHeaderHeight + 8 + kWeekdayHeight + 2 + 6 * m_options.cellExtent +
                          (m_options.showToday ? 4 + kTodayHeight : 0);
    return QSize(ipx(7 * m_options.cellExtent), ipx(height));
}

QRectF MonthCalendar::headerArrow(int direction) const {
    const double size = px(28);
    // The right arrow ends at the edge of the seven columns, which can lie left of the widget's
    // edge when the calendar does not expand.
    const double x = direction < 0 ? 0 : 7 * cellWidth() - size;
    return QRectF(x, (px(kHeaderHeight) - size) / 2, size, size);
}

QRectF MonthCalendar::todayRect() const {
    // Placed below six rows even in shorter months, matching sizeHint, so the link stays put while
    // months are stepped.
    const double top = px(kHeaderHeight + 8 + kWeekdayHeight + 2 + 6 * m_options.cellExtent + 4);
    return QRectF(0, top, 7 * cellWidth(), px(kTodayHeight));
}

std::optional<QDate> MonthCalendar::dayAt(QPointF point) const {
    const double top = px(kHeaderHeight + 8 + kWeekdayHeight + 2);
    const double cell = px(m_options.cellExtent);
    // Points above or left of the grid must be refused before the casts below: int() truncates
    // towards zero and would count a point slightly outside as row or column 0.
    if (point.y() < top || point.x() < 0 || point.x() >= 7 * cellWidth()) return std::nullopt;
    const int row = int((point.y() - top) / cell);
    const int column = int(point.x() / cellWidth());
    if (row >= weekCount()) return std::nullopt;
    // The inverse of the slot calculation in paintEvent. In a month starting on a Wednesday the
    // lead is 2, so row 1, column 2 gives 7 + 2 - 2 = 7, the 8th. Cells before the 1st come out
    // negative and are refused, like those past the month's end.
    const int index = row * 7 + column - (m_visibleMonth.dayOfWeek() - 1);
    if (index < 0 || index >= m_visibleMonth.daysInMonth()) return std::nullopt;
    return m_visibleMonth.addDays(index);
}

void MonthCalendar::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    const QPointF at = event->position();
    // The arrows answer in their whole square, including the corners outside the painted circle.
    if (headerArrow(-1).contains(at)) return stepMonth(-1);
    if (headerArrow(1).contains(at)) return stepMonth(1);
    if (m_options.showToday && todayRect().contains(at)) {
        emit todayRequested();
        return;
    }
    // m_selected is left alone: the highlight moves only when setSelectedDate is called.
    if (const auto day = dayAt(at)) emit daySelected(*day);
}

void MonthCalendar::paintEvent(QPaintEvent *) {
    if (!m_visibleMonth.isValid()) return;
    // Resizes, selections and other repaints within a month reuse the stored colours; dayColor is
    // called once per day only after a step to another month or a reset of m_coloredMonth.
    if (m_coloredMonth != m_visibleMonth) {
        m_dayColors.clear();
        // Calling an empty std::function throws, so without a callback the map just stays empty.
        // The pass is counted all the same.
        if (m_options.dayColor) {
            for (int i = 0; i < m_visibleMonth.daysInMonth(); ++i) {
                const QDate day = m_visibleMonth.addDays(i);
                if (const auto color = m_options.dayColor(day)) m_dayColors.insert(day, *color);
            }
        }
        m_coloredMonth = m_visibleMonth;
        ++m_colorPasses;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto &c = colors();
    const double cw = cellWidth();

    for (int direction : {-1, 1}) {
        const QRectF arrow = headerArrow(direction);
        painter.setPen(Qt::NoPen);
        painter.setBrush(c.subtleFill);
        painter.drawEllipse(arrow);
        IconFonts::paint(painter, arrow, direction < 0 ? kChevronLeftRound : kChevronRightRound,
                         c.textSecondary, px(16));
    }
    painter.setPen(c.textPrimary);
    QFont title = fontFor(theme().text.titleMedium);
    title.setWeight(QFont::Bold);
    painter.setFont(title);
    painter.drawText(
        QRectF(0, 0, 7 * cw, px(kHeaderHeight)), Qt::AlignCenter,
        capitalised(DateFormatHelper::format(m_visibleMonth.startOfDay(), u"LLLL yyyy", localeNameOf(this))));

    const auto texts = l10n();
    const QStringList names = texts->weekdayShortNames();
    painter.setFont(fontFor(theme().text.labelSmall));
    const double weekdayTop = px(kHeaderHeight + 8);
    for (int i = 0; i < 7; ++i) {
        painter.setPen(i >= 5 ? c.error : c.textSecondary);
        // value() gives an empty string for a missing index, so a list with fewer than seven names
        // leaves blank headings.
        painter.drawText(QRectF(i * cw, weekdayTop, cw, px(kWeekdayHeight)), Qt::AlignCenter, names.value(i));
    }

    const double top = weekdayTop + px(kWeekdayHeight + 2);
    const double cell = px(m_options.cellExtent);
    const double circle = px(m_options.circleDiameter);
    painter.setFont(fontFor(theme().text.bodyMedium));
    const int lead = m_visibleMonth.dayOfWeek() - 1;
    for (int i = 0; i < m_visibleMonth.daysInMonth(); ++i) {
        const QDate day = m_visibleMonth.addDays(i);
        // Integer division and remainder turn the slot into row and column: with a lead of 2, the
        // 10th has slot 11, so row 1, column 4.
        const int slot = lead + i;
        const QRectF box(slot % 7 * cw, top + slot / 7 * cell, cw, cell);
        // The circle is centred in its cell and keeps its diameter, so wider columns only add
        // space between the circles.
        const QRectF dot(box.center() - QPointF(circle / 2, circle / 2), QSizeF(circle, circle));
        // Selection wins over the other marks: a selected day shows neither its dayColor nor the
        // ring of today.
        const bool selected = day == m_selected;
        if (selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(theme().accent);
            painter.drawEllipse(dot);
        } else if (auto color = m_dayColors.constFind(day); color != m_dayColors.constEnd()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(*color);
            painter.drawEllipse(dot);
        }
        if (day == m_today && !selected) {
            painter.setPen(QPen(theme().accent, 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(dot);
        }
        // The number is drawn last, on top of any circle. Weekends use the error colour unless the
        // day is selected.
        painter.setPen(selected ? theme().onPrimary : day.dayOfWeek() >= 6 ? c.error : c.textPrimary);
        painter.drawText(box, Qt::AlignCenter, QString::number(day.day()));
    }
    if (m_options.showToday) {
        painter.setPen(theme().accent);
        painter.setFont(fontFor(theme().text.labelMedium));
        painter.drawText(todayRect(), Qt::AlignCenter, texts->today());
    }
}

// DayStatsPanel -------------------------------------------------------------------------------

DayStatsPanel::DayStatsPanel(QWidget *parent) : KitWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DayStatsPanel::setDay(QDate day, const QList<Activity> &activities,
                           const QList<ActivityException> &exceptions) {
    // Only the titles are kept, so later changes to the activities show up after another setDay.
    // The new row counts also change the height that sizeHint reports.
    const DayStats stats = ActivityStatsIndex::build(activities, exceptions).dayStats(day);
    m_planned.clear();
    m_completed.clear();
    m_remaining.clear();
    for (const Activity &a : stats.planned())
        m_planned.append(a.title());
    for (const Activity &a : stats.completed())
        m_completed.append(a.title());
    for (const Activity &a : stats.remaining())
        m_remaining.append(a.title());
    updateGeometry();
    update();
}

void DayStatsPanel::setAnimate(bool animate) {
    m_animate = animate;
    update();
}

QSize DayStatsPanel::sizeHint() const {
    if (m_planned.isEmpty()) return QSize(ipx(200), ipx(32));
    // Both lists are capped, and two rows are added, one of which serves as the heading above the
    // remaining ones. With 10 completed, 3 remaining and a cap of 8 there are 8 + 3 + 2 = 13 rows:
    // 60 + 8 + 13 * 22 = 354 high.
    const int rows = int(std::min<qsizetype>(m_completed.size(), m_maxItems) +
                         std::min<qsizetype>(m_remaining.size(), m_maxItems) + 2);
    return QSize(ipx(200), ipx(m_ringSize + 8 + rows * 22));
}

void DayStatsPanel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto &c = colors();
    const auto texts = l10n();
    painter.setFont(fontFor(theme().text.bodySmall));
    // This early return also protects the division by the planned count below.
    if (m_planned.isEmpty()) {
        painter.setPen(c.textTertiary);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("—"));
        return;
    }
    const double ring = px(m_ringSize);
    // The inset is half the pen's width of 6, so the stroke just reaches the edge of the ring's
    // square.
    const QRectF ringBox(px(3), px(3), ring - px(6), ring - px(6));
    // The flag decides between the real share and an empty arc; the count in the middle is shown
    // either way.
    const double fraction = m_animate ? double(m_completed.size()) / double(m_planned.size()) : 0.0;
    const bool complete = m_completed.size() >= m_planned.size();
    painter.setPen(QPen(c.hoverFill, px(6), Qt::SolidLine, Qt::RoundCap));
    // The painter still has its default empty brush, so this draws only the track. The rows set a
    // brush, so they have to come later.
    painter.drawEllipse(ringBox);
    painter.setPen(QPen(complete ? c.success : c.accentOrange, px(6), Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. The start of 90
    // * 16 is the top and the negative span runs clockwise: 3 of 4 gives -4320, which is 270
    // degrees.
    painter.drawArc(ringBox, 90 * 16, -int(std::lround(fraction * 360 * 16)));
    painter.setPen(c.textPrimary);
    painter.drawText(QRectF(0, 0, ring, ring), Qt::AlignCenter,
                     QStringLiteral("%1/%2").arg(m_completed.size()).arg(m_planned.size()));

    double y = ring + px(8);
    // Draws one line at `y` and moves `y` on, so the order of the calls is the order on screen.
    // Long titles are elided to the width left beside the mark.
    const auto row = [&](const QString &title, const QColor &mark) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(mark);
        painter.drawEllipse(QRectF(0, y + px(6), px(10), px(10)));
        painter.setPen(c.textPrimary);
        painter.drawText(QRectF(px(18), y, width() - px(18), px(22)), Qt::AlignVCenter | Qt::AlignLeft,
                         painter.fontMetrics().elidedText(title, Qt::ElideRight, int(width() - px(18))));
        y += px(22);
    };
    for (qsizetype i = 0; i < std::min<qsizetype>(m_completed.size(), m_maxItems); ++i)
        row(m_completed[i], c.success);
    if (!m_remaining.isEmpty()) {
        painter.setPen(c.textTertiary);
        painter.drawText(QRectF(0, y, width(), px(22)), Qt::AlignVCenter | Qt::AlignLeft,
                         texts->statusNotStarted());
        y += px(22);
        for (qsizetype i = 0; i < std::min<qsizetype>(m_remaining.size(), m_maxItems); ++i)
            row(m_remaining[i], c.textTertiary);
    }
}
