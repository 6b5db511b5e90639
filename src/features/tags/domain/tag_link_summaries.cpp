#include "features/tags/domain/tag_link_summaries.h"

#include "features/activities/domain/entities/activity.h"
#include "features/knowledge_base/domain/entities/knowledge_item.h"
#include "shared/utils/icon_names.h"

namespace {

// The entry is made only when one of the record's tags still previews fewer than three: with many
// records most tags are full early, and the icon lookup and the copy are then skipped.
template <typename MakeEntry>
void addLinks(QHash<QString, TagLinkSummary> &summaries, const QStringList &tagIds, bool isActivity,
              MakeEntry makeEntry) {
    std::optional<TagLinkEntry> entry;
    for (const QString &id : tagIds) {
        TagLinkSummary &summary = summaries[id];
        (isActivity ? summary.activityCount : summary.knowledgeCount) += 1;
        // Activities come first, so a tag with three of them previews no page.
        if (summary.entries.size() >= TagLinkSummary::kMaxEntries) continue;
        if (!entry) entry = makeEntry();
        summary.entries.append(*entry);
    }
}

} // namespace

QHash<QString, TagLinkSummary> buildTagLinkSummaries(const QList<Activity> &activities,
                                                     const QList<KnowledgeItem> &knowledgeItems) {
    QHash<QString, TagLinkSummary> summaries;
    for (const Activity &activity : activities) {
        if (activity.tagIds().isEmpty()) continue;
        addLinks(summaries, activity.tagIds(), true, [&] {
            return TagLinkEntry{
                IconNames::iconFromName(activity.iconName()).value_or(TagLinkIcons::kActivity),
                activity.title(), true};
        });
    }
    for (const KnowledgeItem &item : knowledgeItems) {
        if (item.tagIds().isEmpty()) continue;
        addLinks(summaries, item.tagIds(), false, [&] {
            return TagLinkEntry{IconNames::iconFromName(item.iconName()).value_or(TagLinkIcons::kPage),
                                item.title(), false};
        });
    }
    return summaries;
}
