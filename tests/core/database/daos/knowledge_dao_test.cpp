/*
 * Checks that knowledge items survive storage unchanged, that a put replaces the whole row, and
 * that large content is neither kept in memory after a write nor returned by a read that does
 * without it. The fullPage() record fills many optional fields, so the tests can store it and then
 * see which values a later write or a narrower read drops. SQLite's own memory counter and RawFile
 * give views that do not pass through the DAO.
 */
#include "core/database/daos/knowledge_dao.h"
#include "core/database/database_test_support.h"

#include <sqlite3.h>

using namespace database_test;

namespace {

// The content mixes a JSON escape, kept as a backslash sequence, with characters outside ASCII.
// Parsing and rewriting it as JSON could change the escape, so equality shows that it is treated
// as plain text.
KnowledgeItemModel fullPage() {
    return KnowledgeItemModel{.id = "p",
                              .title = "Page",
                              .content = "{\"blocks\":[{\"text\":\"\\u00e9 – ✓\"}]}",
                              .tags = {"legacy"},
                              .categoryId = "c",
                              .createdAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0)),
                              .updatedAt = QDateTime(QDate(2026, 3, 2), QTime(9, 0)),
                              .iconName = "book",
                              .sortOrder = -3,
                              .tagIds = {"t1"},
                              .isFavorite = true,
                              .version = 2,
                              .parentId = "parent"};
}

} // namespace

class KnowledgeDaoTest : public DatabaseTest {
protected:
    KnowledgeDao &dao() { return database().knowledgeDao(); }
};

TEST_F(KnowledgeDaoTest, ARowWithOnlyTheRequiredColumnsTakesTheDefaults) {
    // The read comes first so that the file and its tables exist when RawFile inserts.
    ASSERT_TRUE(await(dao().getAll()));
    ASSERT_TRUE(RawFile(filePath())
                    .execute("INSERT INTO knowledge_items (id, title, content, created_at) VALUES "
                             "('r', 'Raw', '', '2026-03-01T00:00:00.000')"));
    // One string checks six defaults: two empty lists and four zeros. In SQL a NULL joined with ||
    // makes the whole result NULL, so a column without a default would fail it too.
    EXPECT_EQ(RawFile(filePath())
                  .column("SELECT tags || tag_ids || is_favorite || is_full_width || hide_from_graph "
                          "|| is_deleted FROM knowledge_items"),
              QStringList({"[][]0000"}));
    const auto row = await(dao().getById(QStringLiteral("r")));
    ASSERT_TRUE(row && *row);
    EXPECT_TRUE((*row)->content.isEmpty());
    EXPECT_FALSE((*row)->categoryId || (*row)->iconName || (*row)->parentId || (*row)->sortOrder ||
                 (*row)->updatedAt || (*row)->version);
}

TEST_F(KnowledgeDaoTest, APutReplacesEveryColumnAndKeepsTheContentByteForByte) {
    ASSERT_TRUE(await(dao().put(fullPage())));
    auto row = await(dao().getById(QStringLiteral("p")));
    ASSERT_TRUE(row && *row);
    EXPECT_EQ((*row)->content, fullPage().content);
    EXPECT_EQ((*row)->sortOrder, -3);
    EXPECT_EQ((*row)->tags, QStringList({"legacy"}));

    Recorder<DbWriteEvent> announced(database().writeNotifier().events());
    // Only the id and the creation time match the stored page; every optional value left out here
    // has to vanish from the row.
    const KnowledgeItemModel bare{
        .id = "p", .title = "Bare", .content = "", .createdAt = fullPage().createdAt};
    ASSERT_TRUE(await(dao().put(bare)));
    row = await(dao().getById(QStringLiteral("p")));
    EXPECT_FALSE((*row)->categoryId || (*row)->iconName || (*row)->parentId || (*row)->sortOrder ||
                 (*row)->updatedAt || (*row)->version);
    EXPECT_TRUE((*row)->tags.isEmpty());
    EXPECT_EQ(RawFile(filePath()).column("SELECT count(*) FROM knowledge_items"), QStringList({"1"}));
    ASSERT_TRUE(announced.waitForValues(1));
    EXPECT_EQ(announced.values[0], (DbWriteEvent{"knowledge", "p", std::nullopt}));

    // An empty list is a successful write that announces nothing, so the count stays at the one
    // event of the put above.
    ASSERT_TRUE(await(dao().putAll({})));
    settle(database());
    EXPECT_EQ(announced.values.size(), 1u);
}

// A write hands a page's text to SQLite without leaving a copy behind: the statement, kept for the
// next write, holds none of the megabytes it bound.
TEST_F(KnowledgeDaoTest, AWrittenPageLeavesNoCopyOfItsTextWithTheStore) {
    // A small write first gets the statement prepared and the caches under way, so the baseline
    // does not charge those one-time costs to the large write.
    ASSERT_TRUE(await(dao().put(fullPage())));
    settle(database());
    const sqlite3_int64 before = sqlite3_memory_used();
    KnowledgeItemModel album = fullPage();
    // 8 << 20 is 8388608 letters, 8 MiB as UTF-8 and twice that as UTF-16. A copy left behind in
    // either form would exceed the 4 MiB allowed below.
    album.content = QString(8 << 20, u'A');
    ASSERT_TRUE(await(dao().put(album)));
    settle(database());
    // SQLite's own page cache takes at most 2 MiB of what passed through it.
    EXPECT_LT(sqlite3_memory_used() - before, 4 << 20);
}

// A row read for a write that brings its own content leaves the stored content unread.
TEST_F(KnowledgeDaoTest, ARowCanBeReadWithoutItsContent) {
    ASSERT_TRUE(await(dao().put(fullPage())));
    const auto row = await(dao().getByIdWithoutContent(QStringLiteral("p")));
    ASSERT_TRUE(row && *row);
    KnowledgeItemModel expected = fullPage();
    // Only the content may differ from the stored page, so the comparison also catches any other
    // field the shorter read leaves out.
    expected.content.clear();
    EXPECT_EQ((*row)->toEntity(), expected.toEntity());
    // The outer dereference assumes the query succeeded; a missing id is an empty optional, not an
    // error.
    EXPECT_FALSE(*await(dao().getByIdWithoutContent(QStringLiteral("missing"))));
}
