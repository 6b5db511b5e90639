#pragma once

#include "features/activities/domain/entities/activity.h"
#include "features/activities/domain/entities/activity_exception.h"
#include "features/knowledge_base/domain/entities/knowledge_item.h"

#include <QList>

// What a tag's page shows, derived from the holders' lists in their order: the activities that
// list the tag, the changed occurrences of those activities only, the pages that list the tag,
// the favourites among them and the ones its graph shows (those not left out of the graph).
struct TagDetailLists {
    QList<Activity> activities;
    QList<ActivityException> exceptions;
    QList<KnowledgeItem> pages;
    QList<KnowledgeItem> favorites;
    QList<KnowledgeItem> graphPages;

    static TagDetailLists derive(const QString &tagId, const QList<Activity> &allActivities,
                                 const QList<ActivityException> &allExceptions,
                                 const QList<KnowledgeItem> &allPages);

    bool operator==(const TagDetailLists &) const = default;
};
