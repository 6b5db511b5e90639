#pragma once

#include "features/activities/domain/entities/activity.h"
#include "features/activities/domain/entities/activity_exception.h"

#include <QDate>
#include <QDateTime>
#include <QList>

#include <functional>

// The timed activities of one day for the day grids, each passed through `map` (such as
// applying the day's exception). Entries without a due time come first in input order, then the
// timed ones by minute of the day and `createdAt`.
QList<Activity> activitiesForDay(const QList<Activity> &activities,
                                 const QList<ActivityException> &exceptions, QDate day,
                                 const std::function<Activity(const Activity &)> &map);

// `activitiesForDay` for each of `dayCount` consecutive days from `first`, in day order: what a
// month grid shows, at a fraction of the cost of asking day by day. `map` is told the day of the
// entry it converts.
QList<QList<Activity>> activitiesForDays(const QList<Activity> &activities,
                                         const QList<ActivityException> &exceptions, QDate first,
                                         int dayCount,
                                         const std::function<Activity(const Activity &, QDate)> &map);

// Whether an activity with a due time, shown on `day`, is over at `now`.
bool isActivityPast(const Activity &activity, QDate day, const QDateTime &now);
