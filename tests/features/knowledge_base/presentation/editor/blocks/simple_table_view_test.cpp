/*
 * Drives the table widget with real mouse, key and wheel events inside an active window and checks
 * what it shows and what it emits. Emitted tables are recorded and handed straight back as the new
 * block, so an edit goes from event to state to signal and into the view again, as it does in the
 * editor. Time comes from a manual clock, which makes caret blinking and menu opening repeatable.
 * Geometry is asked of the view itself, so the points clicked follow its layout and scroll.
 */
#include "features/knowledge_base/presentation/editor/blocks/simple_table_view.h"

#include "core/clock/manual_clock.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/overlays/anchored_menu.h"
#include "shared/widgets/overlays/drag_feedback_overlay.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "shared/widgets/squeeze_caret_field.h"
#include "shared/widgets/ui_scope.h"
#include "support/hang_guard.h"

#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

using Cell = SimpleTableView::Cell;
using Axis = SimpleTableView::Axis;

// One emission of the view, in order of arrival; `structural` separates line operations from
// typing.
struct Change {
    std::shared_ptr<const TableBlock> table;
    bool structural;
};

// The fixture that holds the window, the table and the recorded changes. `open` has to run before
// the other helpers, since `table` is null until then. A test may call it again: that builds a new
// page and table but leaves `changes` as it was.
class SimpleTableViewTest : public ::testing::Test {
protected:
    void open(std::shared_ptr<const TableBlock> block, int windowWidth = 1000, int tableWidth = 0) {
        // The manual clock is installed before the widgets are made, so that they run on it from
        // the start.
        AnimationClock::set(&clock);
        scope.resize(windowWidth, 700);
        page = new QWidget;
        table = new SimpleTableView(std::move(block), page);
        // Window and table widths are separate on purpose: the window decides whether handles are
        // offered, the table's own width how much has to scroll. With no table width given, the
        // table is 20 px narrower than the window.
        table->setGeometry(0, 0, tableWidth > 0 ? tableWidth : windowWidth - 20, 400);
        scope.setContent(page);
        scope.show();
        scope.activateWindow();
        // Keyboard focus needs an active window, and the editor tests check focus, so the wait
        // comes before any input.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&scope, test_support::kHangGuardMs));
        // The table is also the context object, so the connection ends with it when a test opens
        // another one.
        QObject::connect(table, &SimpleTableView::changed, table,
                         [this](std::shared_ptr<const TableBlock> t, bool s) {
                             changes.push_back({t, s});
                             // The editor hands every emitted table back as the new input.
                             table->setBlock(t);
                         });
        QCoreApplication::processEvents();
    }
    // Takes the clock out of the animations while it still exists; the fixture's members are
    // destroyed after this.
    void TearDown() override { AnimationClock::set(nullptr); }

    void clickCell(Cell cell) {
        QTest::mouseClick(table, Qt::LeftButton, {}, table->cellRect(cell).center().toPoint());
    }
    void hover(QPointF point) { QTest::mouseMove(table, point.toPoint()); }
    // Sends one wheel turn over the middle of the table; answers whether the table took it.
    bool wheel(QPoint angle, QPoint pixels = {}, Qt::KeyboardModifiers modifiers = {}) {
        // The rectangle moves with the scroll and may lie outside the block after several turns.
        // The event still arrives, because it is sent straight to the table and not found by
        // position.
        const QPointF at = table->cellRect({0, 0}).center();
        QWheelEvent event(at, table->mapToGlobal(at), pixels, angle, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(table, &event);
        return event.isAccepted();
    }
    // Two equal rows whose texts are the original column numbers, so after a drag a column can be
    // found by its text.
    static std::shared_ptr<const TableBlock> wideTable(QList<double> widths) {
        QStringList row;
        for (int c = 0; c < widths.size(); ++c)
            row << QString::number(c);
        return TableBlock::create({row, row}, widths, u"t"_qs);
    }
    // Clicks a line handle and looks for the menu among the window's overlay entries, since it
    // does not live inside the table. Gives null when no menu is open, so callers check the result
    // first.
    AnchoredMenu *openMenu(QRectF handle) {
        QTest::mouseClick(table, Qt::LeftButton, {}, handle.center().toPoint());
        clock.advance(200ms);
        for (auto *entry : OverlayHost::of(table)->entries()) {
            if (auto *menu = qobject_cast<AnchoredMenu *>(entry)) return menu;
        }
        return nullptr;
    }

    // Declared before the window so that it is destroyed after it: widgets still alive at that
    // point keep a valid clock.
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
    // One emission for each key, neither joined nor delayed.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_FALSE(changes[1].structural);
    EXPECT_EQ(changes[1].table->cells()[0][0], u"ab"_qs);
    // Only the edited cell is a widget.
    EXPECT_EQ(table->findChildren<QPlainTextEdit *>().size(), 1);

    // The height is taken from the neighbour of the edited cell, because a second line of text has
    // to stretch the whole row and not just the cell that holds it.
    const double before = table->cellRect({0, 1}).height();
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, "c");
    EXPECT_EQ(changes.back().table->cells()[0][0], u"ab\nc"_qs);
    EXPECT_GT(table->cellRect({0, 1}).height(), before);
    EXPECT_EQ(table->cellRect({0, 1}).height(), table->cellRect({0, 0}).height());

