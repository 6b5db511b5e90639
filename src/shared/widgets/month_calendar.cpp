/*
 * Draws a month grid with QPainter and turns mouse and key input into month steps and day picks.
 * Painting, hit testing and size hints all derive their geometry from `layoutFor` and their cells
 * from `monthEntries`, so what is drawn and what is clicked stay in step. Three dates drive it:
 * the selection, the first day of the shown month and the day the keys move. A pick only emits
 * `daySelected`; the circle moves when the host calls `setSelectedDate`. Day colours are cached
 * for the shown month and filled during painting.
 */
#include "shared/widgets/month_calendar.h"

#include "core/clock/clock.h"
#include "shared/animations/animation_clock.h"
#include "shared/utils/date_formatter.h"
#include "shared/widgets/icon_fonts.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// Logical pixels, like the gaps below: each value goes through `px()` before it is used.
constexpr double kArrowDiameter = 28;
constexpr double kArrowIconSize = 16;
constexpr double kHeaderGap = 8;
constexpr double kWeekdayGap = 2;
constexpr double kFooterGap = 4;
// Under each circle: 2 px of space and a 4 px box, kept so every host's cells line up.
constexpr double kUnderCircle = 6;

// Reduces a date to the 1st, so two dates lie in the same month exactly when their results are
// equal. `m_visibleMonth` is kept in this form, and the offset arithmetic on it relies on that.
QDate monthOf(QDate day) {
    return QDate(day.year(), day.month(), 1);
}

bool isWeekend(QDate day) {
    // Qt numbers Monday as 1, Saturday as 6 and Sunday as 7, so one comparison covers both weekend
    // days.
    return day.dayOfWeek() >= Qt::Saturday;
}

// Some locales write month names in lower case, so "март 2026" becomes "Март 2026" as a heading.
QString capitalisedFirst(QString text) {
    if (!text.isEmpty()) {
        text[0] = text[0].toUpper();
    }
    return text;
}

} // namespace

MonthCalendar::MonthCalendar(QDate selectedDate, QWidget *parent)
    : MonthCalendar(selectedDate, Options(), parent) {}

// `options` is copied into the delegated call rather than moved: the first argument reads
// `options.now`, and C++ leaves the order in which arguments are evaluated open.
MonthCalendar::MonthCalendar(Options options, QWidget *parent)
    : MonthCalendar((options.now ? *options.now : AnimationClock::instance().now()).date(), options, parent) {
}

