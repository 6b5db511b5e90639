/*
 * Runs the pointer gestures of the timeline: a marquee that selects blocks, and a drag that moves
 * or resizes one block or moves the selected group. The start of a drag records the block's
 * geometry and the scroll offset, updates compute a preview from these, and the end turns pixels
 * into times and commits them. A single block goes to the mutation controller, while a group is
 * split between that controller and one batch event for the bloc. Selection, marquee and group
 * commit share keys made of an activity id and a day offset.
 */
#include "features/activities/presentation/controllers/timeline_drag_selection.h"

#include "core/clock/clock.h"
#include "core/utils/calendar_day.h"
#include "core/utils/wall_clock.h"
#include "features/activities/presentation/bloc/activities_bloc.h"
#include "features/activities/presentation/utils/timeline_block_geometry.h"
#include "shared/widgets/timeline/timeline_metrics.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>

namespace {

// The resize grip is 30% of the width but at most 12 px: a 100 px block has 12 px on each side, a
// 20 px one has 6 px and keeps 8 px to move by.
constexpr double kEdgeFraction = 0.3;
constexpr double kEdgeMax = 12.0;
constexpr double kMinimumWidth = TimelineBlockGeometry::kMinimumWidth;
constexpr double kEdgeZone = 80.0;
constexpr double kStep = 14.0;

// As long as the axis draws it.
std::optional<qint64> lengthOf(const Activity &activity) {
    // Moves use this to keep a block's length; a resize takes its length from the drawn width
    // instead.
    return WallClock::minutesBetween(activity.dueTime(), activity.endTime());
}

// A group's shift is the difference of two such values; 14:30 counts as 870.
int minuteOfDay(QTime time) {
    return time.hour() * 60 + time.minute();
}

// The hour and minute the block's start is drawn at.
std::optional<QTime> drawnStart(const Activity &activity) {
    if (!activity.dueTime()) return std::nullopt;
    const QTime time = localTimeOfDay(*activity.dueTime());
    // Seconds are cut because shifts are counted in whole minutes.
    return QTime(time.hour(), time.minute());
}

} // namespace

TimelineDragSelection::TimelineDragSelection(TimelineDragHost &host, ActivitiesBloc &bloc,
                                             TimelineMutationController &mutations, const Clock &clock,
                                             QObject *parent)
    : QObject(parent), m_host(host), m_bloc(bloc), m_mutations(mutations), m_clock(clock) {
    // Filtering on the application catches Escape whichever widget has the focus. It also means
    // that eventFilter runs for the events of other objects and must stay cheap.
    if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

TimelineDragSelection::~TimelineDragSelection() {
    // The application object may already be gone when this runs, hence the check.
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
    // The scroller's callbacks reach back into this object and the host, so its timer must not
    // fire any more.
    if (m_autoScroller) m_autoScroller->stop();
}

bool TimelineDragSelection::eventFilter(QObject *, QEvent *event) {
    // Never consumed: Escape also closes whatever else is listening for it.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape &&
        !static_cast<QKeyEvent *>(event)->isAutoRepeat()) {
        // One key press can pass the filter several times, once for each object it is delivered
        // to; a later pass finds the selection empty and does nothing.
        clearBlockSelection();
    }
    return false;
}

// Created on first use. When the view scrolls by itself the pointer rests but the canvas moves, so
// the last callback applies the last dx again with the new offset, which keeps the block under the
// pointer.
DragAutoScroller &TimelineDragSelection::autoScroller() {
    if (!m_autoScroller) {
        m_autoScroller = std::make_unique<DragAutoScroller>(
            [this] { return m_host.horizontalPosition(); },
            [this](double offset) { m_host.jumpHorizontal(offset); },
            [this] { applyCanvasDx(canvasDx(m_lastDragDx)); }, kEdgeZone, kStep);
    }
    return *m_autoScroller;
}

void TimelineDragSelection::setLanesByDay(QHash<int, QList<Activity>> lanes) {
    // New lanes make the cached placement stale, and the reset forces a new one at the next
    // marquee update. Selected keys are not pruned here; commitGroupMove skips those whose block
    // is gone.
    m_lanesByDay = std::move(lanes);
    m_placedFor.reset();
}

