#pragma once

#include "shared/utils/app_icon.h"

#include <QHash>
#include <QList>
#include <QString>

class Activity;
class KnowledgeItem;

// One activity or page a tag card previews.
struct TagLinkEntry {
    AppIcon icon;
    QString title;
    bool isActivity = false;

    bool operator==(const TagLinkEntry &) const = default;
};

// What one tag's card shows: at most three entries, activities first, and how many of each kind
// list the tag.
struct TagLinkSummary {
    static constexpr int kMaxEntries = 3;

    QList<TagLinkEntry> entries;
    int activityCount = 0;
    int knowledgeCount = 0;

    bool hasLinks() const { return activityCount > 0 || knowledgeCount > 0; }
    bool operator==(const TagLinkSummary &) const = default;
};

namespace TagLinkIcons {
inline constexpr AppIcon kActivity = AppIcon::symbol(0xE855);
inline constexpr AppIcon kPage = AppIcon::symbol(0xE873);
} // namespace TagLinkIcons

// Summaries keyed by tag id, only for ids something lists (deleted tags' ids included). A record
// that lists an id twice counts twice; a recurring series is one record.
QHash<QString, TagLinkSummary> buildTagLinkSummaries(const QList<Activity> &activities,
                                                     const QList<KnowledgeItem> &knowledgeItems);
