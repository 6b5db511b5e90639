/*
 * Checks the free functions that turn knowledge states and page lists into what the knowledge base
 * page shows: its lists, the order after a drop, a card's tag and the text of a failure. None of
 * it needs a widget, a store or an event loop; each test builds values, calls one function and
 * compares the result. The helpers stamp fixed dates, so two values built from the same arguments
 * compare equal. Cases that differ only in data stand in tables, and a trace names the row that
 * failed.
 */
#include "features/knowledge_base/presentation/pages/knowledge_page_lists.h"

#include "core/l10n/app_localizations.h"

#include <gtest/gtest.h>

namespace {

// The id, title and creation time are written over whatever the caller passed, so a test names
// only the fields it is about.
KnowledgeItem aPage(const QString &id, KnowledgeItem::Fields fields = {.id = {}}) {
    fields.id = id;
    fields.title = "Page " + id;
    fields.createdAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0));
    return KnowledgeItem(fields);
}

QStringList idsOf(const QList<KnowledgeItem> &items) {
    QStringList ids;
    for (const KnowledgeItem &item : items)
        ids << item.id();
    return ids;
}

// The fixed colour and date let a tag built in an expectation equal the one built for the list.
Tag aTag(const QString &id) {
    return Tag({.id = id,
                .name = "Tag " + id,
                .color = 0xFF2266AA,
                .createdAt = QDateTime(QDate(2026, 3, 1), QTime())});
}

} // namespace

TEST(KnowledgePageListsTest, GridHoldsTopLevelPagesAndGraphAndFavouritesTakeChildrenToo) {
    // The parent of emptyParent is given but empty, which still counts as top level. hiddenChild
    // has a parent, no star and is left out of the graph, so it must appear in none of the three
    // lists.
    const QList<KnowledgeItem> pages{
        aPage("root", {.isFavorite = true}),
        aPage("child", {.parentId = QString("root"), .isFavorite = true}),
        aPage("emptyParent", {.parentId = QString()}),
        aPage("hidden", {.hideFromGraph = true}),
        aPage("hiddenChild", {.parentId = QString("root"), .hideFromGraph = true}),
    };
    // The state carries a failure as well as pages; the lists must be filled all the same.
    const auto lists = KnowledgePageLists::of(KnowledgeLoaded::of(pages, "knowledge.db.notFound"));
    EXPECT_EQ(idsOf(lists.rootItems), (QStringList{"root", "emptyParent", "hidden"}));
    EXPECT_EQ(idsOf(lists.favoriteItems), (QStringList{"root", "child"}));
    EXPECT_EQ(idsOf(lists.graphItems), (QStringList{"root", "child", "emptyParent"}));

    // States that hold no pages must give the same value as lists never filled.
    for (const KnowledgeState &notLoaded :
         {KnowledgeState(KnowledgeInitial{}), KnowledgeState(KnowledgeLoading{}),
          KnowledgeState(KnowledgeError{"knowledge.db.loadFailed"})})
        EXPECT_EQ(KnowledgePageLists::of(notLoaded), KnowledgePageLists{});
}

TEST(KnowledgePageListsTest, DroppedPageTakesTheTargetsPlaceAmongAllPages) {
    const QList<KnowledgeItem> pages{aPage("A"), aPage("B"), aPage("C"), aPage("D")};
    struct Case {
        QString dragged;
        QString target;
        std::optional<QStringList> expected;
    };
    // The dragged page lands on the index the target had before the move. A on C: C is at 2,
    // taking A out leaves B, C, D, and inserting at 2 gives B, C, A, D. A page dropped on itself,
    // or an unknown id on either side, gives no new order.
    const Case cases[] = {
        {"A", "C", QStringList{"B", "C", "A", "D"}},
        {"D", "B", QStringList{"A", "D", "B", "C"}},
        {"A", "B", QStringList{"B", "A", "C", "D"}},
        {"D", "A", QStringList{"D", "A", "B", "C"}},
        {"B", "B", std::nullopt},
        {"X", "B", std::nullopt},
        {"B", "X", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.dragged + " on " + c.target).toStdString());
        const auto reordered = reorderedKnowledgeItems(pages, c.dragged, c.target);
        // Once both sides agree on having a value, a filled result means the expected one can be
        // dereferenced too.
        ASSERT_EQ(reordered.has_value(), c.expected.has_value());
        if (reordered) {
            EXPECT_EQ(idsOf(*reordered), *c.expected);
        }
    }
}

TEST(KnowledgePageListsTest, CardShowsTheFirstTagOnlyWhenTheTagsKnowIt) {
    const QList<Tag> tags{aTag("t1"), aTag("t2")};
    EXPECT_EQ(cardTag(aPage("p", {.tagIds = {"t2", "t1"}}), tags), aTag("t2"));
    // The first id is unknown and the second is known: the card shows no tag rather than falling
    // back to t1.
    EXPECT_EQ(cardTag(aPage("p", {.tagIds = {"gone", "t1"}}), tags), std::nullopt);
    EXPECT_EQ(cardTag(aPage("p"), tags), std::nullopt);
}

TEST(KnowledgePageListsTest, EachFailureIsShownOnceInThePagesLanguage) {
    const auto english = lookupAppLocalizations(u"en");
    const auto russian = lookupAppLocalizations(u"ru");
    const KnowledgeLoaded clean = KnowledgeLoaded::of({aPage("a")});
    const KnowledgeLoaded failed = KnowledgeLoaded::of({aPage("a")}, "knowledge.db.updateFailed");
    struct Case {
        const char *name;
        KnowledgeState previous;
        KnowledgeState current;
        std::optional<QString> english;
        std::optional<QString> russian;
    };
    // A failure is shown when it differs from the one the previous state carried, so a list that
    // changes under the same failure stays silent. A text that is no message key, such as the one
    // about the title, comes out unchanged in both languages.
    const Case cases[] = {
        {"new failure while loaded", clean, failed, "Failed to update entry", "Не удалось обновить запись"},
        {"failure after loading", KnowledgeLoading{}, failed, "Failed to update entry",
         "Не удалось обновить запись"},
        {"same failure still carried", failed,
         KnowledgeLoaded::of({aPage("a"), aPage("b")}, "knowledge.db.updateFailed"), std::nullopt,
         std::nullopt},
        {"another failure", failed, KnowledgeLoaded::of({aPage("a")}, "Title cannot be empty"),
         "Title cannot be empty", "Title cannot be empty"},
        {"list without failure", failed, clean, std::nullopt, std::nullopt},
        {"error state", KnowledgeLoading{}, KnowledgeError{"knowledge.db.loadFailed"},
         "Failed to load entries", "Не удалось загрузить записи"},
        {"loading", KnowledgeInitial{}, KnowledgeLoading{}, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(knowledgeFailureToShow(c.previous, c.current, *english), c.english);
        EXPECT_EQ(knowledgeFailureToShow(c.previous, c.current, *russian), c.russian);
    }
}