void TimelineDragSelection::clearBlockSelection() {
    // Escape arrives from anywhere in the application, so a hidden timeline keeps its selection.
    if (m_selected.isEmpty() || !m_host.isTimelineShown()) return;
    m_selected.clear();
    m_host.selectionChanged();
}

void TimelineDragSelection::onMarqueeStart(QPointF origin) {
    m_marqueeOrigin = origin;
    m_marqueeRect.setValue(std::nullopt);
}

void TimelineDragSelection::onMarqueeUpdate(QPointF point) {
    if (!m_marqueeOrigin) return;
    // Normalizing lets the marquee be drawn in any direction; dragging up or left would otherwise
    // give a negative size.
    const QRectF rect = QRectF(*m_marqueeOrigin, point).normalized();
    m_marqueeRect.setValue(rect);
    // This runs on every pointer move, so blocks are placed again only after the lanes or the
    // number of days before the base day changed.
    if (m_placedFor != m_host.daysBefore()) {
        m_placed = TimelineBlockGeometry::placeBlocks(m_lanesByDay, m_host.daysBefore());
        m_placedFor = m_host.daysBefore();
    }
    QSet<QString> keys = TimelineBlockGeometry::keysInRect(m_placed, rect);
    // A move that catches the same blocks ends here, sparing the host a notice. The marquee
    // replaces an earlier selection and does not add to it.
    if (keys == m_selected) return;
    m_selected = std::move(keys);
    m_host.selectionChanged();
}

void TimelineDragSelection::onMarqueeEnd() {
    m_marqueeOrigin.reset();
    m_marqueeRect.setValue(std::nullopt);
}

double TimelineDragSelection::scrollOffset() const {
    const auto position = m_host.horizontalPosition();
    return position ? position->offset : 0.0;
}

void TimelineDragSelection::onBlockDragStart(const Activity &activity, double left, double width,
                                             double localX, int dayOffset, Qt::MouseButton button) {
    if (button != Qt::LeftButton) return;
    const QString key = TimelineBlockGeometry::blockKey(activity.id(), dayOffset);
    // A group drag needs at least two selected blocks, the grabbed one among them. It can only
    // move, so the resize grips are ignored.
    const bool group = m_selected.size() >= 2 && m_selected.contains(key);
    const double edge = std::min(kEdgeFraction * width, kEdgeMax);
    TimelineDragMode mode = TimelineDragMode::move;
    if (!group) {
        if (localX < edge) {
            mode = TimelineDragMode::resizeLeft;
        } else if (localX > width - edge) {
            mode = TimelineDragMode::resizeRight;
        }
    }
    m_dragStartLeft = left;
    m_dragStartWidth = width;
    m_dragLeft.setValue(left);
    m_dragWidth.setValue(width);
    m_groupDragDx.setValue(0);
    m_dragStartScroll = scrollOffset();
    m_lastDragDx = 0;

    // Dragging a block outside the selection drops the selection.
    if (!group && !m_selected.contains(key)) m_selected.clear();
    m_dragActivity = activity;
    m_dragDayOffset = dayOffset;
    m_dragMode = mode;
    m_dragging = true;
    m_groupDrag = group;
    // Sent even when the selection stayed the same, because the drag has begun; the drag fields
    // are set before it so that the host finds them complete.
    m_host.selectionChanged();
}

void TimelineDragSelection::onBlockDragUpdate(double dx, double globalX) {
    // A press with another button records no activity, so its moves are ignored here.
    if (!m_dragActivity) return;
    m_lastDragDx = dx;
    if (const auto position = m_host.horizontalPosition())
        autoScroller().update(m_host.toLocalX(globalX), position->viewportExtent);
    applyCanvasDx(canvasDx(dx));
}

double TimelineDragSelection::canvasDx(double dx) const {
    // Pointer travel plus the distance scrolled since the start: a dx of 50 while the offset went
    // from 200 to 314 gives 164.
    return dx + (scrollOffset() - m_dragStartScroll);
}

