/*
 * Exercises the row operations on a database block, which return a changed copy and leave the
 * given block alone. Operations that can be refused or have no effect return an optional outcome
 * that is empty in those cases, while addRow and setTitle return a change directly. A change
 * carries the new block and a flag that is set for adding, moving and dropping rows and clear for
 * edits to titles and cells. The table-driven tests can share source blocks between cases because
 * a call leaves its input unchanged.
 */
#include "features/knowledge_base/domain/database/database_row_operations.h"

#include "features/knowledge_base/domain/database/db_block_fixture.h"

#include <gtest/gtest.h>

using namespace db_test;
namespace rowOps = DatabaseRowOperations;

namespace {

const QStringList kAbcd{"A", "B", "C", "D"};

TEST(DatabaseRowOperationsTest, ReorderAndMoveOntoFollowTheGapRules) {
    struct Case {
        const char *name;
        std::function<DbOutcome(const DatabaseBlock &)> op;
        const char *expected; // empty: nothing emitted
    };
    // Gaps are numbered in the list before the move, from 0 ahead of A to 4 after D. With A taken
    // out, gap 2 becomes index 1, which gives B A C D. Gaps 1 and 2 both border B, so moving B
    // there changes nothing. moveRowOnto instead lands the row at the target's old index: A onto C
    // ends at index 2, D onto B at index 1.
    const Case cases[] = {
        {"reorder A to 2", [](auto &b) { return rowOps::reorderRow(b, "A", 2); }, "B A C D"},
        {"reorder A to end", [](auto &b) { return rowOps::reorderRow(b, "A", 4); }, "B C D A"},
        {"reorder D to start", [](auto &b) { return rowOps::reorderRow(b, "D", 0); }, "D A B C"},
        {"reorder B to its own gap", [](auto &b) { return rowOps::reorderRow(b, "B", 1); }, ""},
        {"reorder B to the gap after it", [](auto &b) { return rowOps::reorderRow(b, "B", 2); }, ""},
        {"reorder unknown row", [](auto &b) { return rowOps::reorderRow(b, "X", 0); }, ""},
        {"reorder past the end clamps", [](auto &b) { return rowOps::reorderRow(b, "A", 40); }, "B C D A"},
        {"A onto C", [](auto &b) { return rowOps::moveRowOnto(b, "A", "C"); }, "B C A D"},
        {"D onto B", [](auto &b) { return rowOps::moveRowOnto(b, "D", "B"); }, "A D B C"},
        {"C onto A", [](auto &b) { return rowOps::moveRowOnto(b, "C", "A"); }, "C A B D"},
        {"onto itself", [](auto &b) { return rowOps::moveRowOnto(b, "B", "B"); }, ""},
        {"onto an unknown row", [](auto &b) { return rowOps::moveRowOnto(b, "A", "X"); }, ""},
        {"an unknown row onto", [](auto &b) { return rowOps::moveRowOnto(b, "X", "A"); }, ""},
    };
    const auto source = block(rows(kAbcd));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = c.op(*source);
        if (QString(c.expected).isEmpty()) {
            EXPECT_FALSE(outcome);
            continue;
        }
        ASSERT_TRUE(outcome);
        EXPECT_EQ(order(*outcome->block), c.expected);
        EXPECT_TRUE(outcome->isStructural);
        EXPECT_EQ(outcome->block->id(), source->id());
    }
    EXPECT_EQ(order(*source), "A B C D") << "operations copy, never change the given block";
}

