/*
 * Answers one-shot statistics questions: a single day is worked out straight from the lists, while
 * a range first builds an index, so that its days share one reading of the data.
 */
#include "features/activities/domain/statistics/activity_stats.h"

#include "features/activities/domain/statistics/activity_stats_index.h"
#include "features/activities/domain/statistics/range_stats_index.h"

DayStats computeDayStats(const QList<Activity> &activities, QDate day,
                         const QList<ActivityException> &exceptions) {
    return ActivityStatsIndex::dayStatsOf(activities, exceptions, day);
}

RangeStats computeRangeStats(const QList<Activity> &activities, int count,
                             const QList<ActivityException> &exceptions, QDate start) {
    return RangeStatsIndex::rangeStats(ActivityStatsIndex::build(activities, exceptions), count, start);
}