    // The last cell is listed twice: Tab on it stays there, and the row count checked below shows
    // that no row was added.
    const std::vector<Cell> walk{{0, 1}, {1, 0}, {1, 1}, {1, 1}};
    for (const Cell &expected : walk) {
        // The editor is asked for again on each turn, since moving to another cell may replace it.
        QTest::keyClick(table->cellEditor(), Qt::Key_Tab);
        EXPECT_EQ(table->editedCell(), expected);
    }
    EXPECT_EQ(table->state().rowCount(), 2);
    QTest::keyClick(table->cellEditor(), Qt::Key_Tab, Qt::ShiftModifier);
    // Both ways in which Shift+Tab can arrive, Tab with Shift and Backtab, step back: from {1, 1}
    // to {1, 0}, then to {0, 1}.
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
    // The caret goes to position 1, which still exists in the shorter "hel", so it can be kept
    // when the text is replaced.
    table->cellEditor()->moveCursor(QTextCursor::Right);
    // Called directly, as an undo from outside would do, with the same id and the same two by two
    // shape.
    table->setBlock(TableBlock::create({{"", ""}, {"", "hel"}}, {160, 160}, changes.back().table->id()));
    ASSERT_EQ(table->editedCell(), (Cell{1, 1}));
    EXPECT_EQ(table->cellEditor()->toPlainText(), u"hel"_qs);
    EXPECT_EQ(table->cellEditor()->textCursor().position(), 1);
    EXPECT_TRUE(table->cellEditor()->hasFocus());
    // An undone header switch of the same shape: the edited cell takes the header weight and
    // keeps its text, caret and focus.
    clickCell({0, 0});
    QTest::keyClicks(table->cellEditor(), "top");
    // Typing "top" leaves the caret at 3; one step left puts it at 2, a place that a caret reset
    // to the start or the end would miss.
    table->cellEditor()->moveCursor(QTextCursor::Left);
    table->setBlock(
        TableBlock::create({{"top", ""}, {"", "hel"}}, {160, 160}, changes.back().table->id(), true));
    ASSERT_EQ(table->editedCell(), (Cell{0, 0}));
    EXPECT_EQ(table->cellEditor()->font().weight(), QFont::DemiBold);
    EXPECT_EQ(table->cellEditor()->toPlainText(), u"top"_qs);
    EXPECT_EQ(table->cellEditor()->textCursor().position(), 2);
    EXPECT_TRUE(table->cellEditor()->hasFocus());
    // A third row makes this another shape, so the edited position no longer has a sure meaning
    // and editing ends.
    table->setBlock(
        TableBlock::create({{"", ""}, {"", ""}, {"", ""}}, {160, 160}, changes.back().table->id()));
    EXPECT_FALSE(table->editedCell());
}

