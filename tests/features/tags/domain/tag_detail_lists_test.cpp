/*
 * Feeds TagDetailLists::derive one small set of activities, series exceptions and pages, and
 * checks each list it returns for the tag "t". Every record differs from its neighbours in one
 * respect, so a filter that is dropped shows up as an extra or missing entry.
 */
#include "features/tags/domain/tag_detail_lists.h"

#include "support/activity_builder.h"
#include "support/activity_exception_builder.h"

#include <gtest/gtest.h>

TEST(TagDetailListsTest, TakesTheTagsRecordsInOrderAndOnlyTheirOwnOccurrenceChanges) {
    const Activity tagged = anActivity().id("run").build().copyWith({.tagIds = QStringList{"t", "x"}});
    const Activity other = anActivity().id("read").build().copyWith({.tagIds = QStringList{"x"}});
    const Activity second = anActivity().id("swim").build().copyWith({.tagIds = QStringList{"t"}});
    // Exceptions are matched through their series: "run" carries "t", so e1 belongs to the result,
    // while "read" carries only "x", so e2 does not.
    const ActivityException ownChange = anException().id("e1").forSeries("run").build();
    const ActivityException foreignChange = anException().id("e2").forSeries("read").build();
    const auto page = [](const QString &id, QStringList tags, bool favorite, bool hidden = false) {
        return KnowledgeItem({.id = id,
                              .title = id,
                              .tagIds = std::move(tags),
                              .createdAt = QDateTime(QDate(2026, 1, 1), QTime()),
                              .isFavorite = favorite,
                              .hideFromGraph = hidden});
    };
    // p2 is a favourite without the tag and p4 has the tag but is hidden from the graph; p3 lists
    // "t" second, so the position of a tag must not matter.
    const QList<KnowledgeItem> pages{page("p1", {"t"}, false), page("p2", {"x"}, true),
                                     page("p3", {"x", "t"}, true), page("p4", {"t"}, false, true)};

    const TagDetailLists lists =
        TagDetailLists::derive("t", {tagged, other, second}, {foreignChange, ownChange}, pages);
    EXPECT_EQ(lists.activities, (QList<Activity>{tagged, second}));
    EXPECT_EQ(lists.exceptions, QList<ActivityException>{ownChange});
    // The hidden page p4 still belongs in the plain list; hiding affects graphPages alone.
    EXPECT_EQ(lists.pages, (QList<KnowledgeItem>{pages[0], pages[2], pages[3]}));
    EXPECT_EQ(lists.favorites, QList<KnowledgeItem>{pages[2]});
    EXPECT_EQ(lists.graphPages, (QList<KnowledgeItem>{pages[0], pages[2]})) << "a page left out of the graph";

    // e1 must drop out here too, although its series is in the input, because that series does not
    // carry the tag asked for.
    EXPECT_EQ(TagDetailLists::derive("none", {tagged}, {ownChange}, pages), TagDetailLists{});
}
