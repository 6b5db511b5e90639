/*
 * Shows a long column of month grids that scrolls under a fixed weekday row and marks days that
 * have activities. A table of month tops, rebuilt when the width or the environment changes, is
 * shared by painting, hit testing and key navigation. The scroll offset is measured from the top
 * of the anchor month, so zero puts that month right under the weekday row. Whether a day has
 * activities is worked out when first painted and cached until another list arrives.
 */
#include "features/activities/presentation/widgets/activities_page/mobile_calendar_mode.h"

#include "app/theme/fade_level.h"
#include "core/settings/date_format_helper.h"
#include "features/activities/domain/entities/activity_date_range.h"
#include "features/activities/domain/entities/activity_recurrence.h"
#include "shared/utils/date_time_extensions.h"
#include "shared/utils/hairline.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

namespace {

constexpr double kTitleAbove = 20;
constexpr double kTitleBelow = 8;
constexpr double kTitleInset = 8;
constexpr double kMonthGap = 12;
constexpr double kCellMargin = 2;
constexpr double kDayBox = 28;
constexpr double kDot = 5;
constexpr double kHeaderPadding = 6;
// Index kMonthsEachWay is the anchor month itself, so the column reaches one month less forward
// than back.
constexpr int kMonths = 2 * MobileCalendarMode::kMonthsEachWay;

int leadingBlanks(QDate first) {
    // Weeks start on Monday: Qt numbers it 1, which gives no blanks, and a month that starts on
    // Sunday gets 6.
    return first.dayOfWeek() - 1;
}

int weeksIn(QDate first) {
    // Adding 6 rounds the division up. A month of 31 days starting on Saturday needs (5 + 31 + 6)
    // / 7 = 6 rows; one of 28 days starting on Monday needs 34 / 7 = 4.
    return (leadingBlanks(first) + first.daysInMonth() + 6) / 7;
}

} // namespace

MobileCalendarMode::MobileCalendarMode(QDate anchorDay, std::function<void(QDate)> onDayTap, QWidget *parent)
    : KitWidget(parent), m_anchorMonth(anchorDay.year(), anchorDay.month(), 1),
      m_onDayTap(std::move(onDayTap)), m_focused(anchorDay) {
    setObjectName(QStringLiteral("MobileCalendarMode"));
    setFocusPolicy(Qt::StrongFocus);
}

MobileCalendarMode::~MobileCalendarMode() = default;

void MobileCalendarMode::setInputs(const QList<Activity> &activities, const QDateTime &now) {
    // Compares buffer and size, not elements. The member shares the buffer of the list it was
    // given, so a later edit of the caller's list moves that one to a new buffer and is noticed
    // here.
    const bool sameList =
        activities.constData() == m_activities.constData() && activities.size() == m_activities.size();
    m_now = now;
    if (!sameList) {
        m_activities = activities;
        m_dayCache.clear();
        m_factsReady = false;
    }
    // Repaints even for the same list, because the new time may move the mark of today.
    update();
}

QDate MobileCalendarMode::monthForIndex(int index) const {
    return m_anchorMonth.addMonths(index - kMonthsEachWay);
}

void MobileCalendarMode::prepareFacts() const {
    // Sorting the activities waits until a day is first asked about, and then serves the following
    // days until the list changes.
    if (m_factsReady) return;
    m_series.clear();
    m_spans.clear();
    m_otherOneOffs.clear();
    for (const Activity &activity : m_activities) {
        if (activity.isRecurring()) {
            // Recurring activities and dated spans are reduced here to what the day test needs;
            // only the remaining one-off activities are examined in full for a day.
            m_series.emplace_back(activity);
        } else if (const auto span = ActivityDateRange::oneOffSpan(activity)) {
            m_spans.push_back(*span);
        } else {
            m_otherOneOffs << activity;
        }
    }
    m_factsReady = true;
}

bool MobileCalendarMode::hasActivities(QDate day) const {
    const QString key = DateTimeExtensions::dayKey(day);
    if (const auto found = m_dayCache.constFind(key); found != m_dayCache.cend()) return *found;
    prepareFacts();
    // Plain date comparisons go first, and the costlier tests run only if these find nothing. Both
    // ends count, so a span from 3 to 5 May marks three days.
    bool any = std::ranges::any_of(m_spans,
                                   [&](const auto &span) { return span.first <= day && day <= span.second; });
    if (!any) {
        // Built once per day and shared by all the series tested against it.
        const ActivityRecurrence::DayFacts facts(day);
        any = std::ranges::any_of(m_series, [&](const ActivityRecurrence::SeriesFacts &series) {
            return ActivityRecurrence::occursOnDay(series, facts);
        });
    }
    if (!any) {
        any = std::ranges::any_of(m_otherOneOffs, [&](const Activity &activity) {
            return ActivityDateRange::spansDay(activity, day);
        });
    }
    // A negative answer is stored too, so empty days are not searched again at each repaint.
    m_dayCache.insert(key, any);
    return any;
}

