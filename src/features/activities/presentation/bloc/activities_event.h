#pragma once

#include "core/bloc/write_reply.h"
#include "features/activities/domain/entities/activity.h"
#include "features/activities/domain/entities/activity_edit.h"
#include "features/activities/domain/entities/activity_exception.h"
#include "features/activities/domain/entities/activity_exception_edit.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <variant>

struct LoadActivitiesEvent {
    bool operator==(const LoadActivitiesEvent &) const = default;
};
struct WatchActivitiesEvent {
    bool operator==(const WatchActivitiesEvent &) const = default;
};
struct AddActivityEvent {
    Activity activity;
    WriteReply reply;
    bool operator==(const AddActivityEvent &) const = default;
};
// Writes what an action changed onto the activity as stored, never the copy it acted on.
struct UpdateActivityEvent {
    ActivityEdit edit;
    WriteReply reply;
    bool operator==(const UpdateActivityEvent &) const = default;
};
struct DeleteActivityEvent {
    QString activityId;
    WriteReply reply;
    bool operator==(const DeleteActivityEvent &) const = default;
};
struct ActivitiesUpdatedEvent {
    QList<Activity> activities;
    bool operator==(const ActivitiesUpdatedEvent &) const = default;
};
struct ActivitiesWatchFailedEvent {
    QString message;
    bool operator==(const ActivitiesWatchFailedEvent &) const = default;
};
// The whole list in its new order.
struct ReorderActivitiesEvent {
    QList<Activity> activities;
    bool operator==(const ReorderActivitiesEvent &) const = default;
};
// Written one at a time, in order; the first failure ends the batch.
struct BatchUpdateActivitiesEvent {
    QList<ActivityEdit> edits;
    bool operator==(const BatchUpdateActivitiesEvent &) const = default;
};
struct ActivitiesSyncDataAppliedEvent {
    bool operator==(const ActivitiesSyncDataAppliedEvent &) const = default;
};
// Gives each related activity a link back to `activityId`; links are only ever added.
struct SyncBidirectionalLinksEvent {
    QString activityId;
    QStringList relatedActivityIds;
    WriteReply reply;
    bool operator==(const SyncBidirectionalLinksEvent &) const = default;
};
struct WatchActivityExceptionsEvent {
    bool operator==(const WatchActivityExceptionsEvent &) const = default;
};
// Writes what an action changed onto the occurrence's exception as stored, never the copy it
// acted on.
struct SaveActivityExceptionEvent {
    ActivityExceptionEdit edit;
    WriteReply reply;
    bool operator==(const SaveActivityExceptionEvent &) const = default;
};
struct DeleteActivityExceptionEvent {
    QString exceptionId;
    WriteReply reply;
    bool operator==(const DeleteActivityExceptionEvent &) const = default;
};
struct ActivityExceptionsUpdatedEvent {
    QList<ActivityException> exceptions;
    bool operator==(const ActivityExceptionsUpdatedEvent &) const = default;
};

// In the order the handlers are registered.
using ActivitiesEvent =
    std::variant<LoadActivitiesEvent, WatchActivitiesEvent, AddActivityEvent, UpdateActivityEvent,
                 DeleteActivityEvent, ActivitiesUpdatedEvent, ActivitiesWatchFailedEvent,
                 ReorderActivitiesEvent, BatchUpdateActivitiesEvent, ActivitiesSyncDataAppliedEvent,
                 SyncBidirectionalLinksEvent, WatchActivityExceptionsEvent, SaveActivityExceptionEvent,
                 DeleteActivityExceptionEvent, ActivityExceptionsUpdatedEvent>;
