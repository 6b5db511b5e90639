#pragma once

#include "features/activities/domain/statistics/activity_stats_index.h"
#include "features/activities/domain/statistics/streak_stats.h"

#include <QDate>
#include <QList>

namespace StreakStatsIndex {

// Longest stretch of calendar days searched for one live occurrence, so that a far start date or
// a rule that never matches again cannot make a scan run without end.
inline constexpr int kScanLimitDays = 2928;

// Streaks as of `today` of every unfinished recurring activity with a start date, best first,
// then current; ties keep the index's order.
QList<StreakStats> streaks(const ActivityStatsIndex &index, QDate today);

} // namespace StreakStatsIndex
