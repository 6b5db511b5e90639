/*
 * Exercises the edits on a database block's schema: columns, views, layouts, board groups and card
 * moves between groups. Each test builds a source block, calls one operation and inspects the new
 * block carried by the returned change. Operations that can refuse, such as deleting the last
 * view, give a result tested for truth before it is read, while adding or renaming a view hands
 * back a change directly. The source is reused from one call to the next, so expectations start
 * from the original block unless a previous result is passed on explicitly.
 */
#include "features/knowledge_base/domain/database/database_schema_operations.h"

#include "features/knowledge_base/domain/database/db_block_fixture.h"

#include <gtest/gtest.h>

#include <limits>

using namespace db_test;
namespace schemaOps = DatabaseSchemaOperations;

namespace {

// Names given to operations that create columns or options. Expected literals below, such as
// "Property", "Date", "Status" and "New column", are what those operations yield with these
// defaults.
const DbDefaultNames kNames;

// Joins names in column order, so one string comparison checks both which columns exist and where
// they stand.
QString columnNames(const DatabaseBlock &block) {
    QStringList names;
    for (const auto &column : block.columns())
        names.append(column.name());
    return names.join(u',');
}

QString viewIds(const DatabaseBlock &block) {
    QStringList ids;
    for (const auto &view : block.views())
        ids.append(view.id());
    return ids.join(u' ');
}

TEST(DatabaseSchemaOperationsTest, ColumnEdgeCases) {
    // P's width of 700 and Q's of 30 lie outside the drawn range of 80 to 600 on purpose. Name is
    // given no width and falls back to 180, which the resize cases for column 0 build on.
    const auto source = block({row("A", std::nullopt, values({{"p", "x"}, {"q", 2}})), row("B")},
                              {DbColumn("Name", {.id = "title"}), DbColumn("P", {.id = "p", .width = 700}),
                               DbColumn("Q", {.id = "q", .width = 30})});

    EXPECT_FALSE(schemaOps::deleteColumn(*source, 0)) << "the title column stays";
    const auto deleted = schemaOps::deleteColumn(*source, 1);
    ASSERT_TRUE(deleted);
    EXPECT_EQ(columnNames(*deleted->block), "Name,Q");
    // Deleting a column must also strip its key from the rows: A held p and q, and only q may
    // survive, or values would linger for a column that is gone.
    EXPECT_EQ(deleted->block->rows()[0].values(), values({{"q", 2}}));

    struct Resize {
        const char *name;
        int column;
        double delta;
        double expected;
    };
    // The stored width is brought into 80 to 600 first, then the delta is added and the sum is
    // bounded again. For P, 700 becomes 600 and a delta of -20 gives 580; adding to the raw 700
    // would give 680 and snap back to 600, so the column would not follow the drag.
    const Resize resizes[] = {
        {"too wide a stored width snaps in at delta 0", 1, 0, 600},
        {"too narrow a stored width snaps in at delta 0", 2, 0, 80},
        {"narrower than 80 stops there", 0, -500, 80},
        {"wider than 600 stops there", 0, 1000, 600},
        {"within bounds", 0, 15.5, 195.5},
        {"too wide a stored width moves from what is drawn", 1, -20, 580},
    };
    for (const auto &r : resizes) {
        SCOPED_TRACE(r.name);
        // Each case resizes the untouched source, so deltas do not add up from one case to the
        // next.
        const auto resized = schemaOps::resizeColumn(*source, r.column, r.delta);
        ASSERT_TRUE(resized);
        EXPECT_FALSE(resized->isStructural);
        EXPECT_DOUBLE_EQ(resized->block->columns()[r.column].width(), r.expected);
    }

    // The new column goes last, and the result carries it beside the change so a caller can learn
    // its id without searching the block.
    const auto added = schemaOps::addColumn(*source, kNames);
    EXPECT_EQ(added.change.block->columns().last().id(), added.column.id());
    EXPECT_EQ(added.column.name(), QStringLiteral("Property"));
    EXPECT_EQ(added.column.type(), DbPropertyType::text);
    EXPECT_DOUBLE_EQ(added.column.width(), 180);
}

TEST(DatabaseSchemaOperationsTest, DrawnWidthsNeverBreakTheGeometry) {
    // NaN compares false with everything, so a bound written as simple comparisons may let it
    // through. Both expectations below fail for NaN too, which makes them a real check for that
    // input.
    for (const double stored : {-40.0, 0.0, 1e12, std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity()}) {
        const double drawn = schemaOps::drawnWidth(stored);
        EXPECT_GE(drawn, 80);
        EXPECT_LE(drawn, 600);
    }
    EXPECT_DOUBLE_EQ(schemaOps::drawnWidth(240), 240);
}

TEST(DatabaseSchemaOperationsTest, ViewEdgeCases) {
    const DbView table(DbViewType::table, QStringLiteral("t"));
    const DbView gallery(DbViewType::gallery, QStringLiteral("g"), QStringLiteral("Cards"), false);
    // The active view is the second one, so deleting it and deleting the other view exercise
    // different paths.
    const auto source = block(rows({"A"}), {}, {table, gallery}, QStringLiteral("g"));

    // The copy is appended last and becomes active. It keeps type and name but not the preview
    // flag: the gallery is built with false and its copy reports true.
    const auto duplicated = schemaOps::duplicateView(*source, "g");
    ASSERT_TRUE(duplicated);
    const DbView &copy = duplicated->block->views().last();
    EXPECT_EQ(copy.type(), DbViewType::gallery);
    EXPECT_EQ(copy.name(), QStringLiteral("Cards"));
    EXPECT_TRUE(copy.showCardPreview()) << "a duplicate always shows card content";
    EXPECT_EQ(duplicated->block->activeViewId(), copy.id());
    EXPECT_FALSE(schemaOps::duplicateView(*source, "nope"));

    // Deleting the active view has to hand activity to a view that remains, otherwise the block
    // would point at an id it no longer holds. Deleting another view leaves the active id alone.
    const auto deletedActive = schemaOps::deleteView(*source, "g");
    ASSERT_TRUE(deletedActive);
    EXPECT_EQ(deletedActive->block->activeViewId(), QStringLiteral("t"));
    const auto deletedOther = schemaOps::deleteView(*source, "t");
    ASSERT_TRUE(deletedOther);
    EXPECT_EQ(deletedOther->block->activeViewId(), QStringLiteral("g"));
    // Runs on the result of the previous deletion, where "g" is the only view left.
    EXPECT_FALSE(schemaOps::deleteView(*deletedOther->block, "g")) << "the last view stays";

    // Selecting the view that is already active yields no change at all.
    EXPECT_FALSE(schemaOps::selectView(*source, "g"));
    EXPECT_EQ(schemaOps::selectView(*source, "t")->block->activeViewId(), QStringLiteral("t"));

    // The name is stored as typed, with its surrounding spaces; no trimming happens at this level.
    const auto renamed = schemaOps::renameView(*source, "t", QStringLiteral("  Mine "));
    EXPECT_EQ(renamed.block->views()[0].name(), QStringLiteral("  Mine "));
    const auto renamedNothing = schemaOps::renameView(*source, "nope", QStringLiteral("x"));
    EXPECT_EQ(viewIds(*renamedNothing.block), "t g") << "an unknown id still emits, unchanged";
}

TEST(DatabaseSchemaOperationsTest, LayoutsAddTheColumnTheyGroupBy) {
    const auto plain = block(rows({"A"}));
    const auto withDate = block(
        rows({"A"}), {DbColumn("Name", {.id = "title"}), DbColumn("Due", {.type = DbPropertyType::date})});
    // A select column with no options still counts as one to group by, so a board must not add a
    // second.
    const auto emptySelect = block(rows({"A"}), {DbColumn("Name", {.id = "title"}), select("s", {})});

    struct Case {
        const char *name;
        DatabaseBlockPtr source;
        DbViewType type;
        const char *expectedColumns;
    };
    // Timeline needs a date column and board a select column; one is appended only when the source
    // has none of that type. Gallery needs neither.
    const Case cases[] = {
        {"timeline adds Date", plain, DbViewType::timeline, "Name,Date"},
        {"timeline keeps an existing date column", withDate, DbViewType::timeline, "Name,Due"},
        {"board adds Status", plain, DbViewType::board, "Name,Status"},
        {"board accepts a select column without options", emptySelect, DbViewType::board, "Name,s"},
        {"gallery adds nothing", plain, DbViewType::gallery, "Name"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto added = schemaOps::addView(*c.source, c.type, kNames);
        EXPECT_EQ(columnNames(*added.block), c.expectedColumns);
        // The sources hold just a table view, so a match here also proves that the added view
        // became the active one.
        EXPECT_EQ(added.block->activeView().type(), c.type);
        // "v1" is the id the fixture gives its default view. Changing the type in place must add
        // the same column as adding a view does.
        const auto changed = schemaOps::changeViewType(*c.source, "v1", c.type, kNames);
        EXPECT_EQ(columnNames(*changed.block), c.expectedColumns);
    }
    // Copies the column out, because the change that holds the block is a temporary and ends with
    // this statement.
    const auto board = schemaOps::addView(*plain, DbViewType::board, kNames).block->columns().last();
    ASSERT_EQ(board.options().size(), 3);
    EXPECT_EQ(board.options()[0].label(), QStringLiteral("To do"));
    EXPECT_EQ(board.options()[2].colorIndex(), 2);
}

TEST(DatabaseSchemaOperationsTest, BoardGroups) {
    const auto plain = block(rows({"A"}));
    // Without a select column the first call creates Status holding just the new group, not the
    // three options a new board view brings. The second call finds that column and appends to it,
    // hence two options with color indexes 0 and 1.
    const auto once = schemaOps::addBoardColumn(*plain, kNames);
    const auto twice = schemaOps::addBoardColumn(*once.block, kNames);
    const DbColumn status = twice.block->columns().last();
    EXPECT_EQ(status.name(), QStringLiteral("Status"));
    ASSERT_EQ(status.options().size(), 2);
    EXPECT_EQ(status.options()[0].label(), QStringLiteral("New column"));
    EXPECT_EQ(status.options()[0].colorIndex(), 0);
    EXPECT_EQ(status.options()[1].colorIndex(), 1);

    // With no select column there are no groups, so renaming and deleting both refuse.
    EXPECT_FALSE(schemaOps::renameBoardColumn(*plain, "x", "y"));
    EXPECT_FALSE(schemaOps::deleteBoardColumn(*plain, "x"));

    const auto grouped = block({row("A", std::nullopt, values({{"s", "todo"}, {"n", 1}})),
                                row("B", std::nullopt, values({{"s", "done"}}))},
                               {DbColumn("Name", {.id = "title"}), select("s", {"todo", "done"})});
    // Removing a group also clears its value from the cards in it: A loses s and keeps n, while B,
    // in another group, is untouched.
    const auto deleted = schemaOps::deleteBoardColumn(*grouped, "todo");
    ASSERT_TRUE(deleted);
    EXPECT_EQ(deleted->block->rows()[0].values(), values({{"n", 1}}));
    EXPECT_EQ(deleted->block->rows()[1].values(), values({{"s", "done"}}));
    EXPECT_EQ(deleted->block->columns()[1].options().size(), 1);

    // Starts from the block that still has both options. Only the label changes; the option keeps
    // its position and color index.
    const auto renamed = schemaOps::renameBoardColumn(*grouped, "done", "Finished");
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->block->columns()[1].options()[1].label(), QStringLiteral("Finished"));
    EXPECT_EQ(renamed->block->columns()[1].options()[1].colorIndex(), 1);
}

TEST(DatabaseSchemaOperationsTest, MoveCardToGroupCountsTheGroupWithoutTheMovedCard) {
    // Rows: A, B, C to do; D done; E without a status.
    const auto source = block({row("A", std::nullopt, values({{"s", "todo"}})),
                               row("B", std::nullopt, values({{"s", "todo"}})),
                               row("C", std::nullopt, values({{"s", "todo"}})),
                               row("D", std::nullopt, values({{"s", "done"}})), row("E")},
                              {DbColumn("Name", {.id = "title"}), select("s", {"todo", "done", "empty"})});
    struct Case {
        const char *name;
        const char *rowId;
        // No value stands for the group of cards without a status.
        std::optional<QString> group;
        // Position among the target group's cards once the moved card is taken out, not a row
        // index in the block.
        int index;
        const char *expected;
    };
    const Case cases[] = {
        {"first in its own group", "C", QStringLiteral("todo"), 0, "C A B D E"},
        {"within its own group past the end", "A", QStringLiteral("todo"), 5, "B C A D E"},
        {"A between B and C", "A", QStringLiteral("todo"), 1, "B A C D E"},
        {"before the target group's card", "E", QStringLiteral("done"), 0, "A B C E D"},
        {"after the target group's last card", "A", QStringLiteral("done"), 1, "B C D A E"},
        {"to an empty group goes to the end", "A", QStringLiteral("empty"), 0, "B C D E A"},
        {"to the group without a value", "D", std::nullopt, 0, "A B C D E"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto moved = schemaOps::moveCardToGroup(*source, c.rowId, c.group, c.index);
        ASSERT_TRUE(moved);
        EXPECT_EQ(order(*moved->block), c.expected);
        const auto index = *std::find_if(moved->block->rows().begin(), moved->block->rows().end(),
                                         [&](const DbRow &r) { return r.id() == c.rowId; });
        // Order alone cannot prove the move: D going to the group without a value leaves A B C D E
        // as it was, so the row's group is read back as well.
        EXPECT_EQ(schemaOps::groupOf(index, moved->block->firstSelectColumn()), c.group);
    }
    EXPECT_FALSE(schemaOps::moveCardToGroup(*source, "X", std::nullopt, 0));
    // A drop onto a group whose option went away meanwhile counts no cards there: it goes last.
    const auto late = schemaOps::moveCardToGroup(*source, "A", QStringLiteral("gone"), 0);
    ASSERT_TRUE(late);
    EXPECT_EQ(order(*late->block), "B C D E A");
    // An id that matches no option reads as no group.
    EXPECT_FALSE(schemaOps::groupOf(late->block->rows().last(), late->block->firstSelectColumn()));
}

} // namespace
