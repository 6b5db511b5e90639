#include "features/activities/domain/statistics/range_stats_index.h"

namespace RangeStatsIndex {

RangeStats rangeStats(const ActivityStatsIndex &index, int count, QDate start) {
    QList<DayStats> days;
    days.reserve(std::max(count, 0));
    for (int k = 0; k < count; ++k)
        days.append(index.dayStats(start.addDays(k)));
    return RangeStats(std::move(days));
}

} // namespace RangeStatsIndex