MonthCalendar::MonthCalendar(QDate selectedDate, Options options, QWidget *parent)
    : KitWidget(parent), m_selected(selectedDate), m_visibleMonth(monthOf(selectedDate)),
      m_focusDay(selectedDate), m_options(std::move(options)) {
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends move events only while a button is held, and neither hover fill
    // nor cursor would follow the pointer.
    setMouseTracking(true);
    // The height is fixed in both modes because it comes from the number of week rows; only the
    // width can stretch.
    setSizePolicy(m_options.expand ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void MonthCalendar::setSelectedDate(QDate day) {
    if (day == m_selected) {
        return;
    }
    // The comparison is with the old selection, not the shown month. With 10 March selected and
    // April on show, setting 12 March leaves April in place, while setting 5 May shows May.
    if (monthOf(day) != monthOf(m_selected)) {
        m_visibleMonth = monthOf(day);
    }
    m_selected = day;
    // A key position inside the shown month is kept; otherwise it falls back to the new selection.
    if (monthOf(m_focusDay) != m_visibleMonth) {
        m_focusDay = day;
    }
    updateGeometry();
    update();
}

void MonthCalendar::setOptions(Options options) {
    m_options = std::move(options);
    // A null date equals no real month, so the next colour lookup asks the new `dayColor` callback
    // again.
    m_coloredMonth = {};
    setSizePolicy(m_options.expand ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateGeometry();
    update();
}

void MonthCalendar::setNow(std::optional<QDateTime> now) {
    m_options.now = std::move(now);
    update();
}

// Only marks the cache stale; the callback runs again when the coming paint looks up an unselected
// day.
void MonthCalendar::refreshDayColors() {
    m_coloredMonth = {};
    update();
}

// Fills the cache for the whole shown month on the first lookup, then answers from it. The
// selected day is included although its colour is not painted, so moving the selection within the
// month needs no new pass. A date missing from the cache yields no colour.
std::optional<QColor> MonthCalendar::dayColor(QDate day) const {
    if (!m_options.dayColor) {
        return std::nullopt;
    }
    if (m_coloredMonth != m_visibleMonth) {
        m_dayColors.clear();
        for (int i = 0; i < m_visibleMonth.daysInMonth(); ++i) {
            const QDate d = m_visibleMonth.addDays(i);
            m_dayColors.insert(d, m_options.dayColor(d));
        }
        m_coloredMonth = m_visibleMonth;
        ++m_colorPasses;
    }
    return m_dayColors.value(day);
}

void MonthCalendar::stepMonth(int months) {
    m_visibleMonth = m_visibleMonth.addMonths(months);
    // Keeps the day number where the new month has it: from 31 March, a step to April gives
    // min(31, 30) - 1 = 29 days after the 1st, which is 30 April. The shorter number then carries
    // on, so the next step gives 30 May.
    m_focusDay = m_visibleMonth.addDays(std::min(m_focusDay.day(), m_visibleMonth.daysInMonth()) - 1);
    m_hoverDay.reset();
    // Months can differ in week rows, so the parent layout has to ask for the height again.
    updateGeometry();
    update();
}

// The list index fixes the cell: row is index / 7 and column is index % 7. March 2026 starts on a
// Sunday, giving 6 blanks + 31 days = 37, padded to 42 entries or 6 rows; a 28-day February
// starting on a Monday needs just 4.
QList<std::optional<QDate>> MonthCalendar::monthEntries(QDate month) {
    const QDate first = monthOf(month);
    QList<std::optional<QDate>> entries(first.dayOfWeek() - 1, std::nullopt);
    for (int day = 0; day < first.daysInMonth(); ++day) {
        entries.append(first.addDays(day));
    }
    while (entries.size() % 7 != 0) {
        entries.append(std::nullopt);
    }
    return entries;
}

// In widget pixels already, so the result goes to `layoutFor` without another `px()`.
double MonthCalendar::contentWidth() const {
    return m_options.expand ? width() : px(7 * m_options.cellExtent);
}

// Stacks header, weekday names, grid and the optional link from top to bottom for a width in
// widget pixels. The width affects only horizontal positions; the height follows from the scale,
// fonts, options and week rows. `today` stays an empty rectangle when the link is off.
MonthCalendar::Layout MonthCalendar::layoutFor(double width) const {
    const auto &text = theme().text;
    Layout layout;
    // The header grows with the title font but never gets lower than the arrows, which are centred
    // in it.
    const double headerHeight = std::max(px(kArrowDiameter), text.titleMedium.lineHeightPx(scale()));
    layout.header = QRectF(0, 0, width, headerHeight);
    const double arrow = px(kArrowDiameter);
    const double arrowTop = (headerHeight - arrow) / 2;
    layout.previous = QRectF(0, arrowTop, arrow, arrow);
    layout.next = QRectF(width - arrow, arrowTop, arrow, arrow);
    layout.column = m_options.expand ? width / 7 : px(m_options.cellExtent);
    const double weekdaysTop = headerHeight + px(kHeaderGap);
    layout.weekdays = QRectF(0, weekdaysTop, layout.column * 7, text.labelSmall.lineHeightPx(scale()));
    const int rows = static_cast<int>(monthEntries(m_visibleMonth).size() / 7);
    layout.grid = QRectF(0, layout.weekdays.bottom() + px(kWeekdayGap), layout.column * 7,
                         rows * px(m_options.cellExtent));
    layout.height = layout.grid.bottom();
    if (m_options.showToday) {
        const QFont font = fontFor(text.bodySmall.withWeight(600));
        const QString label = l10n()->today();
        const double labelWidth = QFontMetricsF(font).horizontalAdvance(label);
        const double labelHeight = text.bodySmall.lineHeightPx(scale());
        // The link is right-aligned and as wide as its text, measured in the same font and weight
        // that `paintEvent` uses; changing one without the other would clip the text or shift its
        // click area.
        layout.today =
            QRectF(width - labelWidth, layout.grid.bottom() + px(kFooterGap), labelWidth, labelHeight);
        layout.height = layout.today.bottom();
    }
    return layout;
}

QSize MonthCalendar::sizeHint() const {
    // An expanding calendar has no width of its own, so it reports its current one, at least 1.
    const double width = m_options.expand ? std::max(this->width(), 1) : px(7 * m_options.cellExtent);
    // Rounding up keeps a fractional last pixel of the content inside the widget.
    return QSize(qCeil(width), qCeil(layoutFor(width).height));
}

int MonthCalendar::heightForWidth(int width) const {
    return qCeil(layoutFor(m_options.expand ? width : px(7 * m_options.cellExtent)).height);
}

QString MonthCalendar::title() const {
    // The standalone month name: the formatting form of "MMMM" is the genitive in Russian.
    return capitalisedFirst(
        DateFormatter::formatWith(u"LLLL yyyy", locale().name(), QDateTime(m_visibleMonth, QTime(12, 0))));
}

QDate MonthCalendar::today() const {
    return (m_options.now ? *m_options.now : AnimationClock::instance().now()).date();
}

// Both limits are inclusive, and an absent limit leaves that side open.
bool MonthCalendar::isDisabled(QDate day) const {
    return (m_options.firstDate && day < *m_options.firstDate) ||
           (m_options.lastDate && day > *m_options.lastDate);
}

// Clamps to the limits, with `firstDate` applied last, so it wins if the two are ever reversed.
QDate MonthCalendar::pickable(QDate day) const {
    if (m_options.lastDate && day > *m_options.lastDate) day = *m_options.lastDate;
    if (m_options.firstDate && day < *m_options.firstDate) day = *m_options.firstDate;
    return day;
}

QRectF MonthCalendar::dayRect(QDate day) const {
    if (monthOf(day) != m_visibleMonth) {
        return {};
    }
    const Layout layout = layoutFor(contentWidth());
    // Blanks before the 1st plus the days before this one, both from zero. For 10 March 2026 that
    // is 6 + 9 = 15, so column 1 (Tuesday) of row 2.
    const int index = m_visibleMonth.dayOfWeek() - 1 + day.day() - 1;
    const double cell = px(m_options.cellExtent);
    return QRectF(layout.grid.left() + (index % 7) * layout.column, layout.grid.top() + (index / 7) * cell,
                  layout.column, cell);
}

QRectF MonthCalendar::previousMonthRect() const {
    return layoutFor(contentWidth()).previous;
}

QRectF MonthCalendar::nextMonthRect() const {
    return layoutFor(contentWidth()).next;
}

QRectF MonthCalendar::todayLinkRect() const {
    return layoutFor(contentWidth()).today;
}

std::optional<QDate> MonthCalendar::dayAt(QPointF point) const {
    const Layout layout = layoutFor(contentWidth());
    if (!layout.grid.contains(point)) {
        return std::nullopt;
    }
    // `QRectF::contains` accepts points on the edge, so a point on the right border would give
    // column 7; it is counted in the last column.
    const int column = std::min(6, static_cast<int>((point.x() - layout.grid.left()) / layout.column));
    const int row = static_cast<int>((point.y() - layout.grid.top()) / px(m_options.cellExtent));
    const auto entries = monthEntries(m_visibleMonth);
    const int index = row * 7 + column;
    // The bottom border gives one row too many, which this bound turns into no day. Blank cells
    // inside the grid also come back as none.
    return index < entries.size() ? entries[index] : std::nullopt;
}

// The one way a day is reported, for mouse and keyboard alike, so disabled days are turned away
// here. `m_selected` is left alone.
void MonthCalendar::pick(QDate day) {
    if (isDisabled(day)) {
        return;
    }
    m_focusDay = day;
    emit daySelected(day);
}

void MonthCalendar::showToday() {
    // The host moves the selection to today; when it already was today, the rule that follows
    // the selection sees no change of month, so the calendar brings today's month itself.
    const QDate now = today();
    m_visibleMonth = monthOf(now);
    m_focusDay = now;
    update();
    emit todayRequested();
}

void MonthCalendar::moveFocus(int days) {
    // The keys stop at the first and last days that can be picked.
    m_focusDay = pickable(m_focusDay.addDays(days));
    if (monthOf(m_focusDay) != m_visibleMonth) {
        m_visibleMonth = monthOf(m_focusDay);
        updateGeometry();
    }
    update();
}

void MonthCalendar::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const auto &c = colors();
    const auto &text = theme().text;
    const Layout layout = layoutFor(contentWidth());
    const QColor accent = c.accentOrange;
    const QColor red = c.error;

    // Header: the arrows and the month's name.
    for (const auto &[rect, icon] : {std::pair{layout.previous, AppIcons::kChevronLeft},
                                     std::pair{layout.next, AppIcons::kChevronRight}}) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(c.hoverFill);
        painter.drawEllipse(rect);
        IconFonts::paint(painter, rect, icon, c.textSecondary, px(kArrowIconSize));
    }
    const QString title = this->title();
    painter.setFont(fontFor(text.titleMedium.withWeight(700)));
    painter.setPen(c.textPrimary);
    // Both sides give up an arrow's width, which keeps the title centred in the widget and clear
    // of the arrows.
    const QRectF titleRect = layout.header.adjusted(layout.previous.width(), 0, -layout.next.width(), 0);
    painter.drawText(titleRect, Qt::AlignCenter,
                     painter.fontMetrics().elidedText(title, Qt::ElideRight, qFloor(titleRect.width())));

    // Weekday names.
    const QStringList names = l10n()->weekdayShortNames();
    painter.setFont(fontFor(text.labelSmall));
    for (int i = 0; i < 7; ++i) {
        // The names run from Monday, so indexes 5 and 6 are Saturday and Sunday.
        painter.setPen(i >= 5 ? red : c.textSecondary);
        painter.drawText(QRectF(layout.weekdays.left() + i * layout.column, layout.weekdays.top(),
                                layout.column, layout.weekdays.height()),
                         Qt::AlignCenter, names.value(i));
    }

    // Days.
    const QDate now = today();
    const double cell = px(m_options.cellExtent);
    const double diameter = px(m_options.circleDiameter);
    const auto entries = monthEntries(m_visibleMonth);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (!entries[i]) {
            continue;
        }
        const QDate day = *entries[i];
        const QRectF slot(layout.grid.left() + (i % 7) * layout.column, layout.grid.top() + (i / 7) * cell,
                          layout.column, cell);
        // Centres the circle together with the space kept under it. At scale 1 with the default
        // options that is (40 - 36) / 2 = 2, so the circle spans 2 to 32 and 8 remain below.
        const double stackTop = slot.top() + (cell - (diameter + px(kUnderCircle))) / 2;
        const QRectF circle(slot.center().x() - diameter / 2, stackTop, diameter, diameter);
        const bool isToday = day == now;
        const bool isSelected = day == m_selected;
        const bool disabled = isDisabled(day);

        // One fill at most: the selection hides the host's colour, and the host's colour hides the
        // hover fill.
        std::optional<QColor> fill;
        if (isSelected) {
            fill = accent;
        } else {
            fill = dayColor(day);
        }
        if (!fill && !disabled && m_hoverDay == day) {
            fill = c.hoverFill;
        }
        if (fill) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(*fill);
            painter.drawEllipse(circle);
        }
        // The ring is drawn 2 logical pixels outside the circle, so it stays visible around a
        // filled one.
        if (hasFocus() && day == m_focusDay) {
            painter.setPen(QPen(accent, px(1.5)));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(circle.adjusted(-px(2), -px(2), px(2), px(2)));
        }

        // The first match wins: disabled, selected, today, weekend. A disabled day thus looks
        // disabled even when it is today or selected.
        QColor number = c.textPrimary;
        if (disabled) {
            number = c.textTertiary;
        } else if (isSelected) {
            number = Qt::white;
        } else if (isToday) {
            number = accent;
        } else if (isWeekend(day)) {
            number = red;
        }
        painter.setFont(fontFor(text.bodySmall.withWeight(isSelected || isToday ? 700 : 500)));
        painter.setPen(number);
        painter.drawText(circle, Qt::AlignCenter, QString::number(day.day()));
    }

    if (m_options.showToday) {
        painter.setFont(fontFor(text.bodySmall.withWeight(600)));
        painter.setPen(accent);
        painter.drawText(layout.today, Qt::AlignCenter, l10n()->today());
    }
}

