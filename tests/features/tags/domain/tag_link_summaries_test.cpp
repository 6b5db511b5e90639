/*
 * Checks buildTagLinkSummaries, which turns activities and pages into one summary per tag id: a
 * short preview plus separate counts of activities and pages. Small builders make the input
 * records, and matching helpers make the preview entries expected for them. The table covers the
 * order, limit and counting of the preview, and the last test covers icons that resolve and tags
 * that get no summary.
 */
#include "features/tags/domain/tag_link_summaries.h"

#include "features/activities/domain/entities/activity.h"
#include "features/knowledge_base/domain/entities/knowledge_item.h"
#include "shared/utils/icon_names.h"
#include "support/activity_builder.h"

#include <gtest/gtest.h>

namespace {

// The "A " title prefix has to match the one in activityEntry, as "P " in page has to match
// pageEntry; otherwise the expected previews no longer fit the input.
Activity activity(const QString &id, QStringList tagIds, std::optional<QString> iconName = std::nullopt) {
    return anActivity().id(id).title("A " + id).build().copyWith(
        {.iconName = iconName, .tagIds = std::move(tagIds)});
}

KnowledgeItem page(const QString &id, QStringList tagIds, std::optional<QString> iconName = std::nullopt) {
    return KnowledgeItem({.id = id,
                          .title = "P " + id,
                          .iconName = iconName,
                          .tagIds = std::move(tagIds),
                          .createdAt = QDateTime(QDate(2026, 1, 1), QTime(8, 0))});
}

// Expects the default icon, so it suits only activities whose icon name is missing or unknown.
TagLinkEntry activityEntry(const QString &id) {
    return {TagLinkIcons::kActivity, "A " + id, true};
}
TagLinkEntry pageEntry(const QString &id) {
    return {TagLinkIcons::kPage, "P " + id, false};
}

} // namespace

TEST(TagLinkSummariesTest, PreviewsActivitiesBeforePagesAndCountsEveryListing) {
    struct Case {
        const char *name;
        QList<Activity> activities;
        QList<KnowledgeItem> pages;
        TagLinkSummary expected;
    };
    // The preview stops at three entries while the counts go on. Two activities and five pages
    // give a1, a2, p1 with counts 2 and 5; four activities fill the preview alone, and the page
    // shows up just in its count of 1.
    const Case cases[] = {
        {"two activities and five pages",
         {activity("a1", {"t"}), activity("a2", {"t"})},
         {page("p1", {"t"}), page("p2", {"t"}), page("p3", {"t"}), page("p4", {"t"}), page("p5", {"t"})},
         {{activityEntry("a1"), activityEntry("a2"), pageEntry("p1")}, 2, 5}},
        {"four activities and one page",
         {activity("a1", {"t"}), activity("a2", {"t"}), activity("a3", {"t"}), activity("a4", {"t"})},
         {page("p1", {"t"})},
         {{activityEntry("a1"), activityEntry("a2"), activityEntry("a3")}, 4, 1}},
        {"pages only", {}, {page("p1", {"t"})}, {{pageEntry("p1")}, 0, 1}},
        {"an id listed twice counts twice",
         {activity("a1", {"t", "t"})},
         {},
         {{activityEntry("a1"), activityEntry("a1")}, 2, 0}},
        {"unknown icon names fall back to the defaults",
         {activity("a1", {"t"}, "no-such-icon")},
         {page("p1", {"t"}, "99999999")},
         {{activityEntry("a1"), pageEntry("p1")}, 1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto summaries = buildTagLinkSummaries(c.activities, c.pages);
        // Checked first because value() returns a default-constructed summary for a missing key,
        // which would hide the real cause of a mismatch.
        ASSERT_TRUE(summaries.contains("t"));
        EXPECT_EQ(summaries.value("t"), c.expected);
    }
}

TEST(TagLinkSummariesTest, KnownIconsAndUnlistedTags) {
    // p2 has no tags and so adds nothing; "t" and "gone" are the two keys expected below.
    const auto summaries = buildTagLinkSummaries({activity("a1", {"t"}, "description")},
                                                 {page("p1", {"gone"}, "alarm"), page("p2", {})});
    EXPECT_EQ(summaries.value("t").entries.first().icon, IconNames::iconFromName(QString("description")));
    EXPECT_EQ(summaries.value("gone").entries.first().icon, IconNames::iconFromName(QString("alarm")));
    // A tag nothing lists has no summary at all.
    EXPECT_EQ(summaries.size(), 2);
    EXPECT_FALSE(summaries.contains("other"));
}
