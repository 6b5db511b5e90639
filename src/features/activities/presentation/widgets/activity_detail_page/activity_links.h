#pragma once

#include "features/activities/domain/entities/activity.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <optional>

// The rules of the form's links to other activities.
namespace ActivityLinks {

// The form's parent choice for the edited activity, not yet stored.
struct PendingParent {
    QString editedId;
    std::optional<QString> parentId;
};

// Whether making `parentId` the parent of `childId` closes a loop. The walk goes up from the
// would-be parent. For the edited activity it follows both the form's pending parent and the
// stored one: a child is written at once, but the parent only when the form is saved, so the
// store may end with either of them.
bool wouldCreateCycle(const QList<Activity> &activities, const QString &childId, const QString &parentId,
                      const std::optional<PendingParent> &pending = std::nullopt);

// What the activity link picker offers: not the edited one, not deleted, completed or cancelled,
// and, when the form was opened for a day, only those that occur on it.
QList<Activity> candidates(const QList<Activity> &activities, const QString &editedId,
                           const std::optional<QDateTime> &openedFor);

// The child's tags first, then those of the form it lacks, in the form's order.
QStringList tagUnion(const QStringList &childTags, const QStringList &formTags);

// Activities whose stored parent is `parentId`, not deleted, in order.
QList<Activity> childrenOf(const QList<Activity> &activities, const QString &parentId);

} // namespace ActivityLinks
