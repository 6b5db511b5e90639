/*
 * Holds a run of days with its totals, summed at construction so that the getters only read them.
 */
#pragma once

#include "features/activities/domain/statistics/day_stats.h"

#include <QList>

// The statistics of consecutive calendar days, in day order.
class RangeStats {
public:
    explicit RangeStats(QList<DayStats> days);

    const QList<DayStats> &days() const { return m_days; }
    int plannedCount() const { return m_plannedCount; }
    int completedCount() const { return m_completedCount; }

    bool operator==(const RangeStats &) const = default;

private:
    QList<DayStats> m_days;
    // An activity planned on three days counts three times.
    int m_plannedCount = 0;
    int m_completedCount = 0;
};
