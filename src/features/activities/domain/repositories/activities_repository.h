#pragma once

#include "core/async/stream.h"
#include "core/usecases/usecase.h"
#include "features/activities/domain/entities/activity.h"
#include "features/activities/domain/entities/activity_edit.h"
#include "features/activities/domain/entities/activity_exception.h"
#include "features/activities/domain/entities/activity_exception_edit.h"

#include <QList>
#include <QString>

// Storage of activities and their occurrence exceptions. Lists hold live (not soft-deleted)
// activities in list order; watch streams deliver the current list on listen and again after
// every write, with failures as stream errors. A write stamps `updatedAt` with the current time,
// or just after the stored row's when that is not earlier, so it beats the copy it changed.
class ActivitiesRepository {
public:
    virtual ~ActivitiesRepository() = default;

    virtual ResultTask<QList<Activity>> getActivities() = 0;
    virtual Stream<QList<Activity>> watchActivities() = 0;
    // The live activities that have both a due time and a reminder, in list order: all that
    // reminder planning reads, without building the rest of a large list.
    virtual ResultTask<QList<Activity>> getActivitiesWithReminders() = 0;
    // Stores the activity with `updatedAt` stamped.
    virtual ResultTask<void> addActivity(Activity activity) = 0;
    // Replaces the stored activity of the same id.
    virtual ResultTask<void> updateActivity(Activity activity) = 0;
    // Writes what the edit changed onto the activity as it is stored when the write runs, no
    // other write coming between, with `updatedAt` stamped; an edit that changes nothing of the
    // stored activity writes nothing. A failure when no activity has that id.
    virtual ResultTask<void> changeActivity(ActivityEdit edit) = 0;
    // A soft delete: the row stays, marked deleted.
    virtual ResultTask<void> deleteActivity(QString id) = 0;
    // Undated activities take their `sortOrder` from their position in `activities`.
    virtual ResultTask<void> reorderActivities(QList<Activity> activities) = 0;

    // The exceptions in effect (`ActivityExceptionList::inEffect`): of several for one occurrence
    // only the one that applies, and none where that one changes nothing.
    virtual ResultTask<QList<ActivityException>> getExceptions() = 0;
    virtual Stream<QList<ActivityException>> watchExceptions() = 0;
    // Writes what the edit changed onto the exception stored under its id when the write runs, no
    // other write coming between; when none has the id, onto the one stored for the same
    // occurrence that applies (one whose changes were taken away included), and makes it only
    // when the occurrence has none. Stamps `updatedAt` after every row of the occurrence, so that
    // the row written is the one that applies, and keeps the stored `version`. An edit that
    // changes nothing writes nothing.
    virtual ResultTask<void> changeException(ActivityExceptionEdit edit) = 0;
    // Takes every change of the occurrence away, so that it shows as its series makes it, on
    // every device: the row stays, changing nothing, stamped like an edit of the occurrence.
    virtual ResultTask<void> deleteException(QString id) = 0;
};
