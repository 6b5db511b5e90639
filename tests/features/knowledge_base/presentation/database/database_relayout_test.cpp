// A new block re-lays out only what changed: these check that nothing stale stays behind.

#include "features/knowledge_base/domain/database/db_block_fixture.h"
#include "features/knowledge_base/presentation/database/database_block_rig.h"
#include "features/knowledge_base/presentation/database/database_board_view.h"
#include "features/knowledge_base/presentation/database/database_table_view.h"
#include "features/knowledge_base/presentation/database/db_row_height_cache.h"

#include <QPaintEvent>

#include <gtest/gtest.h>

using namespace db_widget_test;

namespace {

// A narrow multi-select column: two short chips share a line, more wrap onto further lines.
DatabaseBlockPtr chipTable() {
    // In DbOption the label comes first and the id second. Here both are the same letter, so cells
    // can name options by id and the chips stay short.
    QList<DbOption> options;
    for (const char *id : {"a", "b", "c", "d"})
        options.append(DbOption(QString::fromLatin1(id), QString::fromLatin1(id), 0));
    // Only B starts with chips, and only two of them. A and C give the height of a row with no
    // tags, and B gives the height of one line of chips.
    return db_test::block(
        {db_test::row("A"),
         db_test::row("B", std::nullopt, db_test::values({{"m", Json::array({"a", "b"})}})),
         db_test::row("C")},
        {DbColumn("Name", {.id = "title", .width = 240}),
         DbColumn("Tags",
                  {.id = "m", .type = DbPropertyType::multiSelect, .width = 100, .options = options})});
}

// Heights are read from the title column, although the tests change the tags in the other one.
// This works because a cell's rectangle takes the height of its whole row.
QList<double> rowHeights(const DatabaseTableView &table) {
    QList<double> heights;
    for (int row = 0; row < table.layoutCache().rowCount(); ++row)
        heights.append(table.cellRectOf(row, 0).height());
    return heights;
}

// Rows lie edge to edge: each starts where the one above ends, the "New page" row after the last.
void expectRowsStacked(const DatabaseTableView &table) {
    // The table must have at least one row, since the check on the "New page" row asks for the
    // cell at rowCount() - 1.
    const auto &layout = table.layoutCache();
    for (int row = 1; row < layout.rowCount(); ++row)
        EXPECT_DOUBLE_EQ(table.cellRectOf(row, 0).top(), table.cellRectOf(row - 1, 0).bottom()) << row;
    EXPECT_DOUBLE_EQ(table.newRowRect().top(), table.cellRectOf(layout.rowCount() - 1, 0).bottom());
    // The layout adds up in fractions while a widget's height is whole, so the height is rounded
    // up: a layout of 120.4 needs a widget of 121.
    EXPECT_EQ(table.height(), int(std::ceil(layout.height)));
}

TEST(DatabaseTableRelayoutTest, ARowThatChangesHeightMovesTheRowsBelowAndBack) {
    DatabaseBlockRig rig;
    auto &widget = rig.show(chipTable(), QString());
    auto *table = widget.tableView();
    ASSERT_TRUE(table);
    // Heights and C's top are kept as plain values, so they still describe the first layout after
    // the table has laid itself out again.
    const QList<double> start = rowHeights(*table);
    const double cTop = table->cellRectOf(2, 0).top();

    // A is the top row, so its growth has to move both rows below it. Four chips cannot share the
    // line that two fill.
    widget.setCellValue("A", "m", Json::array({"a", "b", "c", "d"}));
    rig.settle();
    EXPECT_GT(rowHeights(*table)[0], start[0]) << "wrapped chips make the row taller";
    EXPECT_GT(table->cellRectOf(2, 0).top(), cTop);
    expectRowsStacked(*table);

    // Setting std::nullopt clears the cell. The heights must then equal the first ones exactly, so
    // a height left over from the four chips would show.
    widget.setCellValue("A", "m", std::nullopt);
    rig.settle();
    EXPECT_EQ(rowHeights(*table), start);
    expectRowsStacked(*table);

    // A longer option label is a change of the column, not of any row: B's chips now wrap.
    DbColumn tags = rig.current().columns()[1];
    QList<DbOption> options = tags.options();
    // The id stays "a", so B's cell, which holds ids, still points at this option and only the
    // drawn label grows. No row's data is touched, which means the heights must be renewed because
    // of the column alone.
    options[0] = DbOption(QStringLiteral("a label far wider than before"), QStringLiteral("a"), 0);
    widget.updateColumn(tags.copyWith({.options = options}));
    rig.settle();
    EXPECT_GT(rowHeights(*table)[1], start[1]);
    expectRowsStacked(*table);

    // A moved row takes its own height along.
    const double tall = rowHeights(*table)[1];
    // The target index counts positions before the move: in A B C, 3 is the place after C, so B
    // leaves index 1 and the order becomes A C B.
    widget.reorderRow("B", 3);
    rig.settle();
    ASSERT_EQ(db_test::order(rig.current()), "A C B");
    // Expected by row: A keeps start[0], C now sits second with its old start[2], and B brings the
    // height it had after wrapping. Heights kept by position instead of by row would fail here.
    EXPECT_EQ(rowHeights(*table), (QList<double>{start[0], start[2], tall}));
    expectRowsStacked(*table);
}

// Collects what a widget is asked to repaint.
class PaintedRegion final : public QObject {
public:
    // Collecting begins at construction, so paints before that are not counted. The object has no
    // parent and must live as long as the paints of interest; Qt drops the filter when it is
    // destroyed.
    explicit PaintedRegion(QWidget *widget) { widget->installEventFilter(this); }
    // Grows by union with each paint event until a test empties it.
    QRegion region;

protected:
    // Returning false lets the event go on to the widget, which still paints itself. The event's
    // region is in the widget's own coordinates, the same ones the row bands use.
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint) region += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

TEST(DatabaseTableRelayoutTest, AChangeRepaintsItsRowAndEverythingThatMoved) {
    DatabaseBlockRig rig;
    auto &widget = rig.show(chipTable(), QString());
    auto *table = widget.tableView();
    ASSERT_TRUE(table);
    // The first full paint has to be over before the filter is installed, or every row would count
    // as repainted.
    rig.settle();
    // Reads the layout at the time of the call, so after a row has grown the bands are those of
    // the new places.
    const auto rowBand = [&](int row) {
        // Six pixels come off at the top and six at the bottom: a cell from 40 to 76 gives a band
        // that starts at 46 and is 24 high.
        const QRectF cell = table->cellRectOf(row, 0);
        // Inset past the few pixels a selected row's action bar reaches beyond its row.
        return QRect(0, int(cell.top()) + 6, table->width(), int(cell.height()) - 12);
    };

    PaintedRegion painted(table);
    widget.setRowTitle("B", QStringLiteral("Renamed"));
    rig.settle();
    EXPECT_TRUE(painted.region.contains(rowBand(1)));
    EXPECT_FALSE(painted.region.intersects(rowBand(0))) << "rows that did not change stay as drawn";
    EXPECT_FALSE(painted.region.intersects(rowBand(2)));

    // Drops what the rename painted, so the checks below see only the paints caused by A's new
    // chips.
    painted.region = {};
    widget.setCellValue("A", "m", Json::array({"a", "b", "c", "d"}));
    rig.settle();
    EXPECT_TRUE(painted.region.contains(rowBand(0)));
    EXPECT_TRUE(painted.region.contains(rowBand(1))) << "a row pushed down is drawn in its new place";
    EXPECT_TRUE(painted.region.contains(rowBand(2)));
    EXPECT_TRUE(painted.region.contains(table->newRowRect().toAlignedRect().adjusted(0, 2, 0, -2)));
}

TEST(DatabaseTableRelayoutTest, OnlyNewOrChangedRowsAreMeasured) {
    // Runs the cache over a block and returns the ids of the rows it asked to have measured, in
    // the order asked. An empty string means that every height came from the cache.
    const auto measuredIds = [](DbRowHeightCache &cache, const DatabaseBlock &block,
                                const DbRowHeightCache::Context &context) {
        QStringList ids;
        cache.heightsFor(block, context, [&](const DbRow &row) {
            ids.append(row.id());
            // The height itself is made up; the test looks only at which rows reach this callback.
            return row.values().contains("m") ? 20.0 : 0.0;
        });
        return ids.join(u' ');
    };
    // The signature stands for everything outside the rows that affects heights, and measuredKeys
    // names the cells whose values count.
    const DbRowHeightCache::Context context{.signature = QStringLiteral("w100"), .measuredKeys = {"m"}};
    const auto first = db_test::block(db_test::rows({"A", "B", "C", "D"}));
    DbRowHeightCache cache;
    EXPECT_EQ(measuredIds(cache, *first, context), "A B C D");

    struct Case {
        const char *name;
        DatabaseBlockPtr next;
        const char *measured;
    };
    // Each variant is made from the first block, so rows that were not edited carry the same
    // content the cache has already seen.
    const auto withRows = [&](QList<DbRow> rows) { return first->copyWith({.rows = rows}); };
    // The lists are copies that detach on the first write, so editing one changes neither the
    // first block nor the other cases.
    QList<DbRow> edited = first->rows();
    edited[1] = edited[1].withValue("m", Json::array({"x"}));
    QList<DbRow> unmeasuredEdit = first->rows();
    // The key "other" is not among the measured keys, so this edit must not cost a measurement.
    unmeasuredEdit[2] = unmeasuredEdit[2].withValue("other", Json("text"));
    QList<DbRow> moved = first->rows();
    // A B C D becomes B C D A, and the next list turns it into D A B C. Each row changes its
    // index, so a cache that went by position would measure again.
    moved.move(0, 3);
    QList<DbRow> raised = first->rows();
    raised.move(3, 0);
    QList<DbRow> removed = first->rows();
    removed.removeAt(1);
    QList<DbRow> inserted = first->rows();
    // Gives A B N C D: C and D shift by one, yet only N is new.
    inserted.insert(2, db_test::row("N"));
    const Case cases[] = {
        {"the same block", first, ""},
        {"a measured cell changed", withRows(edited), "B"},
        {"a cell that sets no height changed", withRows(unmeasuredEdit), ""},
        {"a row moved to the end", withRows(moved), ""},
        {"a row moved to the top", withRows(raised), ""},
        {"a row removed", withRows(removed), ""},
        {"a row inserted", withRows(inserted), "N"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new cache for each case, filled from the first block. With a shared one, rows measured
        // in an earlier case could hide a miss in a later one.
        DbRowHeightCache fromFirst;
        measuredIds(fromFirst, *first, context);
        EXPECT_EQ(measuredIds(fromFirst, *c.next, context), c.measured);
    }
    // The block is the one this cache was filled with at the start, so the changed signature is
    // the only reason to measure.
    EXPECT_EQ(measuredIds(cache, *first, {.signature = QStringLiteral("w200"), .measuredKeys = {"m"}}),
              "A B C D")
        << "another width measures every row again";
}

DatabaseBlockPtr groupedBoard() {
    return db_test::block(
        {db_test::row("A", std::nullopt, db_test::values({{"s", "todo"}})),
         db_test::row("B", std::nullopt, db_test::values({{"s", "todo"}})),
         db_test::row("C", std::nullopt, db_test::values({{"s", "doing"}}))},
        {DbColumn("Name", {.id = "title", .width = 240}), db_test::select("s", {"todo", "doing", "done"})},
        {DbView(DbViewType::board, QStringLiteral("b"))});
}

QString cardsOf(const DatabaseBoardView::ColumnBox &column) {
    QStringList ids;
    for (const auto &card : column.cards)
        ids.append(card.rowId);
    return ids.join(u' ');
}

TEST(DatabaseBoardRelayoutTest, ARegroupShowsTheCardInItsNewGroupAndTitlesPushTheCardsBelow) {
    DatabaseBlockRig rig;
    auto &widget = rig.show(groupedBoard(), QString());
    // The cast gives null if the widget shows some other kind of view, and the assertion then
    // stops the test before the pointer is used.
    auto *board = qobject_cast<DatabaseBoardView *>(widget.view());
    ASSERT_TRUE(board);
    const QRectF aBefore = board->cardRect("A");

    widget.moveCardToGroup("A", QStringLiteral("doing"), 0);
    rig.settle();
    // Must hold before the columns are indexed. The empty "done" group counts as a column too.
    ASSERT_EQ(board->columns().size(), 3);
    EXPECT_EQ(cardsOf(board->columns()[0]), "B");
    // Index 0 in the new group puts A ahead of C, which was there already.
    EXPECT_EQ(cardsOf(board->columns()[1]), "A C");
    EXPECT_EQ(board->cardRect("B").top(), aBefore.top()) << "B moves up into A's place";
    // The column's rectangle goes through scrolled() before it is compared with the card's, and
    // the two left edges must then agree.
    EXPECT_DOUBLE_EQ(board->cardRect("A").left(), board->scrolled(board->columns()[1].rect.topLeft()).x())
        << "A is drawn in its new column";
    EXPECT_LT(board->cardRect("A").bottom(), board->cardRect("C").top());

    const QRectF a = board->cardRect("A");
    // The gap is measured, not written as a number, so the check below holds for whatever spacing
    // the board uses: C must move down by exactly as much as A grew.
    const double gap = board->cardRect("C").top() - a.bottom();
    widget.setRowTitle("A",
                       QString("A title long enough to wrap onto several lines of its card ").repeated(3));
    rig.settle();
    EXPECT_GT(board->cardRect("A").height(), a.height());
    EXPECT_DOUBLE_EQ(board->cardRect("C").top(), board->cardRect("A").bottom() + gap);
}

} // namespace
