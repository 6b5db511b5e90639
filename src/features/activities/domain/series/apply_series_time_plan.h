#pragma once

#include "features/activities/domain/entities/activity.h"
#include "features/activities/domain/entities/activity_exception.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <optional>

// The writes of a time change applied to a whole series, in the order the caller sends them:
// delete the exceptions, update the root, then the members in one batch.
struct ApplySeriesTimePlan {
    // The series' changed-occurrence exceptions, which the new times replace; deletion markers stay.
    QStringList exceptionIdsToDelete;
    Activity updatedRoot;
    // Activities split off the series, with the root's new times.
    QList<Activity> updatedMembers;

    bool operator==(const ApplySeriesTimePlan &) const = default;
};

// An absent `endTime` clears the end time of the root and of every member; an absent `dueTime`
// clears both times. `now` stamps `updatedAt`.
ApplySeriesTimePlan planApplyTimeChangesToSeries(const Activity &activity, const QList<Activity> &activities,
                                                 const QList<ActivityException> &exceptions,
                                                 const std::optional<QDateTime> &dueTime,
                                                 const std::optional<QDateTime> &endTime,
                                                 const QDateTime &now);
