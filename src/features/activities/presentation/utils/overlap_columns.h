#pragma once

#include "features/activities/domain/entities/activity.h"

#include <QHash>
#include <QList>

#include <functional>

// A block's place among the blocks it overlaps: `column` of `columns`.
struct OverlapSlot {
    int column = 0;
    int columns = 1;
    bool operator==(const OverlapSlot &) const = default;
};

// Lays the timed activities of one day side by side. `activities` come in start order (the order
// decides ties) and each must resolve, through `resolve`, to an activity with a due time. An item
// with no end, or one that ends at or before its start (zero length or past midnight), counts as
// 30 minutes long. Keys are positions in `activities`.
QList<OverlapSlot> resolveOverlapColumns(const QList<Activity> &activities,
                                         const std::function<Activity(const Activity &)> &resolve);
