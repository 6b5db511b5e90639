#pragma once

#include "features/activities/domain/entities/activity.h"
#include "features/activities/domain/entities/activity_exception.h"
#include "features/activities/domain/statistics/day_stats.h"
#include "features/activities/domain/statistics/range_stats.h"

#include <QDate>
#include <QList>

// One-shot statistics: each builds its own index. Build an ActivityStatsIndex yourself to ask
// several questions of the same data.
DayStats computeDayStats(const QList<Activity> &activities, QDate day,
                         const QList<ActivityException> &exceptions);
RangeStats computeRangeStats(const QList<Activity> &activities, int count,
                             const QList<ActivityException> &exceptions, QDate start);
