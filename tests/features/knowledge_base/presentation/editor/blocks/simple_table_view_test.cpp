#include "features/knowledge_base/presentation/editor/blocks/simple_table_view.h"

#include "core/clock/manual_clock.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/overlays/anchored_menu.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "shared/widgets/ui_scope.h"

#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

using Cell = SimpleTableView::Cell;
using Axis = SimpleTableView::Axis;

struct Change {
    std::shared_ptr<const TableBlock> table;
    bool structural;
};

class SimpleTableViewTest : public ::testing::Test {
protected:
    void open(std::shared_ptr<const TableBlock> block, int windowWidth = 1000) {
        AnimationClock::set(&clock);
        scope.resize(windowWidth, 700);
        page = new QWidget;
        table = new SimpleTableView(std::move(block), page);
        table->setGeometry(0, 0, windowWidth - 20, 400);
        scope.setContent(page);
        scope.show();
        scope.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&scope));
        QObject::connect(table, &SimpleTableView::changed, table,
                         [this](std::shared_ptr<const TableBlock> t, bool s) {
                             changes.push_back({t, s});
                             // The editor hands every emitted table back as the new input.
                             table->setBlock(t);
                         });
        QCoreApplication::processEvents();
    }
    void TearDown() override { AnimationClock::set(nullptr); }

    void clickCell(Cell cell) {
        QTest::mouseClick(table, Qt::LeftButton, {}, table->cellRect(cell).center().toPoint());
    }
    void hover(QPointF point) { QTest::mouseMove(table, point.toPoint()); }
    AnchoredMenu *openMenu(QRectF handle) {
        QTest::mouseClick(table, Qt::LeftButton, {}, handle.center().toPoint());
        clock.advance(200ms);
        for (auto *entry : OverlayHost::of(table)->entries()) {
            if (auto *menu = qobject_cast<AnchoredMenu *>(entry)) return menu;
        }
        return nullptr;
    }

    ManualClock clock;
    UiScope scope;
    QWidget *page = nullptr;
    SimpleTableView *table = nullptr;
    std::vector<Change> changes;
};

TEST_F(SimpleTableViewTest, TabWalksTheCellsTypingIsPerKeystrokeAndEnterGrowsTheWholeRow) {
    open(TableBlock::empty());
    clickCell({0, 0});
    ASSERT_TRUE(table->editedCell());
    QPlainTextEdit *editor = table->cellEditor();
    ASSERT_TRUE(editor->hasFocus());
    QTest::keyClicks(editor, "ab");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_FALSE(changes[1].structural);
    EXPECT_EQ(changes[1].table->cells()[0][0], u"ab"_qs);
    // Only the edited cell is a widget.
    EXPECT_EQ(table->findChildren<QPlainTextEdit *>().size(), 1);

    const double before = table->cellRect({0, 1}).height();
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, "c");
    EXPECT_EQ(changes.back().table->cells()[0][0], u"ab\nc"_qs);
    EXPECT_GT(table->cellRect({0, 1}).height(), before);
    EXPECT_EQ(table->cellRect({0, 1}).height(), table->cellRect({0, 0}).height());

    const std::vector<Cell> walk{{0, 1}, {1, 0}, {1, 1}, {1, 1}};
    for (const Cell &expected : walk) {
        QTest::keyClick(table->cellEditor(), Qt::Key_Tab);
        EXPECT_EQ(table->editedCell(), expected);
    }
    EXPECT_EQ(table->state().rowCount(), 2);
    QTest::keyClick(table->cellEditor(), Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClick(table->cellEditor(), Qt::Key_Backtab);
    EXPECT_EQ(table->editedCell(), (Cell{0, 1}));
    // Tab never typed a character.
    EXPECT_EQ(table->state().text(1, 1), QString());
}

TEST_F(SimpleTableViewTest, AnUndoOfTheSameShapeKeepsTheEditedCellAndAnotherShapeDropsIt) {
    open(TableBlock::empty());
    clickCell({1, 1});
    QTest::keyClicks(table->cellEditor(), "hello");
    table->cellEditor()->moveCursor(QTextCursor::Start);
    table->cellEditor()->moveCursor(QTextCursor::Right);
    table->setBlock(TableBlock::create({{"", ""}, {"", "hel"}}, {160, 160}, changes.back().table->id()));
    ASSERT_EQ(table->editedCell(), (Cell{1, 1}));
    EXPECT_EQ(table->cellEditor()->toPlainText(), u"hel"_qs);
    EXPECT_EQ(table->cellEditor()->textCursor().position(), 1);
    EXPECT_TRUE(table->cellEditor()->hasFocus());
    table->setBlock(
        TableBlock::create({{"", ""}, {"", ""}, {"", ""}}, {160, 160}, changes.back().table->id()));
    EXPECT_FALSE(table->editedCell());
}