TEST_F(SimpleTableViewTest, ANarrowWindowHasNoHandlesBarsOrDeleteButton) {
    // One pixel below the limit of 800, which the next test opens at exactly. It is measured on
    // the window: a 600 px table in a 1000 px window still has its handles.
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
    // Taken before the pointer enters, to be compared afterwards: the handles and bars have room
    // reserved, so showing them must not shift the cells.
    const QRectF cell = table->cellRect({1, 1});
    hover(cell.center());
    EXPECT_TRUE(table->isHovered());
    EXPECT_EQ(table->hoveredRow(), 1);
    EXPECT_EQ(table->hoveredColumn(), 1);
    // The cell did not move when the pointer came in.
    EXPECT_EQ(table->cellRect({1, 1}), cell);
    // Onto the row's handle: the hovered row stays.
    hover(table->rowHandleRect(1).center());
    // The handle lies outside the cells, so the row has to stay hovered there; otherwise the
    // handle would vanish as the pointer reached it.
    EXPECT_EQ(table->hoveredRow(), 1);
    QTest::mouseClick(table, Qt::LeftButton, {}, table->addRowBarRect().center().toPoint());
    EXPECT_EQ(table->state().rowCount(), 3);
    EXPECT_TRUE(changes.back().structural);
    // The delete button stands at the block's right edge, however narrow the table.
    ASSERT_LT(table->addColumnBarRect().right(), table->width() - 100);
    EXPECT_EQ(table->deleteButtonRect().right(), table->width());
    QSignalSpy deleted(table, &SimpleTableView::deleteRequested);
    QTest::mouseClick(table, Qt::LeftButton, {}, table->deleteButtonRect().center().toPoint());
    EXPECT_EQ(deleted.count(), 1);
}

TEST_F(SimpleTableViewTest, TheBarsAndTheDeleteButtonActOnlyWhenLetGoOverWhereTheyWentDown) {
    open(TableBlock::empty(), 1000);
    hover(table->cellRect({1, 1}).center());
    ASSERT_TRUE(table->isHovered());
    // The points are taken once, before any case runs. The delete button's point stays valid after
    // a column is added, because the button is fixed to the block's right edge.
    const QPointF cell = table->cellRect({0, 0}).center();
    const QPointF addRow = table->addRowBarRect().center();
    const QPointF addColumn = table->addColumnBarRect().center();
    const QPointF remove = table->deleteButtonRect().center();
    struct Case {
        const char *name;
        QPointF press, release;
        int rows, columns, deleted;
    };
    // Each case starts from the rows, columns and deletions the one before left.
    const Case cases[] = {
        {"a press in a cell let go on the delete button", cell, remove, 2, 2, 0},
        {"a press in a cell let go on the add-row bar", cell, addRow, 2, 2, 0},
        {"a press on the add-row bar let go on a cell", addRow, cell, 2, 2, 0},
        {"a press on the delete button let go on the add-column bar", remove, addColumn, 2, 2, 0},
        {"a click on the add-column bar", addColumn, addColumn, 2, 3, 0},
        {"a click on the delete button", remove, remove, 2, 3, 1},
    };
    QSignalSpy deleted(table, &SimpleTableView::deleteRequested);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTest::mousePress(table, Qt::LeftButton, {}, c.press.toPoint());
        // A move with the left button held: no button changes state in it, hence NoButton first,
        // while the set of pressed buttons contains the left one.
        QMouseEvent carried(QEvent::MouseMove, c.release, table->mapToGlobal(c.release), Qt::NoButton,
                            Qt::LeftButton, {});
        QCoreApplication::sendEvent(table, &carried);
        QTest::mouseRelease(table, Qt::LeftButton, {}, c.release.toPoint());
        EXPECT_EQ(table->state().rowCount(), c.rows);
        EXPECT_EQ(table->state().columnCount(), c.columns);
        // The spy counts across all cases, so this is a running total and not the count of one
        // case.
        EXPECT_EQ(deleted.count(), c.deleted);
    }
}

TEST_F(SimpleTableViewTest, TheLineMenuOffersTheHeaderOnlyForLineZeroAndNeverDeletesTheLastLine) {
    open(TableBlock::create({{"a", "b"}}, {160, 160}, u"t"_qs));
    const auto rowZero = table->menuEntries(Axis::row, 0);
    QStringList labels;
    for (const auto &entry : rowZero)
        labels << entry.label;
    EXPECT_EQ(labels, (QStringList{"Insert row above", "Insert row below", "Duplicate row", "Make header row",
                                   "Delete row"}));
    // The table has a single row, so its deletion is greyed, while either of the two columns may
    // still go.
    EXPECT_FALSE(rowZero.last().enabled);
    EXPECT_TRUE(table->menuEntries(Axis::column, 1).last().enabled);
    // One entry fewer than for line zero: the header switch is missing.
    EXPECT_EQ(table->menuEntries(Axis::column, 1).size(), 4);

    // Choosing the greyed "Delete row" does nothing; the header entry works and reads back.
    AnchoredMenu *menu = openMenu(table->rowHandleRect(0));
    ASSERT_NE(menu, nullptr);
    // Entry 4 is the greyed deletion. The click leaves the menu open, and the same menu takes the
    // next one.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(4).center().toPoint());
    EXPECT_TRUE(changes.empty());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(3).center().toPoint());
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(changes[0].table->hasHeaderRow());
    // The emitted table came back through `setBlock`, so the entries are now built from a table
    // that has a header row.
    EXPECT_EQ(table->menuEntries(Axis::row, 0)[3].label, u"Remove header row"_qs);
    EXPECT_DOUBLE_EQ(menu->rowRect(0).height(), 48);
}