// Each result is computed from the geometry at the start and not from the last one, so errors do
// not add up and a block held at a limit follows again once the pointer comes back.
void TimelineDragSelection::applyCanvasDx(double c) {
    switch (m_dragMode) {
    case TimelineDragMode::none:
        return;
    case TimelineDragMode::move: {
        // The added 1 is the base day itself: 2 days before and 3 after make 6.
        const double contentWidth =
            (m_host.daysBefore() + m_host.daysAfter() + 1) * TimelineMetrics::kDayWidth;
        m_dragLeft.setValue(
            std::clamp(m_dragStartLeft + c, 0.0, std::max(0.0, contentWidth - m_dragWidth.value())));
        // Taken from the clamped position, so the other blocks stop together with the grabbed one.
        if (m_groupDrag) m_groupDragDx.setValue(m_dragLeft.value() - m_dragStartLeft);
        return;
    }
    case TimelineDragMode::resizeLeft: {
        // The right edge stays fixed and the width is what remains. With left 100, width 60 and a
        // shift of 20 the block starts at 120 and is 40 wide, if the minimum allows it.
        const double right = m_dragStartLeft + m_dragStartWidth;
        m_dragLeft.setValue(std::clamp(m_dragStartLeft + c, 0.0, std::max(0.0, right - kMinimumWidth)));
        m_dragWidth.setValue(std::max(right - m_dragLeft.value(), kMinimumWidth));
        return;
    }
    case TimelineDragMode::resizeRight:
        // Only the width changes, which lets onBlockDragEnd keep the original start in this mode.
        m_dragWidth.setValue(std::max(m_dragStartWidth + c, kMinimumWidth));
        return;
    }
}

void TimelineDragSelection::onBlockDragEnd(const Activity &activity, int dayOffset) {
    // An end that belongs to another activity than the one picked up leaves the drag as it is.
    if (!m_dragActivity || m_dragActivity->id() != activity.id()) return;
    const QDate occurrenceDay = m_host.baseDay().addDays(dayOffset);
    // Where the block stood and where it stands now, as the axis shows them.
    const std::optional<QTime> originalTime = drawnStart(activity);
    // A drag of the right edge changes the end only: the start is not snapped.
    const TimelineMetrics::WallTime wall =
        m_dragMode == TimelineDragMode::resizeRight && originalTime
            ? TimelineMetrics::WallTime{occurrenceDay, *originalTime}
            : TimelineMetrics::wallTimeAt(m_host.baseDay(), m_host.daysBefore(), m_dragLeft.value());
    std::optional<qint64> length;
    if (m_dragMode == TimelineDragMode::move) {
        // A move keeps the exact length in minutes, without rounding it to quarters.
        length = lengthOf(activity);
    } else {
        // The width is rounded to quarters of an hour: 1.3 hours are 78 minutes or 5.2 quarters,
        // which gives 75 minutes.
        const double quarters = std::round(m_dragWidth.value() / TimelineMetrics::kHourWidth * 60.0 / 15.0);
        length = qint64(quarters) * 15;
    }
    const WallClock::Span span = WallClock::span(wall.day, wall.time, length);
    const QDateTime newDue = span.start;
    const std::optional<QDateTime> newEnd = span.end;

    // Copied now because the reset below clears the flag, and the host is notified before the
    // commit.
    const bool group = m_groupDrag;
    const QSet<QString> keys = m_selected;
    // A block let go where it was picked up changes nothing, even where the snap would move it.
    const bool moved = m_dragLeft.value() != m_dragStartLeft || m_dragWidth.value() != m_dragStartWidth;
    if (m_autoScroller) m_autoScroller->stop();
    m_dragActivity.reset();
    m_dragDayOffset.reset();
    m_dragMode = TimelineDragMode::none;
    m_dragging = false;
    m_groupDrag = false;
    m_host.selectionChanged();
    m_groupDragDx.setValue(0);

    if (!moved) return;
    if (!group) {
        m_mutations.changeActivityTime(activity, newDue, newEnd, occurrenceDay);
        return;
    }
    // A shift is measured from the drawn start, so without one there is nothing to apply to the
    // group.
    if (!originalTime) return;
    // The minutes may be negative: from Monday 23:00 to Tuesday 01:00 the shift is 1 day and -1320
    // minutes, 120 minutes in all.
    commitGroupMove({.days = int(occurrenceDay.daysTo(wall.day)),
                     .minutes = minuteOfDay(wall.time) - minuteOfDay(*originalTime)},
                    keys);
}

