#pragma once

#include "features/activities/domain/statistics/activity_stats_index.h"
#include "features/activities/domain/statistics/range_stats.h"

#include <QDate>

namespace RangeStatsIndex {

// `count` consecutive calendar days from `start`; none when `count` is not positive.
RangeStats rangeStats(const ActivityStatsIndex &index, int count, QDate start);

} // namespace RangeStatsIndex