TEST(DatabaseRowOperationsTest, AddRowPlacesAndFillsTheNewRow) {
    const DbColumn date(QStringLiteral("When"), {.id = QStringLiteral("when"), .type = DbPropertyType::date});
    const auto status = select(QStringLiteral("status"), {"todo", "done"});
    const auto withColumns = block(rows(kAbcd), {DbColumn("Name", {.id = "title"}), date, status});
    const auto plain = block(rows(kAbcd));

    struct Case {
        const char *name;
        DatabaseBlockPtr source;
        DbNewRow request;
        int expectedIndex;
        Json expectedValues;
    };
    const QDateTime afternoon(QDate(2026, 12, 16), QTime(14, 45));
    // The source has four rows, so index 4 is the end: at 9 clamps to 4, at -3 clamps to 0, and a
    // request without at appends. A date needs a column of date type and a group needs an option,
    // otherwise no key is written.
    const Case cases[] = {
        {"append", plain, {}, 4, Json::object()},
        {"at past the end appends", plain, {.at = 9}, 4, Json::object()},
        {"negative at goes first", plain, {.at = -3}, 0, Json::object()},
        {"insert below the second", plain, {.at = 2}, 2, Json::object()},
        {"date into the first date column",
         withColumns,
         {.date = afternoon},
         4,
         values({{"when", "2026-12-16T14:45:00.000"}})},
        {"date without a date column is ignored", plain, {.date = afternoon}, 4, Json::object()},
        {"group and option",
         withColumns,
         {.groupColumnId = "status", .optionId = "done"},
         4,
         values({{"status", "done"}})},
        {"group without option stores nothing", withColumns, {.groupColumnId = "status"}, 4, Json::object()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const DbChange change = rowOps::addRow(*c.source, c.request);
        EXPECT_TRUE(change.isStructural);
        ASSERT_EQ(change.block->rows().size(), 5);
        const DbRow &added = change.block->rows()[c.expectedIndex];
        // The new row gets an id that none of the existing rows uses.
        EXPECT_FALSE(kAbcd.contains(added.id()));
        EXPECT_TRUE(added.cachedTitle().isEmpty());
        EXPECT_EQ(added.values(), c.expectedValues);
    }
    // A row backed by a page stores the page id and starts with no cached title.
    const DbChange backed = rowOps::addRow(*plain, {.pageId = QStringLiteral("page-1")});
    EXPECT_EQ(backed.block->rows().last().pageId(), QStringLiteral("page-1"));
    EXPECT_TRUE(backed.block->rows().last().cachedTitle().isEmpty());
}

TEST(DatabaseRowOperationsTest, EditsAreNonStructuralAndClearingRemovesTheKey) {
    // Cells are addressed by column position, where 1 is p and 2 is m, while the row keeps its
    // values under the column ids.
    const auto source = block({row("A", std::nullopt, values({{"p", "x"}, {"m", Json::array({"o1"})}}))},
                              {DbColumn("Name", {.id = "title"}), DbColumn("P", {.id = "p"}),
                               DbColumn("M", {.id = "m", .type = DbPropertyType::multiSelect})});

    const auto titled = rowOps::setRowTitle(*source, 0, QStringLiteral("Plan"));
    ASSERT_TRUE(titled);
    EXPECT_FALSE(titled->isStructural);
    EXPECT_EQ(titled->block->rows()[0].cachedTitle(), QStringLiteral("Plan"));

    // Passing nullopt removes the key rather than storing a null under it.
    const auto cleared = rowOps::setCellValue(*source, 0, 1, std::nullopt);
    ASSERT_TRUE(cleared);
    EXPECT_FALSE(cleared->isStructural);
    EXPECT_EQ(cleared->block->rows()[0].values(), values({{"m", Json::array({"o1"})}}));

    // An empty array counts as clearing too, so m disappears. The call starts from source again,
    // so p is still present although the previous call cleared it in its own copy.
    const auto emptied = rowOps::setCellValue(*source, 0, 2, Json::array());
    ASSERT_TRUE(emptied);
    EXPECT_EQ(emptied->block->rows()[0].values(), values({{"p", "x"}}));

    EXPECT_FALSE(rowOps::setCellValue(*source, 1, 0, Json("x"))) << "a row index past the end";
    EXPECT_FALSE(rowOps::setCellValue(*source, 0, 3, Json("x"))) << "a column index past the end";
    EXPECT_FALSE(rowOps::deleteRow(*source, -1));
    EXPECT_FALSE(rowOps::setTitle(*source, "T").isStructural);
}

TEST(DatabaseRowOperationsTest, AnEditCopiesOnlyItsRowAndLeavesTheSourceAsItWas) {
    const auto source = block({row("A", std::nullopt, values({{"p", "x"}})), row("B"), row("C")},
                              {DbColumn("Name", {.id = "title"}), DbColumn("P", {.id = "p"})});
    const auto edited = rowOps::setCellValue(*source, 0, 1, Json("y"));
    ASSERT_TRUE(edited);
    const auto &before = source->rows();
    const auto &after = edited->block->rows();
    // Row A alone is replaced; B and C carry over as the same versions, so comparing versions is
    // enough to find the edited row.
    EXPECT_FALSE(after[0].isSameVersionAs(before[0]));
    EXPECT_TRUE(after[1].isSameVersionAs(before[1]));
    EXPECT_TRUE(after[2].isSameVersionAs(before[2]));
    EXPECT_EQ(before[0].values(), values({{"p", "x"}})) << "the previous block is an undo step";
    EXPECT_EQ(after[0].values(), values({{"p", "y"}}));
    EXPECT_FALSE(after[0].isSameVersionAs(after[0].copyWith({})))
        << "a rebuilt row is a new version even with equal content";
}

TEST(DatabaseRowOperationsTest, DropRowsKeepsTheOrderOfTheRest) {
    const auto source = block(rows(kAbcd));
    const auto dropped = rowOps::dropRows(*source, {"B", "D"});
    ASSERT_TRUE(dropped);
    EXPECT_EQ(order(*dropped->block), "A C");
    EXPECT_TRUE(dropped->isStructural);
    // Unknown ids and an empty list drop nothing, which is reported as an empty outcome rather
    // than an unchanged copy.
    EXPECT_FALSE(rowOps::dropRows(*source, {"X"}));
    EXPECT_FALSE(rowOps::dropRows(*source, {}));
}

} // namespace
