/*
 * Exercises the database block widget from the outside: with mouse and key events on its table,
 * view bar and title field, and with calls a dialog or an opened page would make later. Most tests
 * follow one loop, in which an action makes the widget emit a new block, the rig hands it back,
 * and the test reads the result from `rig.current()`. The count and flags of the emitted blocks
 * matter as much as their content, because they show what counts as a change and what as an undo
 * step. Scrolling, fading and tab changes advance by the manual clock alone.
 */
#include "features/knowledge_base/presentation/database/database_block_widget.h"

#include "features/knowledge_base/domain/database/db_block_fixture.h"
#include "features/knowledge_base/presentation/database/database_block_rig.h"
#include "features/knowledge_base/presentation/database/database_table_view.h"
#include "features/knowledge_base/presentation/database/database_view_bar.h"
#include "features/knowledge_base/presentation/database/db_page_auto_scroll.h"
#include "shared/widgets/notification_plate.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "support/shown_drag_feedback.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace db_widget_test;

namespace {

// Without a title the page is named after its id, so "pa" becomes "Page pa". The parent id equals
// the default owner page of the rig.
KnowledgeItem dbPage(const QString &id, const QString &title = {}) {
    return KnowledgeItem({.id = id,
                          .title = title.isEmpty() ? "Page " + id : title,
                          .parentId = QStringLiteral("owner"),
                          .createdAt = QDateTime(QDate(2026, 12, 1), QTime(9, 0))});
}

DbColumn dbTitleColumn() {
    return DbColumn("Name", {.id = "title", .width = 240});
}

// Gives the value as JSON text, which keeps kinds apart: the text "true" reads with quotes, the
// checkbox value without. A missing key and a missing row give different markers, so a test cannot
// confuse a cleared cell with a deleted row.
QString dbRowValue(const DatabaseBlock &block, const QString &rowId, const char *columnId) {
    for (const auto &row : block.rows()) {
        if (row.id() != rowId) continue;
        const auto found = row.values().find(columnId);
        return found == row.values().end() ? QStringLiteral("<none>") : QString::fromStdString(found->dump());
    }
    return QStringLiteral("<no row>");
}

// Sent straight to the widget: hovering needs no window under a real pointer.
void moveMouseTo(QWidget *widget, QPointF at, Qt::MouseButtons buttons = Qt::NoButton) {
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// Goes through the widget's real press and release handling at a point rounded to whole pixels.
void clickAt(QWidget *widget, QPointF at, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(widget, Qt::LeftButton, modifiers, at.toPoint());
}

TEST(DatabaseBlockWidgetTest, LateDialogAnswersFindTheirRowAndColumnByIdOrDoNothing) {
    DatabaseBlockRig rig({dbPage("pa"), dbPage("pb")});
    const auto status = db_test::select("s", {"todo", "done"});
    const DbColumn due("Due", {.id = "due", .type = DbPropertyType::date});
    auto &widget = rig.show(
        db_test::block({db_test::row("A", "pa"), db_test::row("B", "pb")}, {dbTitleColumn(), status, due}));

    // The three requests stay open while the block changes under them. Each callback has to find
    // its row and column again when it is finally called.
    widget.openOptionsEditor("B", "s");
    widget.openDatePicker("B", "due");
    widget.openColumnMenu("due", {});
    ASSERT_EQ(rig.dialogs.optionEditors.size(), 1);
    ASSERT_EQ(rig.dialogs.datePickers.size(), 1);
    ASSERT_EQ(rig.dialogs.columnMenus.size(), 1);

    // Meanwhile B moves to the top: the answers still reach B, not whatever row is at B's old index.
    widget.reorderRow("B", 0);
    // `order` joins the row ids with spaces. B has moved from index 1 to 0, so an answer that had
    // kept the index would now write into A.
    ASSERT_EQ(db_test::order(rig.current()), "B A");
    rig.dialogs.optionEditors[0].onChanged(rig.dialogs.optionEditors[0].column, {"done"});
    rig.dialogs.datePickers[0].onPicked(QDate(2026, 12, 13));
    EXPECT_EQ(dbRowValue(rig.current(), "B", "s"), "\"done\"");
    EXPECT_EQ(dbRowValue(rig.current(), "B", "due"), "\"2026-12-13T00:00:00.000\"");
    EXPECT_EQ(dbRowValue(rig.current(), "A", "s"), "<none>");

    // Now B and the date column are gone: late answers change nothing and emit nothing.
    widget.deleteRow("B");
    // Both targets are removed, but in different ways: the options answer loses its row and keeps
    // its column, the column menu loses its column, and the date answer loses both.
    widget.deleteColumn("due");
    const int before = int(rig.emitted.size());
    rig.dialogs.optionEditors[0].onChanged(rig.dialogs.optionEditors[0].column, {"todo"});
    rig.dialogs.datePickers[0].onPicked(QDate(2026, 1, 1));
    // Renaming starts from the old column object, which still looks complete. The change must be
    // refused because the block no longer has that id, or the deleted column would come back.
    rig.dialogs.columnMenus[0].onChanged(due.copyWith({.name = QStringLiteral("Renamed")}));
    rig.dialogs.columnMenus[0].onDelete();
    // The emitted count has to stand still too: an unchanged block sent out again would still
    // count as a change.
    EXPECT_EQ(rig.emitted.size(), before);
    EXPECT_EQ(db_test::order(rig.current()), "A");
}

TEST(DatabaseBlockWidgetTest, PageContextActsByIdAndStopsWithTheBlock) {
    DatabaseBlockRig rig({dbPage("pa")});
    auto &widget = rig.show(
        db_test::block({db_test::row("A", "pa")}, {dbTitleColumn(), DbColumn("Note", {.id = "note"})}));
    widget.openRow("A");
    ASSERT_EQ(rig.opened.size(), 1);
    ASSERT_TRUE(rig.opened[0].context);
    // A copy, so the test can go on using it after the row and then the whole widget are gone, as
    // an open page would.
    DbPageContext context = *rig.opened[0].context;
    ASSERT_TRUE(context.notifier);

    context.setValue("note", Json("hello"));
    EXPECT_EQ(dbRowValue(rig.current(), "A", "note"), "\"hello\"");
    // A value set from the page is an ordinary edit, like typing in the cell, and not a structural
    // step.
    EXPECT_FALSE(rig.emitted.last().isStructural);
    // The notifier is how the open page sees the block: after the widget takes a change back, the
    // row and columns in it have to be the new ones.
    ASSERT_TRUE(context.notifier->value().row);
    EXPECT_EQ(context.notifier->value().row->values(), db_test::values({{"note", "hello"}}));

    const auto added = context.addColumn();
    ASSERT_TRUE(added);
    // Title and "Note" plus the added column make three, already visible to the page without
    // reopening it.
    EXPECT_EQ(context.notifier->value().columns.size(), 3);

    widget.deleteRow("A");
    EXPECT_FALSE(context.notifier->value().row) << "the panel hides once its row is gone";
    const int before = int(rig.emitted.size());
    context.setValue("note", Json("late"));
    EXPECT_EQ(rig.emitted.size(), before);

    // Destroys the widget while the context lives on. Its functions must notice that: setting a
    // value does nothing, and adding a column gives none.
    rig.scope.reset();
    context.setValue("note", Json("after the block"));
    EXPECT_FALSE(context.addColumn());
}

TEST(DatabaseBlockWidgetTest, TheFirstReconciliationKeepsRowsWhosePagesAreOnlyLate) {
    DatabaseBlockRig rig({dbPage("pa"), dbPage("gone")});
    // The store knows "gone" as deleted; "late" has not arrived from sync yet.
    test_support::runTask(rig.repository.deleteItem("gone"));
    // The block is shown after the deletion has gone through, so on its first pass neither "gone"
    // nor "late" is in the list. Just the store can tell the deleted page from the one that has
    // not arrived.
    rig.knowledge.add(KnowledgeSyncDataAppliedEvent{});
    rig.settle();
    rig.show(db_test::block(
        {db_test::row("A", "pa"), db_test::row("G", "gone"), db_test::row("L", "late"), db_test::row("N")}));
    rig.settle();
    // "G" goes because its page is known as deleted. "L" stays because the store does not know its
    // page, and "N" because it refers to no page at all.
    EXPECT_EQ(db_test::order(rig.current()), "A L N");
    ASSERT_FALSE(rig.emitted.isEmpty());
    EXPECT_TRUE(rig.emitted.last().isStructural);

    // Later passes follow the listed pages: a page seen before and gone now takes its row along.
    test_support::runTask(rig.repository.addItem(dbPage("late")));
    rig.settle();
    test_support::runTask(rig.repository.deleteItem("late"));
    rig.settle();
    EXPECT_EQ(db_test::order(rig.current()), "A N");
}

TEST(DatabaseBlockWidgetTest, WithoutAStoreAnswerNoRowIsDroppedOnTheFirstPass) {
    DatabaseBlockRig rig({dbPage("pa")});
    // The last argument withholds the state query, so "late" cannot be told from a deleted page,
    // and in doubt the row is kept.
    rig.show(db_test::block({db_test::row("A", "pa"), db_test::row("L", "late")}), "owner", 900, false);
    rig.settle();
    EXPECT_EQ(db_test::order(rig.current()), "A L");
}

TEST(DatabaseBlockWidgetTest, OpeningRowsCreatesPagesAndCopiesTheirTitlesBack) {
    DatabaseBlockRig rig;
    // A block without rows but with the default owner page, so a new row gets a page of its own
    // under "owner".
    auto &widget = rig.show(db_test::block({}));
    widget.addRow();
    rig.settle();
    ASSERT_EQ(rig.current().rows().size(), 1);
    const DbRow added = rig.current().rows()[0];
    // The page is stored as "Untitled" while the row's cached title is empty: the placeholder
    // belongs to the page and is not copied into the row on creation.
    EXPECT_TRUE(added.cachedTitle().isEmpty());
    ASSERT_TRUE(added.pageId());
    ASSERT_EQ(rig.repository.items().size(), 1);
    EXPECT_EQ(rig.repository.items()[0].title(), QStringLiteral("Untitled"));
    EXPECT_EQ(rig.repository.items()[0].parentId(), QStringLiteral("owner"));

    widget.openRow(added.id());
    rig.settle();
    ASSERT_EQ(rig.opened.size(), 1);
    EXPECT_EQ(rig.repository.items()[0].title(), QStringLiteral("Untitled"))
        << "an empty cached title renames nothing";
    EXPECT_FALSE(rig.opened[0].popup);
    // Plays the user leaving the page after renaming it there. The title then flows from the page
    // into the row's cached copy.
    rig.opened[0].closed(rig.opened[0].page.copyWith({.title = QStringLiteral("Groceries")}));
    EXPECT_EQ(rig.current().rows()[0].cachedTitle(), QStringLiteral("Groceries"));
    EXPECT_FALSE(rig.emitted.last().isStructural);

    // The table's copy is never written over the page's own title: a title typed in the table
    // reaches the page when its typing ends.
    widget.setRowTitle(added.id(), QStringLiteral("Shopping"));
    widget.openRow(added.id());
    rig.settle();
    ASSERT_EQ(rig.opened.size(), 2);
    EXPECT_EQ(rig.opened[1].page.title(), QStringLiteral("Untitled"));
    EXPECT_EQ(rig.repository.items()[0].title(), QStringLiteral("Untitled"));
    rig.opened[1].closed(rig.opened[1].page);
    // Closing copies the page's title back once more, so "Shopping", which never reached the page,
    // gives way to "Untitled".
    EXPECT_EQ(rig.current().rows()[0].cachedTitle(), QStringLiteral("Untitled"));
}

TEST(DatabaseBlockWidgetTest, ARowWithoutAPageInAPagelessBlockOpensNothing) {
    DatabaseBlockRig rig;
    // The empty owner id makes the block pageless: there is no page under which a row's page could
    // be created.
    auto &widget = rig.show(db_test::block({db_test::row("A")}), QString());
    widget.addRow();
    EXPECT_FALSE(rig.current().rows().last().pageId());
    EXPECT_TRUE(rig.repository.items().isEmpty());
    widget.openRow("A");
    rig.settle();
    EXPECT_TRUE(rig.opened.isEmpty());
    // The user is told by a notification instead of an opened page, and the repository stays
    // empty.
    const auto plates = rig.scope->findChildren<NotificationPlate *>();
    ASSERT_EQ(plates.size(), 1);
}

TEST(DatabaseBlockWidgetTest, AFinishedTitleEditRenamesTheRowPageOnce) {
    DatabaseBlockRig rig({dbPage("pa", "Untitled")});
    auto &widget = rig.show(db_test::block({db_test::row("A", "pa")}));
    auto *table = widget.tableView();
    ASSERT_TRUE(table);
    clickAt(table, table->cellRectOf(0, 0).center() - QPointF(40, 0));
    ASSERT_TRUE(table->liveEditor());
    // Each of the four letters updates the cached title in the block at once, while the page waits
    // for the end of the edit.
    QTest::keyClicks(table->liveEditor(), "Trip");
    EXPECT_EQ(rig.current().rows()[0].cachedTitle(), QStringLiteral("Trip"));
    EXPECT_EQ(rig.repository.items()[0].title(), QStringLiteral("Untitled")) << "not on every keystroke";
    // Escape here ends the edit and keeps the typed text; it does not undo it. That end is what
    // sends the rename.
    QTest::keyClick(table->liveEditor(), Qt::Key_Escape);
    rig.settle();
    EXPECT_EQ(rig.repository.items()[0].title(), QStringLiteral("Trip"));
    // One write for four keystrokes: the page is not saved on the way through "T", "Tr" and "Tri".
    EXPECT_EQ(rig.repository.callCount("changeItem"), 1);
}

TEST(DatabaseBlockWidgetTest, NumberAndTextCellsStoreWhatTheRulesAllow) {
    DatabaseBlockRig rig;
    auto &widget =
        rig.show(db_test::block({db_test::row("A", std::nullopt, db_test::values({{"n", 7}}))},
                                {dbTitleColumn(), DbColumn("N", {.id = "n", .type = DbPropertyType::number}),
                                 DbColumn("T", {.id = "t"})}),
                 QString());
    auto *table = widget.tableView();
    clickAt(table, table->cellRectOf(0, 1).center());
    ASSERT_TRUE(table->liveEditor());
    EXPECT_EQ(table->liveEditor()->text(), "7");
    // Typing replaces the selected "7"; otherwise the cell would read "72.50" or the like.
    table->liveEditor()->selectAll();
    QTest::keyClicks(table->liveEditor(), "2.50");
    // The number is stored and not its spelling, so the trailing zero is lost in the block while
    // the editor keeps "2.50".
    EXPECT_EQ(dbRowValue(rig.current(), "A", "n"), "2.5");
    QTest::keyClicks(table->liveEditor(), "x");
    EXPECT_EQ(dbRowValue(rig.current(), "A", "n"), "2.5") << "no number: the last valid value stays";
    EXPECT_EQ(table->liveEditor()->text(), "2.50x") << "the typed characters stay while editing";

    // Tab finishes the number cell and opens the editor of the next cell, so the following keys go
    // into the text column without a click.
    QTest::keyClick(table->liveEditor(), Qt::Key_Tab);
    ASSERT_TRUE(table->liveEditor());
    QTest::keyClicks(table->liveEditor(), "note");
    EXPECT_EQ(dbRowValue(rig.current(), "A", "t"), "\"note\"");
    // Four presses for the four letters of "note". An emptied text cell takes its key out of the
    // row instead of storing an empty text.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(table->liveEditor(), Qt::Key_Backspace);
    EXPECT_EQ(dbRowValue(rig.current(), "A", "t"), "<none>") << "an emptied text cell removes its key";
    QTest::keyClick(table->liveEditor(), Qt::Key_Escape);
    EXPECT_FALSE(table->liveEditor());
    EXPECT_FALSE(rig.emitted.last().isStructural);
}

TEST(DatabaseBlockWidgetTest, CheckboxAndDateCellsReadOtherKindsSafely) {
    DatabaseBlockRig rig;
    const DbColumn check("Done", {.id = "c", .type = DbPropertyType::checkbox});
    const DbColumn due("Due", {.id = "d", .type = DbPropertyType::date});
    // Both values have the wrong kind on purpose: a text in the checkbox column and a number in
    // the date column, as may remain after a column changes its type.
    auto &widget = rig.show(
        db_test::block({db_test::row("A", std::nullopt, db_test::values({{"c", "true"}, {"d", 12}}))},
                       {dbTitleColumn(), check, due}),
        QString());
    auto *table = widget.tableView();
    // The centre moved left by half the width less 14 is a point 14 pixels inside the cell's left
    // edge, whatever the width.
    clickAt(table, table->cellRectOf(0, 1).center() - QPointF(table->cellRectOf(0, 1).width() / 2 - 14, 0));
    EXPECT_EQ(dbRowValue(rig.current(), "A", "c"), "true")
        << "the text \"true\" was unchecked, so a tap checks";
    clickAt(table, table->cellRectOf(0, 1).center() - QPointF(table->cellRectOf(0, 1).width() / 2 - 14, 0));
    // Unchecking removes the key rather than storing false, so an unchecked box and one that was
    // never set are the same in the block.
    EXPECT_EQ(dbRowValue(rig.current(), "A", "c"), "<none>");

    clickAt(table, table->cellRectOf(0, 2).center());
    ASSERT_EQ(rig.dialogs.datePickers.size(), 1);
    // The stored 12 is no date, so the picker starts at the rig clock's day, 14 December 2026.
    EXPECT_EQ(rig.dialogs.datePickers[0].initial, QDate(2026, 12, 14)) << "no valid date: today";
    EXPECT_EQ(rig.dialogs.datePickers[0].first, QDate(1900, 1, 1));
    EXPECT_EQ(rig.dialogs.datePickers[0].last, QDate(2200, 1, 1));
}

TEST(DatabaseBlockWidgetTest, StoredWidthsAreDrawnClampedAndKeptUntilResized) {
    DatabaseBlockRig rig;
    auto &widget =
        rig.show(db_test::block({db_test::row("A")}, {DbColumn("Name", {.id = "title", .width = -40}),
                                                      DbColumn("Wide", {.id = "w", .width = 1e9})}),
                 QString(), 1400);
    auto *table = widget.tableView();
    // A width of -40 is drawn as 80 and one of 1e9 as 600, the two bounds. The limits apply in the
    // layout and leave the stored block alone.
    EXPECT_DOUBLE_EQ(table->layoutCache().columnWidths[0], 80);
    EXPECT_DOUBLE_EQ(table->layoutCache().columnWidths[1], 600);
    EXPECT_DOUBLE_EQ(rig.current().columns()[1].width(), 1e9) << "drawing never rewrites the stored width";
    EXPECT_TRUE(rig.emitted.isEmpty());

    // Dragging the wide column's edge left snaps it into bounds, then stops at 80.
    const QRectF header = table->headerRectOf(1);
    // Three pixels inside the right edge of the header, near enough to take hold of the edge.
    const QPoint edge(int(header.right()) - 3, int(header.center().y()));
    QTest::mousePress(table, Qt::LeftButton, {}, edge);
    moveMouseTo(table, edge - QPoint(20, 0), Qt::LeftButton);
    // The drag starts from the drawn 600 and not from the stored 1e9, so 20 pixels to the left
    // give 580.
    EXPECT_DOUBLE_EQ(rig.current().columns()[1].width(), 580);
    EXPECT_FALSE(rig.emitted.last().isStructural);
    // Measured from the press, 700 pixels to the left would give 600 - 700 = -100, which the lower
    // bound turns into 80.
    moveMouseTo(table, edge - QPoint(700, 0), Qt::LeftButton);
    QTest::mouseRelease(table, Qt::LeftButton, {}, edge - QPoint(700, 0));
    EXPECT_DOUBLE_EQ(rig.current().columns()[1].width(), 80);
    // The moves were emitted as plain changes and the release as a structural one, so undo goes
    // back over the whole drag at once.
    EXPECT_TRUE(rig.emitted.last().isStructural) << "the finished resize is one undo step";
}

TEST(DatabaseBlockWidgetTest, DraggingARowByItsHandleReorders) {
    DatabaseBlockRig rig;
    auto &widget = rig.show(db_test::block(db_test::rows({"A", "B", "C", "D"})), QString());
    auto *table = widget.tableView();
    const QPointF inRow = table->cellRectOf(0, 0).center();
    // The pointer comes over the row first, since the handle belongs to the hovered row.
    moveMouseTo(table, inRow);
    ASSERT_EQ(table->hoveredRowId(), QStringLiteral("A"));
    const QPoint handle = table->handleRectOf(0).center().toPoint();
    ASSERT_FALSE(table->insertRectOf(0).isEmpty()) << "a 59 px gutter fits the insert button";
    QTest::mousePress(table, Qt::LeftButton, {}, handle);
    const QRectF third = table->cellRectOf(2, 0);
    // Four pixels below the middle of C is past the point where the drop place changes from before
    // C to after it.
    const QPoint belowThirdMiddle(handle.x(), int(third.center().y() + 4));
    moveMouseTo(table, belowThirdMiddle, Qt::LeftButton);
    // The drop index counts the gaps with the dragged row still in place. Gap 3 lies between C and
    // D; once A is taken out from above it, A lands at index 2, which gives "B C A D".
    EXPECT_EQ(table->dropIndex(), 3);
    QTest::mouseRelease(table, Qt::LeftButton, {}, belowThirdMiddle);
    EXPECT_EQ(db_test::order(rig.current()), "B C A D");

    // A drop just below its own middle is its own place: nothing changes.
    const int before = int(rig.emitted.size());
    moveMouseTo(table, table->cellRectOf(0, 0).center());
    QTest::mousePress(table, Qt::LeftButton, {}, table->handleRectOf(0).center().toPoint());
    // Below the middle of row 0 the drop place is the gap right after it. Taking the row out and
    // putting it there gives the same order, so no block may be emitted.
    const QPoint justBelow(handle.x(), int(table->cellRectOf(0, 0).center().y() + 2));
    moveMouseTo(table, justBelow, Qt::LeftButton);
    QTest::mouseRelease(table, Qt::LeftButton, {}, justBelow);
    EXPECT_EQ(rig.emitted.size(), before);
}

// A block of forty rows in a page shorter than it.
struct ScrolledTable {
    // The rig first shows the block as usual; then its host is moved into a scroll area that
    // becomes the scope's content. The rig has to outlive this object, which keeps plain pointers
    // into its widgets.
    explicit ScrolledTable(DatabaseBlockRig &rig) {
        QStringList ids;
        for (int i = 0; i < 40; ++i)
            ids.append(QStringLiteral("R%1").arg(i));
        auto &widget = rig.show(db_test::block(db_test::rows(ids)), QString());
        auto *host = widget.parentWidget();
        area = new QScrollArea;
        // Holds the host at the full height of the forty rows. The resizable scroll area could
        // otherwise squeeze it towards the viewport's height and leave little or nothing to
        // scroll.
        host->setMinimumHeight(host->sizeHint().height());
        area->setWidgetResizable(true);
        area->setWidget(host);
        rig.scope->setContent(area);
        rig.settle();
        table = widget.tableView();
        bar = area->verticalScrollBar();
    }
    // A point of the table at the viewport's height `y`, over the handle's column.
    QPoint atViewportY(int y) const {
        // Only the x of the first row's handle is used, so it does not matter that the row may
        // have scrolled out of sight. The result is in table coordinates and changes with the
        // scroll position, so it must be asked for again after scrolling.
        const QPoint handle = table->handleRectOf(0).center().toPoint();
        return table->mapFrom(area->viewport(), QPoint(table->mapTo(area->viewport(), handle).x(), y));
    }
    // Hovers, then presses. The button stays down, and the drag begins with the next move the test
    // sends.
    void pressHandleOfFirstRow() const {
        moveMouseTo(table, table->cellRectOf(0, 0).center());
        QTest::mousePress(table, Qt::LeftButton, {}, table->handleRectOf(0).center().toPoint());
    }
    QScrollArea *area = nullptr;
    DatabaseTableView *table = nullptr;
    QScrollBar *bar = nullptr;
};

TEST(DatabaseBlockWidgetTest, ARowHeldAtThePageEdgeKeepsScrollingAndItsDropPlaceFollows) {
    DatabaseBlockRig rig;
    ScrolledTable page(rig);
    ASSERT_GT(page.bar->maximum(), 0);
    page.pressHandleOfFirstRow();
    // Four pixels above the lower edge of the viewport, inside the zone that makes the page
    // scroll.
    const int bottom = page.area->viewport()->height() - 4;
    moveMouseTo(page.table, page.atViewportY(bottom), Qt::LeftButton);
    ASSERT_TRUE(page.table->isDraggingRow());
    const auto firstDrop = page.table->dropIndex();
    ASSERT_TRUE(firstDrop);
    // The label rides on the window's overlay, its top-left at the pointer's height over the
    // handle, so the table's edge does not cut it.
    const auto feedback = [&] {
        // Zero or one label, as a list, so the test can check both its presence now and its
        // absence after the release.
        QList<DragFeedbackOverlay *> shown;
        if (auto *label = shownDragFeedback(page.table)) shown.append(label);
        return shown;
    };
    ASSERT_EQ(feedback().size(), 1);
    const QPoint handleX = page.table->handleRectOf(0).center().toPoint();
    // Both sides are turned into window coordinates, because the label is not a child of the table
    // and their own coordinates differ.
    EXPECT_EQ(feedback()[0]->mapTo(feedback()[0]->window(), QPoint(0, 0)),
              page.table->mapTo(page.table->window(), QPoint(handleX.x(), page.atViewportY(bottom).y())));

    // No more pointer moves: the clock alone carries the page on.
    rig.clock.advance(DbPageAutoScroll::kTick);
    const int afterOneTick = page.bar->value();
    EXPECT_GT(afterOneTick, 0);
    // The pointer stays where it is in the window while the rows move up beneath it, so the gap
    // under it has to grow.
    rig.clock.advance(DbPageAutoScroll::kTick * 5);
    EXPECT_GT(page.bar->value(), afterOneTick);
    EXPECT_GT(*page.table->dropIndex(), *firstDrop) << "the drop place follows the rows under the pointer";
    const int expected = *page.table->dropIndex();

    // Moving out of the zone stops it; the drop lands where the marker is.
    moveMouseTo(page.table, page.atViewportY(page.area->viewport()->height() / 2), Qt::LeftButton);
    EXPECT_FALSE(page.table->isPageAutoScrolling());
    // Entering the zone again starts the scrolling again. The point is worked out anew, as the
    // page has moved since the first time.
    moveMouseTo(page.table, page.atViewportY(bottom), Qt::LeftButton);
    rig.clock.advance(DbPageAutoScroll::kTick * 3);
    const int atRelease = page.bar->value();
    // Read right before the release, so the final order is checked against the marker the user
    // last saw.
    const int dropAtRelease = *page.table->dropIndex();
    EXPECT_GE(dropAtRelease, expected);
    QTest::mouseRelease(page.table, Qt::LeftButton, {}, page.atViewportY(bottom));
    EXPECT_FALSE(page.table->isPageAutoScrolling());
    rig.clock.advance(DbPageAutoScroll::kTick * 10);
    EXPECT_EQ(page.bar->value(), atRelease) << "the release stops the page";
    EXPECT_TRUE(feedback().isEmpty()) << "the label goes with the drag";
    // The gap was counted with R0 still at the top. Taking R0 out moves the rows above the gap up
    // by one, so a drop at gap 10 leaves R0 at index 9.
    EXPECT_EQ(rig.current().rows()[dropAtRelease - 1].id(), QStringLiteral("R0"));
}

TEST(DatabaseBlockWidgetTest, PageAutoScrollStopsAtTheTablesEndAndOnEscape) {
    DatabaseBlockRig rig;
    ScrolledTable page(rig);
    page.pressHandleOfFirstRow();
    const int bottom = page.area->viewport()->height() - 2;
    moveMouseTo(page.table, page.atViewportY(bottom), Qt::LeftButton);
    // The limit of 400 ticks ends the loop even if the scrolling would not stop; the next check
    // then fails instead of the test hanging.
    for (int i = 0; i < 400 && page.table->isPageAutoScrolling(); ++i)
        rig.clock.advance(DbPageAutoScroll::kTick);
    EXPECT_FALSE(page.table->isPageAutoScrolling()) << "it ends by itself";
    // The table's lower edge, in viewport coordinates, is at or above the viewport's bottom:
    // scrolling ends when there are no more rows to bring into sight.
    EXPECT_LE(page.table->mapTo(page.area->viewport(), QPoint(0, page.table->height())).y(),
              page.area->viewport()->height())
        << "once the table's end is in sight";

    // Back up towards the top, then Escape: the page stops and the order stays.
    moveMouseTo(page.table, page.atViewportY(2), Qt::LeftButton);
    rig.clock.advance(DbPageAutoScroll::kTick * 3);
    // Makes sure that Escape has a running scroll to stop; without this the unchanged bar below
    // would prove nothing.
    ASSERT_TRUE(page.table->isPageAutoScrolling());
    const QString before = db_test::order(rig.current());
    const int emitted = int(rig.emitted.size());
    QTest::keyClick(page.table, Qt::Key_Escape);
    EXPECT_FALSE(page.table->isDraggingRow());
    const int atEscape = page.bar->value();
    rig.clock.advance(DbPageAutoScroll::kTick * 10);
    EXPECT_EQ(page.bar->value(), atEscape);
    // The button is let go after the cancelled drag. This release must not be taken for a drop.
    QTest::mouseRelease(page.table, Qt::LeftButton, {}, page.atViewportY(2));
    EXPECT_EQ(db_test::order(rig.current()), before);
    EXPECT_EQ(rig.emitted.size(), emitted);
}

TEST(DatabaseBlockWidgetTest, CompactTablesSelectFirstAndMoveThroughTheActionBar) {
    DatabaseBlockRig rig;
    auto &widget = rig.show(
        db_test::block({db_test::row("A"), db_test::row("B", std::nullopt, db_test::values({{"t", "x"}})),
                        db_test::row("C")},
                       {dbTitleColumn(), DbColumn("T", {.id = "t"})}),
        QString(), 420);
    // At a width of 420 the table is compact: it has no row handles, and a tap selects a row
    // instead of starting an edit.
    auto *table = widget.tableView();
    ASSERT_TRUE(table->isCompact());
    EXPECT_TRUE(table->handleRectOf(0).isEmpty());
    clickAt(table, table->cellRectOf(1, 1).center());
    EXPECT_EQ(table->selectedRowId(), QStringLiteral("B"));
    EXPECT_FALSE(table->liveEditor()) << "the first tap only selects";
    auto buttons = table->actionButtonRects();
    // By their effect below, button 1 moves the selected row up, button 2 moves it down and button
    // 3 deletes it.
    ASSERT_EQ(buttons.size(), 4);
    clickAt(table, buttons[2].center());
    EXPECT_EQ(db_test::order(rig.current()), "A C B");
    // The rectangles are read again because B now stands in another place than when they were
    // first taken.
    buttons = table->actionButtonRects();
    const int before = int(rig.emitted.size());
    clickAt(table, buttons[2].center());
    EXPECT_EQ(rig.emitted.size(), before) << "the last row cannot move down";
    clickAt(table, buttons[1].center());
    EXPECT_EQ(db_test::order(rig.current()), "A B C");
    clickAt(table, table->actionButtonRects()[3].center());
    EXPECT_EQ(db_test::order(rig.current()), "A C");
    // The selection goes with the deleted row and does not pass to a neighbour.
    EXPECT_FALSE(table->selectedRowId());
}

// The action bar's keyboard path: the arrows pick the row, and the keys do what its buttons do.
TEST(DatabaseBlockWidgetTest, CompactTablesReachTheActionBarByKeys) {
    DatabaseBlockRig rig({dbPage("pa"), dbPage("pb"), dbPage("pc")});
    auto &widget =
        rig.show(db_test::block({db_test::row("A", "pa"), db_test::row("B", "pb"), db_test::row("C", "pc")}),
                 QStringLiteral("owner"), 420);
    auto *table = widget.tableView();
    ASSERT_TRUE(table->isCompact());
    // `selected` and `order` are what must hold after the key, not before it.
    struct Step {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<QString> selected;
        const char *order;
    };
    const Qt::KeyboardModifiers move = Qt::AltModifier | Qt::ShiftModifier;
    // The steps form one sequence, each starting from the state the one before left. After "moved
    // up again" the order is "B A C" with B selected, so a plain arrow down selects A, the row
    // that now follows B.
    const Step steps[] = {
        {"down from none picks the first row", Qt::Key_Down, {}, "A", "A B C"},
        {"down", Qt::Key_Down, {}, "B", "A B C"},
        {"moved down", Qt::Key_Down, move, "B", "A C B"},
        {"the last row stays last", Qt::Key_Down, move, "B", "A C B"},
        {"the arrow stops at the end", Qt::Key_Down, {}, "B", "A C B"},
        {"moved up", Qt::Key_Up, move, "B", "A B C"},
        {"moved up again", Qt::Key_Up, move, "B", "B A C"},
        {"the first row stays first", Qt::Key_Up, move, "B", "B A C"},
        {"down to the next row", Qt::Key_Down, {}, "A", "B A C"},
        {"escape clears", Qt::Key_Escape, {}, std::nullopt, "B A C"},
        {"up from none picks the last row", Qt::Key_Up, {}, "C", "B A C"},
        {"delete", Qt::Key_Delete, {}, std::nullopt, "B A"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // A row is selected by its id and not by its index, which is why the selection is still B
        // after a step has moved B.
        QTest::keyClick(table, Qt::Key(step.key), step.modifiers);
        rig.settle();
        EXPECT_EQ(table->selectedRowId(), step.selected);
        EXPECT_EQ(db_test::order(rig.current()), step.order);
    }
    // The delete left "B A" and no selection, so the first arrow up picks the last row, A, and the
    // second goes on to B.
    QTest::keyClick(table, Qt::Key_Up);
    ASSERT_EQ(table->selectedRowId(), QStringLiteral("A"));
    QTest::keyClick(table, Qt::Key_Up);
    ASSERT_EQ(table->selectedRowId(), QStringLiteral("B"));
    QTest::keyClick(table, Qt::Key_Return);
    rig.settle();
    ASSERT_EQ(rig.opened.size(), 1);
    // Enter opens the page of the selected row: B refers to "pb", whatever its present place in
    // the table.
    EXPECT_EQ(rig.opened[0].page.id(), QStringLiteral("pb"));
}

TEST(DatabaseBlockWidgetTest, TitleKeysAndOutsideTitles) {
    DatabaseBlockRig rig;
    auto &widget = rig.show(db_test::block({}), QString());
    auto *title = widget.titleField();
    QTest::keyClicks(title, "Reading");
    EXPECT_EQ(rig.current().title(), QStringLiteral("Reading"));
    EXPECT_FALSE(rig.emitted.last().isStructural);
    // "Reading" has seven letters, and none of these changes is structural.
    EXPECT_EQ(rig.emitted.size(), 7) << "each keystroke is its own change";

    // Undo from outside: the field follows unless it already shows that text.
    widget.setBlock(rig.current().copyWith({.title = QStringLiteral("Books")}));
    EXPECT_EQ(title->text(), QStringLiteral("Books"));
}

} // namespace

namespace {

TEST(DatabaseTableViewTest, TheGutterFadesInAndOutOverTheHoveredRow) {
    DatabaseBlockRig rig;
    auto &widget = rig.show(db_test::block(db_test::rows({"A", "B"})), QString());
    auto *table = widget.tableView();
    moveMouseTo(table, table->cellRectOf(0, 0).center());
    EXPECT_EQ(table->hoveredRowId(), QStringLiteral("A"));
    // The hover sets the row at once, but the fade has just begun, as the clock has not moved yet.
    EXPECT_LT(table->gutterShownOpacity(), 0.1);
    rig.clock.advance(std::chrono::milliseconds(75));
    // Half way after 75 ms means a fade of about 150 ms; the next 100 ms bring it to 175 ms and so
    // past its end.
    EXPECT_NEAR(table->gutterShownOpacity(), 0.5, 0.1);
    rig.clock.advance(std::chrono::milliseconds(100));
    EXPECT_DOUBLE_EQ(table->gutterShownOpacity(), 1.0);
    QEvent leave(QEvent::Leave);
    // A leave event sent by hand, since no real pointer is over the widget. The row stops being
    // hovered at once while the gutter fades out over time.
    QApplication::sendEvent(table, &leave);
    EXPECT_FALSE(table->hoveredRowId());
    rig.clock.advance(std::chrono::milliseconds(200));
    EXPECT_DOUBLE_EQ(table->gutterShownOpacity(), 0.0);
}

// The hovered title's open icon names itself in the interface language; nothing else in the row
// has a tooltip, and a row not hovered shows no icon to name.
TEST(DatabaseTableViewTest, TheOpenIconSaysOpenAsPageInEitherLanguage) {
    DatabaseBlockRig rig;
    auto &widget = rig.show(db_test::block(db_test::rows({"A", "B"})), QString());
    auto *table = widget.tableView();
    moveMouseTo(table, table->cellRectOf(0, 0).center());
    ASSERT_EQ(table->hoveredRowId(), QStringLiteral("A"));
    // The rectangle is taken while the row is hovered, because an icon that is not shown has
    // nothing to name.
    const QPointF icon = table->openIconRectOf(0).center();
    EXPECT_EQ(table->toolTipAt(icon), QStringLiteral("Open as page"));
    // Eight pixels in from the corner of the title cell, away from the icon: the tooltip belongs
    // to the icon and not to the cell.
    EXPECT_EQ(table->toolTipAt(table->cellRectOf(0, 0).topLeft() + QPointF(8, 8)), QString());
    EXPECT_EQ(table->toolTipAt(table->openIconRectOf(1).center()), QString()) << "B is not hovered";
    // The language is changed on the scope that holds the block, so the existing table has to
    // follow without being built again.
    rig.scope->setLocale(QLocale(QStringLiteral("ru")));
    rig.settle();
    EXPECT_EQ(table->toolTipAt(table->openIconRectOf(0).center()), QStringLiteral("Открыть как страницу"));
}

TEST(DatabaseViewBarTest, TheTabFillMovesToTheChosenViewOver120MsAndNoTabMoves) {
    DatabaseBlockRig rig;
    // The first view starts as the active one. The second has a long name, on which a difference
    // between light and heavy letters would show in the width.
    auto &widget = rig.show(db_test::block(
        db_test::rows({"A"}), {},
        {DbView(DbViewType::table, QStringLiteral("v1")),
         DbView(DbViewType::board, QStringLiteral("v2"), QStringLiteral("Weekly WWW review"))}));
    auto *bar = widget.viewBar();
    EXPECT_DOUBLE_EQ(bar->tabFill(0), 1.0) << "the first paint does not animate";
    EXPECT_DOUBLE_EQ(bar->tabFill(1), 0.0);
    // An inactive label is drawn lighter than an active one, yet its tab already holds the
    // heavier text: choosing it moves nothing.
    const QFontMetricsF heavy(bar->fontFor(bar->theme().text.bodySmall.withWeight(600)));
    // The tab has to hold the text at weight 600 plus 12 + 16 + 4 + 12 = 44 scaled pixels. The
    // 0.01 allows for rounding in the sums.
    EXPECT_GE(bar->tabRect(1).width(), heavy.horizontalAdvance(QStringLiteral("Weekly WWW review")) +
                                           bar->px(12 + 16 + 4 + 12) - 0.01);
    // Copied before the click, so the places can be compared with those after the view has
    // changed.
    const QList<QRectF> before{bar->tabRect(0), bar->tabRect(1)};
    clickAt(bar, bar->tabRect(1).center());
    ASSERT_EQ(rig.current().activeViewId(), QStringLiteral("v2"));
    EXPECT_EQ(bar->tabRect(0), before[0]);
    EXPECT_EQ(bar->tabRect(1), before[1]);
    rig.clock.advance(std::chrono::milliseconds(60));
    // After 60 of 120 ms one fill has gone half way down and the other half way up; both run at
    // the same time.
    EXPECT_NEAR(bar->tabFill(0), 0.5, 0.1);
    EXPECT_NEAR(bar->tabFill(1), 0.5, 0.1);
    // Together 130 ms, just past the end, so the fills must have arrived at exactly 0 and 1.
    rig.clock.advance(std::chrono::milliseconds(70));
    EXPECT_DOUBLE_EQ(bar->tabFill(0), 0.0);
    EXPECT_DOUBLE_EQ(bar->tabFill(1), 1.0);
}

// With the bar focused, Enter, Space and the menu key open the active view's settings (the first
// view's while the stored active id names none), Ctrl+Enter adds a row, and other modifiers do
// neither.
TEST(DatabaseViewBarTest, KeysOpenTheViewSettingsAndAddARow) {
    struct Case {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int menus;
        int rows;
    };
    // Keypad Enter carries a modifier of its own, which must not count as a held key: alone it
    // opens the settings, with Ctrl it adds a row.
    const Case kCases[] = {
        {"Enter", Qt::Key_Return, Qt::NoModifier, 1, 0},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, 1, 0},
        {"Space", Qt::Key_Space, Qt::NoModifier, 1, 0},
        {"menu key", Qt::Key_Menu, Qt::NoModifier, 1, 0},
        {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier, 1, 0},
        {"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier, 0, 1},
        {"keypad Ctrl+Enter", Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, 0, 1},
        {"Shift+Enter", Qt::Key_Return, Qt::ShiftModifier, 0, 0},
        {"Alt+Space", Qt::Key_Space, Qt::AltModifier, 0, 0},
    };
    // "gone" is the id of no view, so the bar has to fall back on the first view, v1, instead of
    // opening nothing.
    for (const char *activeId : {"v2", "gone"}) {
        for (const Case &c : kCases) {
            SCOPED_TRACE(std::string(c.name) + " with the active id " + activeId);
            // A new rig for every key and id, 18 in all, so the menus and rows are counted from
            // the same start.
            DatabaseBlockRig rig;
            auto block = db_test::block(db_test::rows({"A"}), {dbTitleColumn()},
                                        {DbView(DbViewType::table, QStringLiteral("v1")),
                                         DbView(DbViewType::board, QStringLiteral("v2"))});
            // The active id is put into the block directly, past any check a click on a tab would
            // bring.
            auto &widget = rig.show(block->copyWith({.activeViewId = QString::fromLatin1(activeId)}));
            auto *bar = widget.viewBar();
            QTest::keyClick(bar, c.key, c.modifiers);
            rig.settle();
            ASSERT_EQ(rig.dialogs.viewMenus.size(), c.menus);
            EXPECT_EQ(int(rig.current().rows().size()), 1 + c.rows);
            // The menu list has an entry to look at just in these cases. With "v2" active the menu
            // must be for v2, with "gone" for v1.
            if (c.menus == 1) {
                EXPECT_EQ(rig.dialogs.viewMenus[0].view.id(), QString::fromLatin1(activeId) == u"v2"
                                                                  ? QStringLiteral("v2")
                                                                  : QStringLiteral("v1"));
            }
        }
    }
}

} // namespace