QString MobileCalendarMode::monthTitle(QDate firstOfMonth) const {
    // The standalone month name: "LLLL" gives "Март", where "MMMM" would give the genitive.
    QString title = DateFormatHelper::format(firstOfMonth.startOfDay(), u"LLLL yyyy", locale().name());
    if (!title.isEmpty()) title[0] = title[0].toUpper();
    return title;
}

double MobileCalendarMode::headerHeight() const {
    return 2 * px(kHeaderPadding) + theme().text.labelMedium.lineHeightPx(scale()) +
           Hairline::width(devicePixelRatioF());
}

double MobileCalendarMode::cellSize() const {
    // Kept fractional so that seven cells fill the width exactly: 360 gives about 51.43 each.
    return std::max(0.0, width() / 7.0);
}

double MobileCalendarMode::titleHeight() const {
    return px(kTitleAbove) + theme().text.titleLarge.withWeight(700).lineHeightPx(scale()) + px(kTitleBelow);
}

double MobileCalendarMode::monthHeight(int index) const {
    // Depends on the width through the square cells and on the number of weeks, so month heights
    // differ and positions must come from the table.
    return titleHeight() + weeksIn(monthForIndex(index)) * cellSize() + px(kMonthGap);
}

void MobileCalendarMode::relayout() {
    const double keep = m_scroll;
    // One entry more than there are months; the last holds the total height. Heights of 300 and
    // 350 would give the tops 0, 300 and 650.
    m_tops.assign(size_t(kMonths + 1), 0);
    double y = 0;
    for (int i = 0; i < kMonths; ++i) {
        m_tops[size_t(i)] = y;
        y += monthHeight(i);
    }
    m_tops[size_t(kMonths)] = y;
    // Remembered so that paintEvent can tell when the table belongs to another width.
    m_layoutWidth = width();
    m_scroll = keep;
    // The kept offset may lie outside the new range once the heights have changed.
    clampScroll();
}

void MobileCalendarMode::clampScroll() {
    if (m_tops.empty()) return;
    const double viewport = std::max(0.0, height() - headerHeight());
    const double top = -anchorTop();
    // The outer max keeps the upper limit from falling below the lower one, which std::clamp
    // requires, when the months are shorter than the viewport. With the anchor at 4000, a total of
    // 8000 and a viewport of 600, the offset runs from -4000 to 3400.
    const double bottom = std::max(top, m_tops.back() - anchorTop() - viewport);
    m_scroll = std::clamp(m_scroll, top, bottom);
}

void MobileCalendarMode::scrollBy(double dy) {
    m_scroll += dy;
    clampScroll();
    update();
}

int MobileCalendarMode::monthIndexAt(double contentY) const {
    // Finds the first top beyond the position and steps back one. With tops 0, 300 and 650,
    // position 299 is month 0 and 300 is month 1; the clamp sends positions outside the column to
    // the first or last month.
    const auto it = std::ranges::upper_bound(m_tops, contentY);
    return std::clamp(int(std::distance(m_tops.begin(), it)) - 1, 0, kMonths - 1);
}

QDate MobileCalendarMode::topMonth() const {
    if (m_tops.empty()) return m_anchorMonth;
    return monthForIndex(monthIndexAt(anchorTop() + m_scroll));
}

QRectF MobileCalendarMode::dayRect(QDate day) const {
    if (m_tops.empty() || !day.isValid()) return {};
    const QDate first(day.year(), day.month(), 1);
    // Counts whole months from the anchor: from May 2024 to February 2025 is 12 + 2 - 5 = 9, added
    // to the anchor's own index.
    const int index =
        int((first.year() - m_anchorMonth.year()) * 12 + first.month() - m_anchorMonth.month()) +
        kMonthsEachWay;
    if (index < 0 || index >= kMonths) return {};
    const double cell = cellSize();
    // In a month that starts on Wednesday, day 10 has slot 2 + 10 - 1 = 11, so it sits in row 1,
    // column 4. dayAt reverses this.
    const int slot = leadingBlanks(first) + day.day() - 1;
    const double top = headerHeight() + monthTop(index) - anchorTop() - m_scroll + titleHeight();
    return QRectF((slot % 7) * cell, top + (slot / 7) * cell, cell, cell);
}

