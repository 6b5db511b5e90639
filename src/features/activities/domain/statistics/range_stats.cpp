/*
 * Totals the planned and completed activities over all days once, when the range is constructed.
 */
#include "features/activities/domain/statistics/range_stats.h"

RangeStats::RangeStats(QList<DayStats> days) : m_days(std::move(days)) {
    for (const DayStats &day : m_days) {
        m_plannedCount += static_cast<int>(day.planned().size());
        m_completedCount += static_cast<int>(day.completed().size());
    }
}
