#pragma once

#include "core/tags/domain/entities/tag.h"
#include "features/activities/domain/entities/activity.h"
#include "features/knowledge_base/domain/entities/knowledge_item.h"

#include <QList>

// The search's one linear pass over a holder's list, in the list's order and without ranking:
// an empty query gives the first 20 items, any other the first 30 hits. The query is used as
// typed (one space is a query), lower-cased, and found in the lower-cased texts (`SearchQuery`).
namespace SearchFilter {

inline constexpr int kEmptyQueryLimit = 20;
inline constexpr int kHitLimit = 30;

// Title or description.
QList<Activity> filterActivities(const QList<Activity> &activities, const QString &query);
// Title or the page's text: every block's, not the stored document with its markup.
QList<KnowledgeItem> filterKnowledge(const QList<KnowledgeItem> &items, const QString &query);
// Name.
QList<Tag> filterTags(const QList<Tag> &tags, const QString &query);

} // namespace SearchFilter
