#include "features/search/domain/search_filter.h"

namespace {

template <typename T, typename Matches>
QList<T> firstMatches(const QList<T> &items, const QString &query, Matches matches) {
    const qsizetype limit = query.isEmpty() ? SearchFilter::kEmptyQueryLimit : SearchFilter::kHitLimit;
    QList<T> hits;
    hits.reserve(std::min(limit, items.size()));
    for (const T &item : items) {
        if (hits.size() >= limit) break;
        if (query.isEmpty() || matches(item)) hits.append(item);
    }
    return hits;
}

bool containsQuery(const QString &text, const QString &query) {
    return text.contains(query, Qt::CaseInsensitive);
}

} // namespace

namespace SearchFilter {

QList<Activity> filterActivities(const QList<Activity> &activities, const QString &query) {
    return firstMatches(activities, query, [&](const Activity &activity) {
        return containsQuery(activity.title(), query) || containsQuery(activity.description(), query);
    });
}

QList<KnowledgeItem> filterKnowledge(const QList<KnowledgeItem> &items, const QString &query) {
    return firstMatches(items, query, [&](const KnowledgeItem &item) {
        return containsQuery(item.title(), query) || containsQuery(item.preview(), query);
    });
}

QList<Tag> filterTags(const QList<Tag> &tags, const QString &query) {
    return firstMatches(tags, query, [&](const Tag &tag) { return containsQuery(tag.name(), query); });
}

} // namespace SearchFilter