TEST_F(SimpleTableViewTest, ANarrowWindowHasNoHandlesBarsOrDeleteButton) {
    open(TableBlock::empty(), 799);
    EXPECT_FALSE(table->isWide());
    EXPECT_TRUE(table->rowHandleRect(0).isNull());
    EXPECT_TRUE(table->addRowBarRect().isNull());
    hover(table->cellRect({0, 0}).center());
    EXPECT_FALSE(table->isHovered());
}

TEST_F(SimpleTableViewTest, OnAWideWindowHoverShowsTheLinesHandlesAndTheBarsKeepTheirRoom) {
    open(TableBlock::empty(), 800);
    ASSERT_TRUE(table->isWide());
    const QRectF cell = table->cellRect({1, 1});
    hover(cell.center());
    EXPECT_TRUE(table->isHovered());
    EXPECT_EQ(table->hoveredRow(), 1);
    EXPECT_EQ(table->hoveredColumn(), 1);
    // The cell did not move when the pointer came in.
    EXPECT_EQ(table->cellRect({1, 1}), cell);
    // Onto the row's handle: the hovered row stays.
    hover(table->rowHandleRect(1).center());
    EXPECT_EQ(table->hoveredRow(), 1);
    QTest::mouseClick(table, Qt::LeftButton, {}, table->addRowBarRect().center().toPoint());
    EXPECT_EQ(table->state().rowCount(), 3);
    EXPECT_TRUE(changes.back().structural);
}

TEST_F(SimpleTableViewTest, TheLineMenuOffersTheHeaderOnlyForLineZeroAndNeverDeletesTheLastLine) {
    open(TableBlock::create({{"a", "b"}}, {160, 160}, u"t"_qs));
    const auto rowZero = table->menuEntries(Axis::row, 0);
    QStringList labels;
    for (const auto &entry : rowZero)
        labels << entry.label;
    EXPECT_EQ(labels, (QStringList{"Insert row above", "Insert row below", "Duplicate row", "Make header row",
                                   "Delete row"}));
    EXPECT_FALSE(rowZero.last().enabled);
    EXPECT_TRUE(table->menuEntries(Axis::column, 1).last().enabled);
    EXPECT_EQ(table->menuEntries(Axis::column, 1).size(), 4);

    // Choosing the greyed "Delete row" does nothing; the header entry works and reads back.
    AnchoredMenu *menu = openMenu(table->rowHandleRect(0));
    ASSERT_NE(menu, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(4).center().toPoint());
    EXPECT_TRUE(changes.empty());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(3).center().toPoint());
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(changes[0].table->hasHeaderRow());
    EXPECT_EQ(table->menuEntries(Axis::row, 0)[3].label, u"Remove header row"_qs);
    EXPECT_DOUBLE_EQ(menu->rowRect(0).height(), 48);
}

TEST_F(SimpleTableViewTest, ARowDragLandsBeforeItsTargetAndAResizeStripNeverMovesTheColumn) {
    open(TableBlock::create({{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}}, {160, 160, 160}, u"t"_qs));
    const QPoint from = table->rowHandleRect(0).center().toPoint();
    const QPoint onto = table->rowHandleRect(2).center().toPoint();
    QTest::mousePress(table, Qt::LeftButton, {}, from);
    QTest::mouseMove(table, from + QPoint(0, 10));
    QTest::mouseMove(table, onto);
    ASSERT_TRUE(table->dragged());
    EXPECT_EQ(table->dropTarget(), 2);
    QTest::mouseRelease(table, Qt::LeftButton, {}, onto);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].table->cells()[1], (QStringList{"a", "b", "c"}));

    // The strip on column 0's right edge resizes, stored once at the end.
    const QRectF handle = table->columnHandleRect(0);
    const QPoint edge(qRound(handle.right()) - 2, qRound(handle.center().y()));
    QTest::mousePress(table, Qt::LeftButton, {}, edge);
    QTest::mouseMove(table, edge + QPoint(100, 0));
    QTest::mouseMove(table, edge + QPoint(1000, 0));
    EXPECT_FALSE(table->dragged());
    EXPECT_EQ(changes.size(), 1u);
    QTest::mouseRelease(table, Qt::LeftButton, {}, edge + QPoint(1000, 0));
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].table->columnWidths(), (QList<double>{600, 160, 160}));
    EXPECT_EQ(changes[1].table->cells()[0], (QStringList{"d", "e", "f"}));
}

} // namespace