void MonthCalendar::mouseMoveEvent(QMouseEvent *event) {
    const Layout layout = layoutFor(contentWidth());
    const QPointF point = event->position();
    std::optional<QDate> hover = dayAt(point);
    // Disabled days get neither hover fill nor the hand cursor, since a click on them does
    // nothing.
    if (hover && isDisabled(*hover)) {
        hover.reset();
    }
    const bool onControl = hover || layout.previous.contains(point) || layout.next.contains(point) ||
                           (m_options.showToday && layout.today.contains(point));
    setCursor(onControl ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Repaints only when the pointer enters another day, not on every move.
    if (hover != m_hoverDay) {
        m_hoverDay = hover;
        update();
    }
}

void MonthCalendar::leaveEvent(QEvent *) {
    if (m_hoverDay) {
        m_hoverDay.reset();
        update();
    }
}

// Targets other than a day carry a null date. Null dates compare equal, so a whole pair can be
// compared to tell whether press and release match.
std::pair<MonthCalendar::Target, QDate> MonthCalendar::targetAt(QPointF point) const {
    const Layout layout = layoutFor(contentWidth());
    if (layout.previous.contains(point)) return {Target::previous, {}};
    if (layout.next.contains(point)) return {Target::next, {}};
    if (m_options.showToday && layout.today.contains(point)) return {Target::today, {}};
    if (const auto day = dayAt(point)) return {Target::day, *day};
    return {Target::none, {}};
}

void MonthCalendar::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        KitWidget::mousePressEvent(event);
        return;
    }
    m_pressed = targetAt(event->position());
}

