#pragma once

#include "features/activities/domain/entities/activity.h"
#include "features/activities/domain/entities/activity_exception.h"

#include <QDate>
#include <QList>

#include <functional>

// Which activities the compact day timeline shows for a day: shown on the timeline, not
// completed, not a deleted occurrence, and on the day (a one-off spanning it, a series
// occurring and not done that day).
namespace TimelineDayView {

using Resolver = std::function<Activity(const Activity &, QDate)>;

bool hasVisibleActivities(const QList<Activity> &activities, QDate day,
                          const QList<ActivityException> &exceptions);
// The day's activities resolved for it, timed ones by minute (older first on a tie), untimed
// ones after them in their given order.
QList<Activity> dayActivities(const QList<Activity> &activities, QDate day,
                              const QList<ActivityException> &exceptions, const Resolver &resolve);

} // namespace TimelineDayView
