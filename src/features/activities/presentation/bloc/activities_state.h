#pragma once

#include "features/activities/domain/entities/activity.h"
#include "features/activities/domain/entities/activity_exception.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

struct ActivitiesInitial {
    bool operator==(const ActivitiesInitial &) const = default;
};

// The activities watch was (re)started and has not delivered yet.
struct ActivitiesLoading {
    bool operator==(const ActivitiesLoading &) const = default;
};

// A write that failed while data was shown. `sequence` rises with every failure, so the same
// text failing twice is two failures, and a reader shows each sequence once.
struct ActivitiesWriteFailure {
    QString message;
    int sequence = 0;
    bool operator==(const ActivitiesWriteFailure &) const = default;
};

// The stored rows as the repository delivers them, series unexpanded. A list is replaced, never
// changed in place: the views' caches key on `QList::isSharedWith`.
struct ActivitiesLoaded {
    QList<Activity> activities;
    QList<ActivityException> exceptions;
    // The last activities-watch error since the last data.
    std::optional<QString> errorMessage;
    std::optional<ActivitiesWriteFailure> writeFailure;

    bool operator==(const ActivitiesLoaded &) const = default;
};

// A failure before any data was loaded.
struct ActivitiesError {
    QString message;
    bool operator==(const ActivitiesError &) const = default;
};

using ActivitiesState = std::variant<ActivitiesInitial, ActivitiesLoading, ActivitiesLoaded, ActivitiesError>;

// The lists of a loaded state; empty lists in any other.
const QList<Activity> &loadedActivities(const ActivitiesState &state);
const QList<ActivityException> &loadedExceptions(const ActivitiesState &state);
// The copy in `activities` with `id`, else `fallback` (the copy a view or an action holds).
const Activity &loadedCopyOf(const QList<Activity> &activities, const QString &id, const Activity &fallback);