void TimelineDragSelection::commitGroupMove(const TimeShift &shift, const QSet<QString> &keys) {
    if (shift.isZero()) return;
    struct Block {
        Activity activity;
        int dayOffset;
        qsizetype lane;
    };
    QList<Block> blocks;
    for (const QString &key : keys) {
        // Splitting at the last underscore allows underscores in the id: a_b_-2 gives the id a_b
        // and the offset -2. Keys that do not parse are skipped.
        const qsizetype split = key.lastIndexOf(u'_');
        if (split <= 0) continue;
        bool isNumber = false;
        const int dayOffset = key.mid(split + 1).toInt(&isNumber);
        if (!isNumber) continue;
        const auto lanes = m_lanesByDay.constFind(dayOffset);
        if (lanes == m_lanesByDay.constEnd()) continue;
        const QString id = key.left(split);
        const auto found =
            std::find_if(lanes->begin(), lanes->end(), [&](const Activity &a) { return a.id() == id; });
        // The loop below dereferences drawnStart unchecked, which holds because blocks without a
        // due time are left out here.
        if (found == lanes->end() || !found->dueTime()) continue;
        blocks.append({*found, dayOffset, found - lanes->begin()});
    }
    if (blocks.isEmpty()) return;
    // A QSet has no fixed order, so sorting by day and then lane makes the commits run in a
    // repeatable order.
    std::sort(blocks.begin(), blocks.end(), [](const Block &a, const Block &b) {
        return std::tie(a.dayOffset, a.lane) < std::tie(b.dayOffset, b.lane);
    });

    QSet<QString> movedIds;
    for (const Block &block : blocks)
        movedIds.insert(block.activity.id());
    // One pass for every block, instead of a scan of all activities per block.
    QSet<QString> parents;
    for (const Activity &a : loadedActivities(m_bloc.state()))
        if (a.parentActivityId() && movedIds.contains(*a.parentActivityId()))
            parents.insert(*a.parentActivityId());

    // The clock is read once, so all one-offs of the group get the same moment.
    const QDateTime now = m_clock.now();
    QList<ActivityEdit> oneOffs;
    QSet<QString> newKeys;
    for (const Block &block : blocks) {
        const Activity &activity = block.activity;
        const QDate occurrenceDay = m_host.baseDay().addDays(block.dayOffset);
        // Each block shifts from its own start, which keeps the spacing within the group. With a
        // shift of 1 day and -1320 minutes a block at 23:30 lands at 01:30 on the next day.
        const auto [newDate, newTime] = WallClock::after(occurrenceDay, *drawnStart(activity),
                                                         qint64(shift.days) * 24 * 60 + shift.minutes);
        const WallClock::Span span = WallClock::span(newDate, newTime, lengthOf(activity));
        const QDateTime newStart = span.start;
        const std::optional<QDateTime> newEnd = span.end;
        if (TimelineMutationController::isPlainOneOff(activity)) {
            // Collected here and sent after the loop, so the one-offs reach the bloc as a single
            // event.
            oneOffs.append(
                {.before = activity,
                 .after = TimelineMutationController::movedOneOff(activity, newStart, newEnd, now)});
            // The key follows the block to its new day, or the selection would lose it: offset 3
            // moved on by one day becomes 4.
            newKeys.insert(TimelineBlockGeometry::blockKey(
                activity.id(), block.dayOffset + int(occurrenceDay.daysTo(newDate))));
        } else if (newDate == occurrenceDay) {
            // Within its day an occurrence of a group moves alone, without asking.
            m_mutations.updateRecurringOccurrenceTime(activity, occurrenceDay, newStart, newEnd);
            newKeys.insert(TimelineBlockGeometry::blockKey(activity.id(), block.dayOffset));
        } else {
            // No new key is added for an occurrence that changes its day, so it drops out of the
            // selection.
            m_mutations.moveThisRecurringOccurrence(activity, occurrenceDay, newStart, newEnd, newDate);
        }
        if (parents.contains(activity.id()))
            m_mutations.shiftActivityChildren(activity.id(), shift, movedIds);
    }
    if (!oneOffs.isEmpty()) m_bloc.add(BatchUpdateActivitiesEvent{std::move(oneOffs)});
    // Replaces the old keys, which name the days the blocks were moved from.
    m_selected = std::move(newKeys);
    m_host.selectionChanged();
    m_host.onTimelineRefresh();
}