void MonthCalendar::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // A click is a press and a release on the same thing: a press that slid onto another day
    // picks nothing.
    const auto pressed = std::exchange(m_pressed, {Target::none, {}});
    // Days are compared by date, not by cell: if the month changes while the button is down, the
    // same spot no longer matches. The test for `none` covers a click on empty space, where both
    // pairs would be equal.
    if (pressed.first == Target::none || targetAt(event->position()) != pressed) {
        return;
    }
    switch (pressed.first) {
    case Target::previous:
        stepMonth(-1);
        break;
    case Target::next:
        stepMonth(1);
        break;
    case Target::today:
        showToday();
        break;
    case Target::day:
        pick(pressed.second);
        break;
    case Target::none:
        break;
    }
}

void MonthCalendar::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Left:
        moveFocus(-1);
        break;
    case Qt::Key_Right:
        moveFocus(1);
        break;
    // One row up or down is a week, so the weekday stays the same unless a date limit stops the
    // move.
    case Qt::Key_Up:
        moveFocus(-7);
        break;
    case Qt::Key_Down:
        moveFocus(7);
        break;
    case Qt::Key_PageUp:
        stepMonth(-1);
        break;
    case Qt::Key_PageDown:
        stepMonth(1);
        break;
    case Qt::Key_Home:
        if (!m_options.showToday) {
            // Without the link the key has no use here and is left for the parent widget.
            event->ignore();
            return;
        }
        showToday();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // After a month step the key position may be a disabled day; `pick` then does nothing,
        // though the key still counts as handled.
        pick(m_focusDay);
        break;
    default:
        KitWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void MonthCalendar::focusInEvent(QFocusEvent *event) {
    if (monthOf(m_focusDay) != m_visibleMonth) {
        // Starts the keys from the selection if it is on show, otherwise from the 1st, moved into
        // the allowed range.
        m_focusDay = pickable(monthOf(m_selected) == m_visibleMonth ? m_selected : m_visibleMonth);
    }
    KitWidget::focusInEvent(event);
    update();
}
