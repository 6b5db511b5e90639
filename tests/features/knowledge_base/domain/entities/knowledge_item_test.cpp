/*
 * Checks a knowledge page as a value: what it reports when few fields are given, what makes two
 * pages differ and what a partial copy changes. The sample page has most of its fields set, so a
 * copy that loses one has something to show. Expected pages are made by taking the sample's
 * fields, changing some and building a new page from them.
 */
#include "features/knowledge_base/domain/entities/knowledge_item.h"

#include <gtest/gtest.h>

namespace {

KnowledgeItem page() {
    return KnowledgeItem({.id = "k1",
                          .title = "Notes",
                          .content = "[]",
                          .parentId = "p1",
                          .iconName = "book",
                          .tagIds = {"t1"},
                          .createdAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0)),
                          .sortOrder = 2,
                          .isFullWidth = true,
                          .version = 1});
}

} // namespace

TEST(KnowledgeItemTest, DefaultsAreEmptyAndFalse) {
    const KnowledgeItem item(
        {.id = "k", .title = "t", .content = "", .createdAt = QDateTime::currentDateTime()});
    EXPECT_TRUE(item.tags().isEmpty());
    EXPECT_TRUE(item.tagIds().isEmpty());
    EXPECT_FALSE(item.isFavorite() || item.isFullWidth() || item.hideFromGraph());
    EXPECT_FALSE(item.parentId() || item.categoryId() || item.iconName() || item.updatedAt() ||
                 item.sortOrder() || item.version());
}

TEST(KnowledgeItemTest, ParentAloneMakesItemsDifferent) {
    auto other = page().fields();
    other.parentId = "p2";
    EXPECT_NE(page(), KnowledgeItem(other));
    // Going back to the first parent shows that nothing else made the pages differ. Equal pages
    // must also hash alike, or hashed containers would miss them.
    other.parentId = "p1";
    EXPECT_EQ(page(), KnowledgeItem(other));
    EXPECT_EQ(qHash(page()), qHash(KnowledgeItem(other)));
}

TEST(KnowledgeItemTest, CopyChangesOnlyNamedFieldsAndKeepsTheRest) {
    const QDateTime later(QDate(2026, 3, 2), QTime(9, 0));
    // Zero is an order like any other, so the copy must take it over the sample's 2 and not read
    // it as a field left out.
    const KnowledgeItem copy =
        page().copyWith({.title = "Ideas", .sortOrder = 0, .isFavorite = true, .updatedAt = later});
    auto expected = page().fields();
    expected.title = "Ideas";
    expected.sortOrder = 0;
    expected.isFavorite = true;
    expected.updatedAt = later;
    EXPECT_EQ(copy, KnowledgeItem(expected));
    EXPECT_EQ(page().copyWith({}), page());
}