// The menu speaks the window's language through the text catalogue, as every other text does.
TEST_F(SimpleTableViewTest, TheLineMenuReadsItsTextsInTheWindowsLanguage) {
    struct Case {
        const char *name;
        QLocale locale;
        Axis axis;
        bool header;
        QStringList labels;
    };
    const Case cases[] = {
        {"english row",
         QLocale(QLocale::English),
         Axis::row,
         true,
         {"Insert row above", "Insert row below", "Duplicate row", "Remove header row", "Delete row"}},
        {"english column",
         QLocale(QLocale::English),
         Axis::column,
         false,
         {"Insert column left", "Insert column right", "Duplicate column", "Make header column",
          "Delete column"}},
        {"russian row",
         QLocale(QLocale::Russian),
         Axis::row,
         false,
         {u"Вставить строку выше"_qs, u"Вставить строку ниже"_qs, u"Дублировать строку"_qs,
          u"Сделать строку заголовком"_qs, u"Удалить строку"_qs}},
        {"russian column",
         QLocale(QLocale::Russian),
         Axis::column,
         true,
         {u"Вставить столбец слева"_qs, u"Вставить столбец справа"_qs, u"Дублировать столбец"_qs,
          u"Убрать заголовок столбца"_qs, u"Удалить столбец"_qs}},
    };
    open(TableBlock::create({{"a", "b"}, {"c", "d"}}, {160, 160}, u"t"_qs));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The locale changes under a table that is already open, so the texts have to be looked up
        // when the entries are built and not kept from the construction.
        scope.setLocale(c.locale);
        // The header flag is set on the tested axis alone, so the wording can come from no other
        // line's header.
        table->setBlock(TableBlock::create({{"a", "b"}, {"c", "d"}}, {160, 160}, u"t"_qs,
                                           c.header && c.axis == Axis::row,
                                           c.header && c.axis == Axis::column));
        QStringList labels;
        for (const auto &entry : table->menuEntries(c.axis, 0))
            labels << entry.label;
        EXPECT_EQ(labels, c.labels);
    }
}

TEST_F(SimpleTableViewTest, ARowDragLandsBeforeItsTargetAndAResizeStripNeverMovesTheColumn) {
    open(TableBlock::create({{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}}, {160, 160, 160}, u"t"_qs));
    const QPoint from = table->rowHandleRect(0).center().toPoint();
    const QPoint onto = table->rowHandleRect(2).center().toPoint();
    QTest::mousePress(table, Qt::LeftButton, {}, from);
    // A first move of 10 px starts the drag; the second then chooses the target. A press without
    // enough movement stays a click, which opens the menu.
    QTest::mouseMove(table, from + QPoint(0, 10));
    QTest::mouseMove(table, onto);
    ASSERT_TRUE(table->dragged());
    EXPECT_EQ(table->dropTarget(), 2);
    QTest::mouseRelease(table, Qt::LeftButton, {}, onto);
    ASSERT_EQ(changes.size(), 1u);
    // Row 0 dropped onto row 2 lands before it, and since its own place closes up, it ends at
    // index 1: d, a, g.
    EXPECT_EQ(changes[0].table->cells()[1], (QStringList{"a", "b", "c"}));

    // The strip on column 0's right edge resizes, stored once at the end.
    const QRectF handle = table->columnHandleRect(0);
    // Two pixels inside the handle's right edge lies in the resize strip, while the middle of the
    // same handle would start a line drag.
    const QPoint edge(qRound(handle.right()) - 2, qRound(handle.center().y()));
    QTest::mousePress(table, Qt::LeftButton, {}, edge);
    QTest::mouseMove(table, edge + QPoint(100, 0));
    QTest::mouseMove(table, edge + QPoint(1000, 0));
    EXPECT_FALSE(table->dragged());
    // The count is still the one from the row drag: the moves change the width on screen but emit
    // nothing before the release.
    EXPECT_EQ(changes.size(), 1u);
    QTest::mouseRelease(table, Qt::LeftButton, {}, edge + QPoint(1000, 0));
    ASSERT_EQ(changes.size(), 2u);
    // 160 + 1000 is held at the maximum of 600, and the other columns keep their widths.
    EXPECT_EQ(changes[1].table->columnWidths(), (QList<double>{600, 160, 160}));
    EXPECT_EQ(changes[1].table->cells()[0], (QStringList{"d", "e", "f"}));
}

