#pragma once

#include "features/activities/domain/entities/activity.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QSet>
#include <QString>

// Where a block of the horizontal timeline lies, in the content coordinates of its lane layer:
// 1200 px per day, 50 px per hour, x = 0 at 00:00 of the first loaded day, lanes 38 px high.
namespace TimelineBlockGeometry {

inline constexpr double kDayWidth = 1200.0;
inline constexpr double kHourWidth = 50.0;
inline constexpr double kLaneHeight = 38.0;
inline constexpr double kMinimumWidth = 12.5;
inline constexpr double kUntimedEndWidth = 120.0;

// The activity's id, "_" and the day offset from the base day; a negative offset keeps its sign.
QString blockKey(const QString &activityId, int dayOffset);
double leftFor(const Activity &activity, int dayOffset, int daysBefore);
double widthFor(const Activity &activity);
// A timed block where it is drawn, with its key.
struct PlacedBlock {
    QRectF rect;
    QString key;
};
// Every timed block of the lanes, placed once so that each marquee step only compares rectangles.
QList<PlacedBlock> placeBlocks(const QHash<int, QList<Activity>> &lanesByDay, int daysBefore);

// The keys of the blocks that `rect` overlaps; a rectangle that only touches an edge hits nothing.
QSet<QString> keysInRect(const QList<PlacedBlock> &blocks, const QRectF &rect);
QSet<QString> keysInRect(const QHash<int, QList<Activity>> &lanesByDay, int daysBefore, const QRectF &rect);

} // namespace TimelineBlockGeometry
