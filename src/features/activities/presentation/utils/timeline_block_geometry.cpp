/*
 * Places timed activities as rectangles on a horizontal time axis and finds those that a selection
 * rectangle overlaps. placeBlocks combines leftFor, widthFor and blockKey for each timed activity,
 * and keysInRect then compares rectangles only. A caller that tests many rectangles should keep
 * the placed list, as the overload taking lanes places everything again on each call.
 */
#include "features/activities/presentation/utils/timeline_block_geometry.h"

#include "core/utils/calendar_day.h"
#include "core/utils/wall_clock.h"

#include <algorithm>

namespace TimelineBlockGeometry {

QString blockKey(const QString &activityId, int dayOffset) {
    return activityId + u'_' + QString::number(dayOffset);
}

double leftFor(const Activity &activity, int dayOffset, int daysBefore) {
    const QTime due = activity.dueTime() ? localTimeOfDay(*activity.dueTime()) : QTime(0, 0);
    // With daysBefore 2, day offset -1 and 09:30, this gives 1 * 1200 + 9.5 * 50 = 1675.
    return (dayOffset + daysBefore) * kDayWidth + (due.hour() + due.minute() / 60.0) * kHourWidth;
}

double widthFor(const Activity &activity) {
    if (!activity.endTime() || !activity.dueTime()) return kUntimedEndWidth;
    // As long as the axis shows it, whatever a clock change that night takes or adds.
    const qint64 minutes = WallClock::minutesBetween(*activity.dueTime(), *activity.endTime());
    // 90 minutes give 75 px; 10 minutes would give about 8.3 and are raised to 12.5, as is a
    // negative length.
    return std::max(minutes / 60.0 * kHourWidth, kMinimumWidth);
}

QList<PlacedBlock> placeBlocks(const QHash<int, QList<Activity>> &lanesByDay, int daysBefore) {
    QList<PlacedBlock> placed;
    for (auto day = lanesByDay.cbegin(); day != lanesByDay.cend(); ++day) {
        const QList<Activity> &lanes = day.value();
        for (qsizetype lane = 0; lane < lanes.size(); ++lane) {
            const Activity &activity = lanes[lane];
            // A skipped activity still uses up its lane index, so later blocks keep their height.
            if (!activity.dueTime()) continue;
            const double left = leftFor(activity, day.key(), daysBefore);
            placed.append({QRectF(left, double(lane) * kLaneHeight, widthFor(activity), kLaneHeight),
                           blockKey(activity.id(), day.key())});
        }
    }
    return placed;
}

QSet<QString> keysInRect(const QList<PlacedBlock> &blocks, const QRectF &rect) {
    QSet<QString> keys;
    for (const PlacedBlock &block : blocks) {
        const QRectF &b = block.rect;
        if (rect.right() > b.left() && rect.left() < b.right() && rect.bottom() > b.top() &&
            rect.top() < b.bottom())
            keys.insert(block.key);
    }
    return keys;
}

QSet<QString> keysInRect(const QHash<int, QList<Activity>> &lanesByDay, int daysBefore, const QRectF &rect) {
    return keysInRect(placeBlocks(lanesByDay, daysBefore), rect);
}

} // namespace TimelineBlockGeometry