std::optional<QDate> MobileCalendarMode::dayAt(QPointF point) const {
    if (m_tops.empty() || point.y() < headerHeight()) return std::nullopt;
    const double contentY = point.y() - headerHeight() + anchorTop() + m_scroll;
    const int index = monthIndexAt(contentY);
    const QDate first = monthForIndex(index);
    const double inGrid = contentY - monthTop(index) - titleHeight();
    const double cell = cellSize();
    // A negative value means that the point lies on the month's title.
    if (inGrid < 0 || cell <= 0) return std::nullopt;
    const int row = int(inGrid / cell);
    // Clamped because a point on the right edge would otherwise give column 7.
    const int column = std::clamp(int(point.x() / cell), 0, 6);
    const int dayNumber = row * 7 + column - leadingBlanks(first) + 1;
    // Turns away the gap under the last week and the blank cells before the first day and after
    // the last.
    if (row >= weeksIn(first) || dayNumber < 1 || dayNumber > first.daysInMonth()) return std::nullopt;
    return QDate(first.year(), first.month(), dayNumber);
}

void MobileCalendarMode::paintEvent(QPaintEvent *event) {
    // The tops must match the current width before anything is drawn from them.
    if (m_layoutWidth != width()) relayout();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double header = headerHeight();
    painter.save();
    painter.setClipRect(QRectF(0, header, width(), height() - header));
    const double viewTop = anchorTop() + m_scroll;
    const QRectF exposed = event->rect();
    // Starts at the first month in the exposed area and stops below it, so the cost depends on
    // what is visible and not on the length of the column.
    for (int index = monthIndexAt(viewTop + std::max(0.0, exposed.top() - header)); index < kMonths;
         ++index) {
        const double top = header + monthTop(index) - viewTop;
        if (top > exposed.bottom()) break;
        paintMonth(painter, index, top);
    }
    painter.restore();

    // The weekday row stays put over the scrolling months.
    painter.fillRect(QRectF(0, 0, width(), header), colors().background);
    const QStringList names = l10n()->weekdayShortNames();
    const TextStyle style = theme().text.labelMedium;
    painter.setFont(fontFor(style));
    const double cell = cellSize();
    for (int i = 0; i < 7; ++i) {
        painter.setPen(i >= 5 ? colors().error : colors().textSecondary);
        painter.drawText(QRectF(i * cell, px(kHeaderPadding), cell, style.lineHeightPx(scale())),
                         Qt::AlignCenter, names.value(i));
    }
    const double hairline = Hairline::width(devicePixelRatioF());
    painter.fillRect(
        QRectF(0, Hairline::snapToPixel(header - hairline, devicePixelRatioF()), width(), hairline),
        withAlpha(colors().border, 0.4));
}

void MobileCalendarMode::paintMonth(QPainter &painter, int index, double top) const {
    const QDate first = monthForIndex(index);
    const TextStyle titleStyle = theme().text.titleLarge.withWeight(700);
    painter.setFont(fontFor(titleStyle));
    painter.setPen(colors().textPrimary);
    // Set in from the window's edge, which the day squares reach.
    painter.drawText(QRectF(px(kTitleInset), top + px(kTitleAbove), width() - px(2 * kTitleInset),
                            titleStyle.lineHeightPx(scale())),
                     Qt::AlignLeft | Qt::AlignVCenter, monthTitle(first));
    const double cell = cellSize();
    const double gridTop = top + titleHeight();
    // Without a valid time this stays a null date, which equals no day of the month.
    const QDate today = m_now.isValid() ? m_now.date() : QDate();
    const TextStyle number = theme().text.bodySmall;
    for (int day = 1; day <= first.daysInMonth(); ++day) {
        const QDate date(first.year(), first.month(), day);
        const int slot = leadingBlanks(first) + day - 1;
        const QRectF square((slot % 7) * cell, gridTop + (slot / 7) * cell, cell, cell);
        const QRectF inner =
            square.adjusted(px(kCellMargin), px(kCellMargin), -px(kCellMargin), -px(kCellMargin));
        const bool isToday = date == today;
        const bool weekend = date.dayOfWeek() >= 6;
        painter.setPen(Qt::NoPen);
        painter.setBrush(isToday ? faded(colors().accentOrange, FadeLevel::wash) : colors().subtleFill);
        painter.drawRoundedRect(inner, px(12), px(12));
        const bool dot = hasActivities(date);
        const double boxSize = px(kDayBox);
        // Number and dot are centred as one stack. At scale 1 a dot makes it 28 + 2 + 5 = 35 high
        // instead of 28, which lifts the number by 3.5.
        const double stack = boxSize + (dot ? px(2 + kDot) : 0);
        const QRectF box(square.center().x() - boxSize / 2, square.center().y() - stack / 2, boxSize,
                         boxSize);
        if (isToday) {
            painter.setBrush(colors().accentOrange);
            painter.drawEllipse(box);
        }
        painter.setFont(fontFor(number.withWeight(isToday ? 700 : 500)));
        // Today takes precedence over the weekend colour, as its number stands on a filled circle.
        painter.setPen(isToday ? QColor(Qt::white) : weekend ? colors().error : colors().textPrimary);
        painter.drawText(box, Qt::AlignCenter, QString::number(day));
        if (dot) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(colors().accentOrange);
            painter.drawEllipse(
                QRectF(box.center().x() - px(kDot) / 2, box.bottom() + px(2), px(kDot), px(kDot)));
        }
        // Drawn last in the cell, so the ring lies over the square's fill.
        if (hasFocus() && date == m_focused) {
            painter.setPen(QPen(colors().accentOrange, px(1.5)));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(inner, px(12), px(12));
        }
    }
}

