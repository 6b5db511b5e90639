/*
 * Filters activities, knowledge items and tags through one shared template, `firstMatches`. The
 * public functions differ only in the matcher they pass, which names the fields to look in. The
 * query is lowered once per call, and an empty one skips the matcher altogether, so the list's
 * first items come back as they stand.
 */
#include "features/search/domain/search_filter.h"

#include "features/search/domain/search_query.h"

namespace {

template <typename T, typename Matches>
QList<T> firstMatches(const QList<T> &items, const QString &typed, Matches matches) {
    const SearchQuery query(typed);
    const qsizetype limit = query.isEmpty() ? SearchFilter::kEmptyQueryLimit : SearchFilter::kHitLimit;
    QList<T> hits;
    hits.reserve(std::min(limit, items.size()));
    for (const T &item : items) {
        // Tested before the matcher runs, so once the 30th hit is in, the texts of the remaining
        // items are not searched at all.
        if (hits.size() >= limit) break;
        if (query.isEmpty() || matches(query, item)) hits.append(item);
    }
    return hits;
}

} // namespace

namespace SearchFilter {

QList<Activity> filterActivities(const QList<Activity> &activities, const QString &query) {
    return firstMatches(activities, query, [](const SearchQuery &q, const Activity &activity) {
        return q.isFoundIn(activity.title()) || q.isFoundIn(activity.description());
    });
}

QList<KnowledgeItem> filterKnowledge(const QList<KnowledgeItem> &items, const QString &query) {
    return firstMatches(items, query, [](const SearchQuery &q, const KnowledgeItem &item) {
        return q.isFoundIn(item.title()) || q.isFoundIn(item.searchText());
    });
}

QList<Tag> filterTags(const QList<Tag> &tags, const QString &query) {
    return firstMatches(tags, query,
                        [](const SearchQuery &q, const Tag &tag) { return q.isFoundIn(tag.name()); });
}

} // namespace SearchFilter
