/*
 * Works out which activities may be linked to the edited one and what a link implies for parents
 * and tags. The functions are pure: they read the lists passed in, return new values and keep no
 * state between calls. Results keep the order of their input.
 */
#include "features/activities/presentation/widgets/activity_detail_page/activity_links.h"

#include "features/activities/domain/entities/activity_recurrence.h"

#include <QHash>
#include <QSet>

namespace ActivityLinks {

// Walks upwards from `parentId` with a stack and reports a loop on meeting `childId`. If A's
// parent is B and B's parent is C, making A the parent of C walks A, B, C and returns true.
// Deleted activities are followed too.
bool wouldCreateCycle(const QList<Activity> &activities, const QString &childId, const QString &parentId,
                      const std::optional<PendingParent> &pending) {
    if (childId == parentId) return true;
    // The pointers refer into `activities`, which must stay unchanged during the walk. When an id
    // occurs twice, the last entry wins.
    QHash<QString, const Activity *> byId;
    byId.reserve(activities.size());
    for (const Activity &activity : activities)
        byId.insert(activity.id(), &activity);
    const bool hasPending = pending && !pending->editedId.isEmpty();
    // One parent each, but two for the edited activity: the form's and the stored one.
    const auto parentsOf = [&](const QString &id) {
        QStringList parents;
        if (hasPending && id == pending->editedId && pending->parentId && !pending->parentId->isEmpty())
            parents.append(*pending->parentId);
        if (const Activity *activity = byId.value(id)) {
            const std::optional<QString> &stored = activity->parentActivityId();
            if (stored && !stored->isEmpty() && !parents.contains(*stored)) parents.append(*stored);
        }
        return parents;
    };
    // The edited activity is walked even when the store does not hold it, for its pending parent.
    const auto known = [&](const QString &id) {
        return byId.contains(id) || (hasPending && id == pending->editedId);
    };

    QSet<QString> visited;
    QStringList ahead;
    // A would-be parent that is neither in the list nor the edited activity has no known
    // ancestors, so the answer is false.
    if (known(parentId)) ahead.append(parentId);
    while (!ahead.isEmpty()) {
        const QString current = ahead.takeLast();
        // Ends the walk when stored data already contains a loop, and avoids repeating ancestors
        // reached through both parents of the edited activity.
        if (visited.contains(current)) continue;
        visited.insert(current);
        if (current == childId) return true;
        for (const QString &next : parentsOf(current))
            if (known(next)) ahead.append(next);
    }
    return false;
}

QList<Activity> candidates(const QList<Activity> &activities, const QString &editedId,
                           const std::optional<QDateTime> &openedFor) {
    QList<Activity> offered;
    // Without `openedFor` the date is invalid, which switches the day filter off below.
    const QDate day = openedFor ? openedFor->date() : QDate();
    for (const Activity &activity : activities) {
        if (activity.isDeleted() || (!editedId.isEmpty() && activity.id() == editedId)) continue;
        if (activity.status() == ActivityStatus::completed || activity.status() == ActivityStatus::cancelled)
            continue;
        if (day.isValid() && !ActivityRecurrence::occursOnDay(activity, day)) continue;
        offered.append(activity);
    }
    return offered;
}

// With child tags {a, b} and form tags {b, c, c} the result is {a, b, c}. Repeats within
// `childTags` itself are kept.
QStringList tagUnion(const QStringList &childTags, const QStringList &formTags) {
    QStringList tags = childTags;
    QSet<QString> seen(childTags.cbegin(), childTags.cend());
    for (const QString &tag : formTags) {
        if (seen.contains(tag)) continue;
        seen.insert(tag);
        tags.append(tag);
    }
    return tags;
}

QList<Activity> childrenOf(const QList<Activity> &activities, const QString &parentId) {
    QList<Activity> children;
    // An empty id would otherwise match activities whose stored parent is an empty string.
    if (parentId.isEmpty()) return children;
    for (const Activity &activity : activities)
        if (!activity.isDeleted() && activity.parentActivityId() == parentId) children.append(activity);
    return children;
}

} // namespace ActivityLinks