// Lines are known by their place alone, so a table that changes under a line drag or a resize (an
// undo, another device) ends it: the release moves and resizes nothing, whatever now stands there.
TEST_F(SimpleTableViewTest, ATableChangedUnderALineDragOrAResizeEndsIt) {
    const auto original = TableBlock::create({{"a", "b"}, {"c", "d"}, {"e", "f"}}, {160, 160}, u"t"_qs);
    // The same rows in another order and with other widths, but of the same shape. Row 0 is now
    // "e", "f", so a drag that went on by index would carry the wrong line.
    const auto changed = TableBlock::create({{"e", "f"}, {"a", "b"}, {"c", "d"}}, {200, 120}, u"t"_qs);
    struct Case {
        const char *name;
        bool resize;
    };
    for (const Case &c : {Case{"a row drag", false}, Case{"a column resize", true}}) {
        SCOPED_TRACE(c.name);
        open(original);
        // Both passes share the fixture's list, so it is emptied for the second one.
        changes.clear();
        const QRectF column = table->columnHandleRect(0);
        const QPoint from = c.resize ? QPoint(qRound(column.right()) - 2, qRound(column.center().y()))
                                     : table->rowHandleRect(0).center().toPoint();
        const QPoint to = c.resize ? from + QPoint(80, 0) : table->rowHandleRect(2).center().toPoint();
        QTest::mousePress(table, Qt::LeftButton, {}, from);
        QTest::mouseMove(table, from + (c.resize ? QPoint(10, 0) : QPoint(0, 10)));
        QTest::mouseMove(table, to);
        // A resize is not reported as a dragged line, so this holds for the row case alone.
        if (!c.resize) {
            ASSERT_TRUE(table->dragged());
        }
        table->setBlock(changed);
        EXPECT_FALSE(table->dragged());
        EXPECT_EQ(table->dragFeedback(), nullptr);
        // Further movement with the old press must not start the gesture again; the release after
        // it has to be idle as well.
        QTest::mouseMove(table, to + QPoint(5, 5));
        QTest::mouseRelease(table, Qt::LeftButton, {}, to + QPoint(5, 5));
        EXPECT_TRUE(changes.empty()) << "the release acted on the changed table";
        EXPECT_TRUE(table->state().holds(*changed));
    }
}

