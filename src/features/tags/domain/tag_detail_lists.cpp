/*
 * Picks out of the full lists what belongs to one tag, in one pass over each list.
 */
#include "features/tags/domain/tag_detail_lists.h"

#include <QSet>

TagDetailLists TagDetailLists::derive(const QString &tagId, const QList<Activity> &allActivities,
                                      const QList<ActivityException> &allExceptions,
                                      const QList<KnowledgeItem> &allPages) {
    TagDetailLists lists;
    // Exceptions are matched by the id of their series and not by a tag, so the activities have to
    // be gone through first.
    QSet<QString> seriesIds;
    for (const Activity &activity : allActivities) {
        if (!activity.tagIds().contains(tagId)) continue;
        lists.activities.append(activity);
        seriesIds.insert(activity.id());
    }
    for (const ActivityException &exception : allExceptions)
        if (seriesIds.contains(exception.seriesId())) lists.exceptions.append(exception);
    for (const KnowledgeItem &page : allPages) {
        if (!page.tagIds().contains(tagId)) continue;
        lists.pages.append(page);
        // The two tests are independent: a favourite hidden from the graph lands in favorites but
        // not in graphPages.
        if (page.isFavorite()) lists.favorites.append(page);
        if (!page.hideFromGraph()) lists.graphPages.append(page);
    }
    return lists;
}
