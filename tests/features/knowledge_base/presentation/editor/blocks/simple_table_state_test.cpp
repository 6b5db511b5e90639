/*
 * Exercises the table model without a widget: walking cells, typing, inserting, moving and
 * removing lines, resizing columns, switching headers and taking new input. A rig pairs the state
 * with a callback that records what it emits, so a test can check both the grid and whether the
 * change was reported as structural. Texts name their starting row and column, which makes a moved
 * line easy to recognise.
 */
#include "features/knowledge_base/presentation/editor/blocks/simple_table_state.h"

#include <gtest/gtest.h>

namespace {

using Cell = SimpleTableState::Cell;

struct Emitted {
    std::shared_ptr<const TableBlock> table;
    bool structural;
};

// The order of the members matters: the state is built last, from the block held in `input`, and
// its callback writes into `emitted`. That callback captures `this`, so a rig has to stay where it
// was built.
struct TableRig {
    explicit TableRig(std::shared_ptr<const TableBlock> block = TableBlock::empty())
        : input(std::move(block)), state(*input, [this](std::shared_ptr<const TableBlock> t, bool s) {
              emitted.push_back({t, s});
          }) {}
    std::shared_ptr<const TableBlock> input;
    std::vector<Emitted> emitted;
    SimpleTableState state;
};

// Row 1, column 2 reads "b2". Without explicit widths each column gets 160.
std::shared_ptr<const TableBlock> lettered(int rows, int columns, QList<double> widths = {}) {
    TableCells cells;
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        for (int c = 0; c < columns; ++c)
            row << QString(QChar(u'a' + r)) + QString::number(c);
        cells << row;
    }
    if (widths.isEmpty()) widths = QList<double>(columns, 160.0);
    return TableBlock::create(cells, widths, u"t1"_qs);
}

TEST(SimpleTableStateTest, TabAndShiftTabWalkRowMajorAndStopAtEitherEnd) {
    TableRig rig;
    const auto &s = rig.state;
    ASSERT_EQ(s.rowCount(), 2);
    ASSERT_EQ(s.columnCount(), 2);
    EXPECT_EQ(s.columnWidths(), (QList<double>{160, 160}));
    EXPECT_EQ(s.nextCell({0, 0}), (Cell{0, 1}));
    EXPECT_EQ(s.nextCell({0, 1}), (Cell{1, 0}));
    EXPECT_EQ(s.nextCell({1, 0}), (Cell{1, 1}));
    // The last cell has no next one; the state answers with nothing and does not wrap round or add
    // a row.
    EXPECT_EQ(s.nextCell({1, 1}), std::nullopt);
    EXPECT_EQ(s.previousCell({1, 0}), (Cell{0, 1}));
    EXPECT_EQ(s.previousCell({0, 0}), std::nullopt);
}

TEST(SimpleTableStateTest, TypingIsANonStructuralFreshCopyAndLineOperationsAreStructural) {
    TableRig rig;
    rig.state.setCellText(0, 1, u"x"_qs);
    ASSERT_EQ(rig.emitted.size(), 1u);
    EXPECT_FALSE(rig.emitted[0].structural);
    EXPECT_EQ(rig.emitted[0].table->cells()[0][1], u"x"_qs);
    EXPECT_EQ(rig.emitted[0].table->id(), rig.input->id());
    // What left is a copy: later edits do not reach it.
    rig.state.setCellText(0, 1, u"xy"_qs);
    EXPECT_EQ(rig.emitted[0].table->cells()[0][1], u"x"_qs);
    // Index 2 equals the row count of the two-row table, so this appends a row.
    rig.state.insertRow(2);
    EXPECT_TRUE(rig.emitted.back().structural);
    EXPECT_EQ(rig.emitted.back().table->cells().size(), 3);
}