TEST_F(SimpleTableViewTest, AWideTableScrollsSidewaysByWheelUnderAFixedDeleteButton) {
    // Six columns of 160 with the handle slot and the add-column bar: 1008 px in a 600 px block.
    open(wideTable({160, 160, 160, 160, 160, 160}), 1000, 600);
    // 18 for the handle slot, 960 for the columns, 6 for the gap and 24 for the bar make 1008, so
    // 408 px can be scrolled.
    ASSERT_DOUBLE_EQ(table->maxScrollX(), 18 + 6 * 160 + 6 + 24 - 600);
    const QRectF del = table->deleteButtonRect();
    EXPECT_DOUBLE_EQ(del.right(), 600);

    struct Turn {
        const char *name;
        QPoint angle, pixels;
        Qt::KeyboardModifiers modifiers;
        double moved; // of the scroll, in pixels
        bool taken;
    };
    // The turns run on one table and add up, so each is measured from the scroll before it. An
    // angle of 120 moves 48 px; where pixels are given they win over the angle, so -30 moves 30.
    // The larger direction decides who takes the turn: 5 px sideways against 30 upright goes to
    // the page.
    const std::vector<Turn> turns{
        {"upright wheel is the page's", {0, -120}, {}, {}, 0, false},
        {"Shift with the wheel goes sideways", {0, -120}, {}, Qt::ShiftModifier, 48, true},
        {"a sideways wheel", {-120, 0}, {}, {}, 48, true},
        {"a trackpad's own pixels", {-120, 0}, {-30, 0}, {}, 30, true},
        {"a mostly upright trackpad pan is the page's", {-10, -60}, {-5, -30}, {}, 0, false},
        {"back again", {120, 0}, {}, {}, -48, true},
    };
    for (const Turn &turn : turns) {
        SCOPED_TRACE(turn.name);
        const double before = table->scrollX();
        EXPECT_EQ(wheel(turn.angle, turn.pixels, turn.modifiers), turn.taken);
        EXPECT_DOUBLE_EQ(table->scrollX() - before, turn.moved);
    }

    // Clamped at both ends; the lines move with the scroll, the delete button does not.
    for (int i = 0; i < 20; ++i)
        wheel({-120, 0});
    // Twenty turns of 48 px would be 960, far past the end at 408.
    EXPECT_DOUBLE_EQ(table->scrollX(), table->maxScrollX());
    // At the far end the last column stops at 570, leaving the gap of 6 and the bar of 24 before
    // the block's edge at 600.
    EXPECT_DOUBLE_EQ(table->cellRect({0, 5}).right(), 600 - 6 - 24);
    EXPECT_DOUBLE_EQ(table->addColumnBarRect().right(), 600);
    EXPECT_DOUBLE_EQ(table->columnHandleRect(5).left(), table->cellRect({0, 5}).left());
    EXPECT_EQ(table->deleteButtonRect(), del);

    // What is clicked is what was drawn: the cell under the pointer after the scroll.
    clickCell({1, 4});
    EXPECT_EQ(table->editedCell(), (Cell{1, 4}));
    hover(table->cellRect({0, 3}).center());
    EXPECT_EQ(table->hoveredColumn(), 3);

    for (int i = 0; i < 20; ++i)
        wheel({0, 120}, {}, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(table->scrollX(), 0);

    // A column dragged while the lines scroll under it lands before the one now beneath it.
    const QPoint from = table->columnHandleRect(1).center().toPoint();
    QTest::mousePress(table, Qt::LeftButton, {}, from);
    QTest::mouseMove(table, from + QPoint(10, 0));
    ASSERT_TRUE(table->dragged());
    for (int i = 0; i < 20; ++i)
        wheel({-120, 0});
    const auto target = table->dropTarget();
    ASSERT_TRUE(target);
    EXPECT_TRUE(table->columnHandleRect(*target).contains(QPointF(from + QPoint(10, 0))));
    QTest::mouseRelease(table, Qt::LeftButton, {}, from + QPoint(10, 0));
    ASSERT_FALSE(changes.empty());
    // Text "1" started left of its target, so taking it out shifts the target down by one: dropped
    // before column 4, it ends at index 3.
    EXPECT_EQ(changes.back().table->cells()[0].indexOf(u"1"_qs), *target - 1);

    // A table that fits leaves every wheel to the page.
    table->setGeometry(0, 0, 1100, 400);
    EXPECT_DOUBLE_EQ(table->maxScrollX(), 0);
    EXPECT_FALSE(wheel({-120, 0}));
}

TEST_F(SimpleTableViewTest, TabAndTheCaretKeepTheEditedCellInView) {
    open(wideTable({160, 160, 160, 160, 160, 160}), 1000, 500);
    clickCell({0, 0});
    // The block's own area in its own coordinates; cell rectangles already include the scroll, so
    // the two can be compared directly.
    const QRectF visible(0, 0, 500, 400);
    for (int column = 1; column < 6; ++column) {
        QTest::keyClick(table->cellEditor(), Qt::Key_Tab);
        ASSERT_EQ(table->editedCell(), (Cell{0, column}));
        EXPECT_TRUE(visible.contains(table->cellRect({0, column}))) << column;
        // The field sits on its cell wherever the scroll put it.
        EXPECT_TRUE(table->cellRect({0, column}).contains(QRectF(table->cellField()->geometry()))) << column;
    }
    EXPECT_GT(table->scrollX(), 0);
    // The next row starts from its handle again, and Shift+Tab goes back to the far end.
    QTest::keyClick(table->cellEditor(), Qt::Key_Tab);
    // Going to the first column scrolls back fully and not just to the cell's left edge, which
    // brings the handle slot into view too.
    EXPECT_DOUBLE_EQ(table->scrollX(), 0);
    EXPECT_DOUBLE_EQ(table->rowHandleRect(1).left(), 0);
    QTest::keyClick(table->cellEditor(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(visible.contains(table->cellRect({0, 5})));

    // A cell wider than the block: its left edge first, then wherever the caret goes.
    table->setBlock(TableBlock::create({{"", "b"}}, {600, 160}, u"t2"_qs));
    // The new table starts from a known scroll, since the one before was left at its far end. Its
    // other shape also ended the editing, hence the new click.
    table->setScrollX(0);
    clickCell({0, 0});
    EXPECT_DOUBLE_EQ(table->scrollX(), 0);
    // The cursor rectangle is given in the editor's viewport, so it is mapped to the table to be
    // compared with the block's edges.
    const auto caretX = [&] {
        QPlainTextEdit *editor = table->cellEditor();
        return editor->viewport()->mapTo(table, editor->cursorRect().topLeft()).x();
    };
    // Types until the caret first pushes the scroll, whatever the font's width. The limit of 60
    // keys ends the loop if it never does, and the check below then fails.
    for (int typed = 0; typed < 60 && table->scrollX() == 0; ++typed)
        QTest::keyClick(table->cellEditor(), Qt::Key_M);
    QTest::keyClicks(table->cellEditor(), "mmmm");
    ASSERT_GT(table->scrollX(), 40);
    EXPECT_GE(caretX(), 0);
    EXPECT_LE(caretX(), 500);
    // Home brings the start of the text back, with the cell's own padding.
    QTest::keyClick(table->cellEditor(), Qt::Key_Home);
    // The cell's left edge comes to the block's edge, so the 18 px handle slot before it stays
    // scrolled away.
    EXPECT_NEAR(table->cellRect({0, 0}).left(), 0, 1);
    EXPECT_GE(caretX(), 0);
}

TEST_F(SimpleTableViewTest, TheLiveCellDrawsTheApplicationCaret) {
    open(TableBlock::create({{"head", "x"}, {"a", "b"}}, {160, 160}, u"t"_qs, true));
    clickCell({1, 1});
    ASSERT_NE(table->cellField(), nullptr);
    AnimatedSqueezeCaret *caret = table->cellField()->caret();
    // Width 0 hides the editor's built-in cursor, so that the animated caret is the one seen.
    EXPECT_EQ(table->cellEditor()->cursorWidth(), 0);
    EXPECT_EQ(caret->options().blinkPeriod, 600ms);
    EXPECT_DOUBLE_EQ(caret->options().height, 16);
    EXPECT_EQ(caret->options().color, table->colors().textPrimary);
    ASSERT_TRUE(caret->caretRect());
    EXPECT_TRUE(caret->isBlinking());

    // Solid while typing, blinking again once the keys rest.
    QTest::keyClick(table->cellEditor(), Qt::Key_C);
    EXPECT_FALSE(caret->isBlinking());
    EXPECT_DOUBLE_EQ(caret->squeeze(), 1);
    // The keys have now rested for one whole blink period on the manual clock, without any real
    // waiting.
    clock.advance(600ms);
    EXPECT_TRUE(caret->isBlinking());
    // Hidden while text is selected.
    QTest::keyClick(table->cellEditor(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_FALSE(caret->caretRect());

    // A header cell is edited in its own weight, with the same caret.
    QTest::keyClick(table->cellEditor(), Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClick(table->cellEditor(), Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(table->editedCell(), (Cell{0, 1}));
    EXPECT_EQ(table->cellEditor()->font().weight(), QFont::DemiBold);
    EXPECT_TRUE(table->cellField()->caret()->caretRect());
    // Still only the edited cell is a widget.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(table->findChildren<SqueezeCaretField *>().size(), 1);
    EXPECT_EQ(table->findChildren<QPlainTextEdit *>().size(), 1);
}

TEST_F(SimpleTableViewTest, ADraggedLineFloatsACopyOfItsBarAboveThePageAndEscapeCancels) {
    open(TableBlock::create({{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}}, {160, 200, 160}, u"t"_qs));
    // A row: the copy is the handle's 4 × 20 bar on the window's overlay layer, off the table.
    const QPoint from = table->rowHandleRect(0).center().toPoint() + QPoint(3, 5);
    QTest::mousePress(table, Qt::LeftButton, {}, from);
    QTest::mouseMove(table, from + QPoint(0, 2));
    EXPECT_EQ(table->dragFeedback(), nullptr); // not yet a drag
    QTest::mouseMove(table, from + QPoint(0, 10));
    DragFeedbackOverlay *feedback = table->dragFeedback();
    ASSERT_NE(feedback, nullptr);
    EXPECT_EQ(feedback->parentWidget(), OverlayHost::of(table));
    EXPECT_TRUE(feedback->isVisible());
    EXPECT_EQ(feedback->size(), QSize(4, 20));
    // Held where the press took the bar, and only along the row's axis.
    const QPoint onto = table->rowHandleRect(2).center().toPoint() + QPoint(40, 0);
    QTest::mouseMove(table, onto);
    EXPECT_EQ(feedback->globalHotSpot(), table->mapToGlobal(QPoint(from.x(), onto.y())));
    // The bar is 4 × 20, so its middle is at 2, 10; with the press 3, 5 off the middle the grip is
    // at 5, 15, and the copy's corner lies that far up and left of the held point.
    EXPECT_EQ(feedback->geometry().topLeft(),
              OverlayHost::of(table)->mapFromGlobal(table->mapToGlobal(QPoint(from.x(), onto.y()))) -
                  (from - table->rowHandleRect(0).center().toPoint() + QPoint(2, 10)));
    EXPECT_EQ(table->dropTarget(), 2);

    // Escape drops the copy and the target; the release then changes nothing.
    QTest::keyClick(table, Qt::Key_Escape);
    EXPECT_EQ(table->dragFeedback(), nullptr);
    EXPECT_FALSE(table->dragged());
    EXPECT_FALSE(table->dropTarget());
    // The button is still down after Escape, so its release arrives later and must find no drag to
    // finish.
    QTest::mouseRelease(table, Qt::LeftButton, {}, onto);
    EXPECT_TRUE(changes.empty());
    // The view forgets the copy at once, but the widget may be deleted later; the deferred
    // deletions are run before checking that the overlay layer holds none.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(OverlayHost::of(table)->findChildren<DragFeedbackOverlay *>().isEmpty());

    // A column: a bar as wide as the column less 8, gone once the line has landed.
    const QPoint column = table->columnHandleRect(1).center().toPoint();
    QTest::mousePress(table, Qt::LeftButton, {}, column);
    QTest::mouseMove(table, column - QPoint(10, 0));
    ASSERT_NE(table->dragFeedback(), nullptr);
    EXPECT_EQ(table->dragFeedback()->size(), QSize(200 - 8, 4));
    // The mirror of the row case: 30 px downwards is ignored, and the copy keeps the y of the
    // press.
    const QPoint target = table->columnHandleRect(0).center().toPoint() + QPoint(0, 30);
    QTest::mouseMove(table, target);
    EXPECT_EQ(table->dragFeedback()->globalHotSpot().y(), table->mapToGlobal(column).y());
    QTest::mouseRelease(table, Qt::LeftButton, {}, target);
    EXPECT_EQ(table->dragFeedback(), nullptr);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].table->cells()[0], (QStringList{"b", "a", "c"}));

    // Escape during a resize gives the column its width back and stores nothing.
    const QRectF handle = table->columnHandleRect(0);
    const QPoint edge(qRound(handle.right()) - 2, qRound(handle.center().y()));
    QTest::mousePress(table, Qt::LeftButton, {}, edge);
    QTest::mouseMove(table, edge + QPoint(100, 0));
    EXPECT_DOUBLE_EQ(table->state().columnWidth(0), 300);
    QTest::keyClick(table, Qt::Key_Escape);
    EXPECT_DOUBLE_EQ(table->state().columnWidth(0), 200);
    QTest::mouseRelease(table, Qt::LeftButton, {}, edge + QPoint(100, 0));
    // The one change is still the column drop: neither Escape nor the release after it emitted a
    // table.
    EXPECT_EQ(changes.size(), 1u);
}

} // namespace