void MobileCalendarMode::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    relayout();
}

void MobileCalendarMode::environmentChanged() {
    KitWidget::environmentChanged();
    // Title and header heights depend on the theme's fonts and the scale, so the table is rebuilt
    // even at the same width.
    relayout();
    update();
}

void MobileCalendarMode::wheelEvent(QWheelEvent *event) {
    // Devices that report pixels are followed exactly; otherwise one notch of 120 units moves by
    // px(60).
    const double dy =
        !event->pixelDelta().isNull() ? event->pixelDelta().y() : event->angleDelta().y() / 120.0 * px(60);
    // A purely horizontal wheel is left for the parent to handle.
    if (dy == 0) return event->ignore();
    scrollBy(-dy);
    event->accept();
}

void MobileCalendarMode::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    // The day is recorded at the press, before any scrolling can move another one under the
    // pointer.
    m_press = Press{.at = event->position(), .day = dayAt(event->position())};
}

void MobileCalendarMode::mouseMoveEvent(QMouseEvent *event) {
    if (!m_press) return;
    // A finger's drag scrolls the column; a mouse's does not, as in every list of the program.
    if (event->source() == Qt::MouseEventNotSynthesized) return;
    const double dy = event->position().y() - m_press->at.y();
    // Small movements still count as a tap. The start point is not updated here, so a slow drag
    // adds up until it reaches 4 in either direction.
    if (!m_press->scrolling && std::abs(dy) < 4 && std::abs(event->position().x() - m_press->at.x()) < 4)
        return;
    scrollBy(-dy);
    // From now on each move scrolls only by the distance since the previous one, and the flag
    // keeps the release from selecting a day.
    m_press->at = event->position();
    m_press->scrolling = true;
}

void MobileCalendarMode::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    // Cleared before the callback runs, so no press is left pending whichever way this method
    // ends.
    const std::optional<Press> press = std::exchange(m_press, std::nullopt);
    if (!press || press->scrolling || !press->day) return;
    // A tap: down and up on the same day.
    if (dayAt(event->position()) != press->day) return;
    m_focused = *press->day;
    if (m_onDayTap) m_onDayTap(m_focused);
}

void MobileCalendarMode::revealFocused() {
    const QRectF rect = dayRect(m_focused);
    // Scrolls just far enough to show the whole cell: in a widget 600 high, a cell ending at 640
    // moves the column by 40.
    if (rect.top() < headerHeight())
        scrollBy(rect.top() - headerHeight());
    else if (rect.bottom() > height())
        scrollBy(rect.bottom() - height());
    // Needed even when nothing scrolled, because the focus ring has moved to another day.
    update();
}

void MobileCalendarMode::keyPressEvent(QKeyEvent *event) {
    const QDate lowest = monthForIndex(0);
    // The last day of the last month, so the focus stays inside the column.
    const QDate highest = monthForIndex(kMonths - 1).addMonths(1).addDays(-1);
    const auto move = [&](int days) {
        m_focused = std::clamp(m_focused.addDays(days), lowest, highest);
        revealFocused();
    };
    switch (event->key()) {
    case Qt::Key_Left:
        return move(-1);
    case Qt::Key_Right:
        return move(1);
    case Qt::Key_Up:
        return move(-7);
    case Qt::Key_Down:
        return move(7);
    case Qt::Key_PageUp:
        // QDate shortens the day where the month requires it, so 31 March goes back to the end of
        // February. Only the lower limit can be crossed in this direction.
        m_focused = std::max(m_focused.addMonths(-1), lowest);
        return revealFocused();
    case Qt::Key_PageDown:
        m_focused = std::min(m_focused.addMonths(1), highest);
        return revealFocused();
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_onDayTap) m_onDayTap(m_focused);
        return;
    default:
        KitWidget::keyPressEvent(event);
    }
}