TEST(SimpleTableStateTest, LineOperationsKeepTheGridRectangularAndNeverDropTheLastLine) {
    struct Case {
        const char *name;
        std::function<void(SimpleTableState &)> run;
        QList<QStringList> cells;
        QList<double> widths;
        bool emits;
    };
    // Three different widths show whether a width travels with its column when columns are moved,
    // copied or removed.
    const QList<double> w{100, 300, 200};
    const QList<Case> cases{
        {"insert row 1",
         [](auto &s) { s.insertRow(1); },
         {{"a0", "a1", "a2"}, {"", "", ""}, {"b0", "b1", "b2"}},
         w,
         true},
        {"duplicate row 0",
         [](auto &s) { s.duplicateRow(0); },
         {{"a0", "a1", "a2"}, {"a0", "a1", "a2"}, {"b0", "b1", "b2"}},
         w,
         true},
        {"delete row 0", [](auto &s) { s.deleteRow(0); }, {{"b0", "b1", "b2"}}, w, true},
        {"insert column 0 is 160 wide",
         [](auto &s) { s.insertColumn(0); },
         {{"", "a0", "a1", "a2"}, {"", "b0", "b1", "b2"}},
         {160, 100, 300, 200},
         true},
        {"duplicate column 1 keeps 300",
         [](auto &s) { s.duplicateColumn(1); },
         {{"a0", "a1", "a1", "a2"}, {"b0", "b1", "b1", "b2"}},
         {100, 300, 300, 200},
         true},
        {"delete column 2",
         [](auto &s) { s.deleteColumn(2); },
         {{"a0", "a1"}, {"b0", "b1"}},
         {100, 300},
         true},
        {"column 2 onto 0",
         [](auto &s) { s.reorderColumn(2, 0); },
         {{"a2", "a0", "a1"}, {"b2", "b0", "b1"}},
         {200, 100, 300},
         true},
        {"column 0 onto 2 lands before it",
         [](auto &s) { s.reorderColumn(0, 2); },
         {{"a1", "a0", "a2"}, {"b1", "b0", "b2"}},
         {300, 100, 200},
         true},
        {"row 0 onto 1 changes nothing",
         [](auto &s) { s.reorderRow(0, 1); },
         {{"a0", "a1", "a2"}, {"b0", "b1", "b2"}},
         w,
         true},
        {"row 1 onto 0",
         [](auto &s) { s.reorderRow(1, 0); },
         {{"b0", "b1", "b2"}, {"a0", "a1", "a2"}},
         w,
         true},
    };
    // A fresh rig for each case keeps the operations independent, so exactly one emission is
    // expected from one call.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TableRig rig(lettered(2, 3, w));
        c.run(rig.state);
        ASSERT_EQ(rig.emitted.size(), c.emits ? 1u : 0u);
        TableCells expected;
        for (const auto &row : c.cells)
            expected << row;
        EXPECT_EQ(rig.emitted.back().table->cells(), expected);
        EXPECT_EQ(rig.emitted.back().table->columnWidths(), c.widths);
        EXPECT_TRUE(rig.emitted.back().structural);
    }

    // With one row and one column left, both deletions return false, and the refusal emits
    // nothing.
    TableRig single(lettered(1, 1));
    EXPECT_FALSE(single.state.deleteRow(0));
    EXPECT_FALSE(single.state.deleteColumn(0));
    EXPECT_TRUE(single.emitted.empty());
}

TEST(SimpleTableStateTest, ColumnsFourWideMoveToTheIndexBeforeTheirTarget) {
    TableRig rig(lettered(1, 4));
    // Moving left, the target index is also the final one: a3 is taken out and put at 1, before
    // a1.
    rig.state.reorderColumn(3, 1);
    EXPECT_EQ(rig.state.snapshot()->cells()[0], (QStringList{"a0", "a3", "a1", "a2"}));
    TableRig other(lettered(1, 4));
    // Moving right, taking a1 out shifts its target a3 from 3 to 2, so a1 lands at 2, just before
    // it.
    other.state.reorderColumn(1, 3);
    EXPECT_EQ(other.state.snapshot()->cells()[0], (QStringList{"a0", "a2", "a1", "a3"}));
}

TEST(SimpleTableStateTest, AResizeIsClampedAndStoredOnceAtTheEnd) {
    TableRig rig;
    // The second argument is a change in width: 160 - 200 = -40 is raised to the minimum of 60.
    rig.state.resizeColumn(0, -200);
    EXPECT_EQ(rig.state.columnWidth(0), 60);
    rig.state.resizeColumn(1, 500);
    // 160 + 500 = 660 was already cut to 600, and a repeated push at the maximum leaves it there.
    rig.state.resizeColumn(1, 500);
    EXPECT_EQ(rig.state.columnWidth(1), 600);
    // Widths change live in the state while the resize lasts, but nothing is emitted until it is
    // finished, so one resize yields one stored table.
    EXPECT_TRUE(rig.emitted.empty());
    rig.state.finishResize();
    ASSERT_EQ(rig.emitted.size(), 1u);
    EXPECT_TRUE(rig.emitted[0].structural);
    EXPECT_EQ(rig.emitted[0].table->columnWidths(), (QList<double>{60, 600}));
}

TEST(SimpleTableStateTest, HeadersMakeTheCornerOneHeaderAndAnInputOfTheSameShapeKeepsTheState) {
    TableRig rig;
    rig.state.toggleHeaderRow();
    rig.state.toggleHeaderColumn();
    EXPECT_TRUE(rig.state.isHeader(0, 0));
    EXPECT_TRUE(rig.state.isHeader(1, 0));
    EXPECT_TRUE(rig.state.isHeader(0, 1));
    EXPECT_FALSE(rig.state.isHeader(1, 1));
    // An undo of a text edit: same shape, texts follow.
    EXPECT_FALSE(rig.state.setInput(*lettered(2, 2)));
    EXPECT_EQ(rig.state.text(1, 1), u"b1"_qs);
    // An undo of a row insertion: a new shape.
    EXPECT_TRUE(rig.state.setInput(*lettered(3, 2)));
    EXPECT_EQ(rig.state.rowCount(), 3);
}

TEST(SimpleTableStateTest, ARaggedStoredTableIsShapedByItsFirstRow) {
    // Three cells in the first row fix three columns. The missing widths become 160, the short
    // second row reads as empty past its end, and the "h" of the long third row is cut off.
    TableRig rig(TableBlock::create({{"a", "b", "c"}, {"d"}, {"e", "f", "g", "h"}}, {120}, u"r"_qs));
    EXPECT_EQ(rig.state.columnCount(), 3);
    EXPECT_EQ(rig.state.columnWidths(), (QList<double>{120, 160, 160}));
    EXPECT_EQ(rig.state.text(1, 2), QString());
    EXPECT_EQ(rig.state.snapshot()->cells()[2], (QStringList{"e", "f", "g"}));
}

} // namespace
