#include "features/activities/presentation/widgets/activity_detail_page/activity_links.h"

#include "features/activities/domain/entities/activity_recurrence.h"

#include <QHash>
#include <QSet>

namespace ActivityLinks {

bool wouldCreateCycle(const QList<Activity> &activities, const QString &childId, const QString &parentId,
                      const std::optional<PendingParent> &pending) {
    if (childId == parentId) return true;
    QHash<QString, const Activity *> byId;
    byId.reserve(activities.size());
    for (const Activity &activity : activities)
        byId.insert(activity.id(), &activity);
    const auto parentOf = [&](const QString &id) -> std::optional<QString> {
        if (pending && !pending->editedId.isEmpty() && id == pending->editedId) return pending->parentId;
        const Activity *activity = byId.value(id);
        return activity ? activity->parentActivityId() : std::nullopt;
    };
    // The edited activity is walked even when the store does not hold it, for its pending parent.
    const auto known = [&](const QString &id) {
        return byId.contains(id) || (pending && !pending->editedId.isEmpty() && id == pending->editedId);
    };

    QSet<QString> visited;
    std::optional<QString> current = known(parentId) ? std::optional(parentId) : std::nullopt;
    while (current) {
        if (visited.contains(*current)) return false;
        visited.insert(*current);
        if (*current == childId) return true;
        const std::optional<QString> next = parentOf(*current);
        if (!next || next->isEmpty() || !known(*next)) return false;
        current = next;
    }
    return false;
}

QList<Activity> candidates(const QList<Activity> &activities, const QString &editedId,
                           const std::optional<QDateTime> &openedFor) {
    QList<Activity> offered;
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
    if (parentId.isEmpty()) return children;
    for (const Activity &activity : activities)
        if (!activity.isDeleted() && activity.parentActivityId() == parentId) children.append(activity);
    return children;
}

} // namespace ActivityLinks
