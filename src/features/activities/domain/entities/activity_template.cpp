/*
 * Builds templates out of activities and hashes them. A template made from an activity holds a
 * blueprint stripped of that instance's state, and later edits go through a copy, which can't
 * touch the blueprint.
 */
#include "features/activities/domain/entities/activity_template.h"

#include "core/utils/value_hash.h"

ActivityTemplate::ActivityTemplate(Fields fields) : m(std::move(fields)) {}

ActivityTemplate ActivityTemplate::fromActivity(const Activity &activity, const QDateTime &now) {
    // The name alone is trimmed: a title "  Run " gives the name "Run", while the blueprint keeps
    // the title as typed.
    return ActivityTemplate({.id = QString(),
                             .name = activity.title().trimmed(),
                             .sortOrder = 0,
                             .activity = blueprintFromActivity(activity),
                             .createdAt = now,
                             .updatedAt = now});
}

Activity ActivityTemplate::blueprintFromActivity(const Activity &activity) {
    // Whatever isn't listed carries over, so a new field that belongs to one instance has to be
    // reset here too.
    return activity.copyWith({.id = QString(),
                              .status = ActivityStatus::notStarted,
                              .completedDates = QList<QDateTime>(),
                              .resetDueDate = true,
                              .resetEndDate = true,
                              .resetLastCompletedOn = true,
                              .resetSortOrder = true,
                              .resetRootSeriesId = true,
                              .resetOriginalDueDate = true});
}

ActivityTemplate ActivityTemplate::copyWith(const Changes &c) const {
    Fields f = m;
    // Only presence counts, so an empty id or a zero `sortOrder` still replaces the old value.
    if (c.id) f.id = *c.id;
    if (c.name) f.name = *c.name;
    if (c.sortOrder) f.sortOrder = *c.sortOrder;
    if (c.updatedAt) f.updatedAt = *c.updatedAt;
    return ActivityTemplate(std::move(f));
}

size_t qHash(const ActivityTemplate &activityTemplate, size_t seed) {
    const auto &f = activityTemplate.fields();
    return value_hash::fields(seed, f.id, f.name, f.sortOrder, f.activity, f.createdAt, f.updatedAt);
}
