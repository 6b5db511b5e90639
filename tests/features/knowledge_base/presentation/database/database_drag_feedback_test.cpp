/*
 * Drives the database table, board and gallery views with synthetic mouse and key events and
 * checks what a held press or a drag does to the rows, columns and floating label. A test shows a
 * block through a DatabaseBlockRig, takes the view from the returned widget, and aims at points
 * computed from the view's own rectangles. The order of events matters: press, then a move or a
 * lift delay if something is to be carried, then Escape or a setBlock() that changes the data
 * mid-gesture, then the release. Results are read from shownDragFeedback() for the label,
 * rig.current() for the rows, and the rig's records of emitted changes, dialogs and opened rows.
 */
#include "features/knowledge_base/domain/database/database_row_operations.h"
#include "features/knowledge_base/domain/database/db_block_fixture.h"
#include "features/knowledge_base/presentation/database/database_block_rig.h"
#include "features/knowledge_base/presentation/database/database_board_view.h"
#include "features/knowledge_base/presentation/database/database_gallery_view.h"
#include "features/knowledge_base/presentation/database/database_table_view.h"
#include "support/shown_drag_feedback.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace db_widget_test;

namespace {

// Sends the move straight to the widget and returns after it is handled, so the next line can
// check the outcome. The left button counts as held by default, which makes the move part of a
// drag; callers pass Qt::NoButton for plain hovering before a press. The global position is mapped
// from the same point, which lets tests compare a label's global hot spot with mapToGlobal().
void sendDragMove(QWidget *widget, QPointF at, Qt::MouseButtons buttons = Qt::LeftButton) {
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

DbColumn feedbackTitleColumn() {
    return DbColumn("Name", {.id = "title", .width = 240});
}

// A board column's delete icon held down while another device deletes that column, the next one
// moving up under the pointer: the release deletes nothing, least of all the column now there.
TEST(DatabaseDragFeedbackTest, ABoardColumnsDeleteIconHeldWhileTheColumnsChangeDeletesNoOtherColumn) {
    DatabaseBlockRig rig;
    // Row, columns and view id stay the same between calls and only the options differ, so
    // swapping blocks changes nothing but which board columns exist.
    const auto board = [&](const QStringList &options) {
        return db_test::block({db_test::row("A", std::nullopt, db_test::values({{"s", "todo"}}))},
                              {feedbackTitleColumn(), db_test::select("s", options)},
                              {DbView(DbViewType::board, QStringLiteral("b"))});
    };
    auto &widget = rig.show(board({"todo", "done", "later"}), QString());
    auto *view = qobject_cast<DatabaseBoardView *>(widget.view());
    ASSERT_TRUE(view);
    ASSERT_EQ(view->columns().size(), 3);
    // The point is fixed while "done" is still column 1 and is reused for the release, as a
    // pointer that stays still would be.
    const QPoint at = view->scrolled(view->columns()[1].deleteIcon.center()).toPoint();
    // Over the header first, where its delete icon shows.
    sendDragMove(view, view->scrolled(view->columns()[1].name.center()), Qt::NoButton);
    sendDragMove(view, at, Qt::NoButton);
    QTest::mousePress(view, Qt::LeftButton, {}, at);
    // Dropping "done" between press and release moves "later" from index 2 to index 1, so a press
    // remembered only by index would now name the wrong column.
    widget.setBlock(board({"todo", "later"}));
    ASSERT_EQ(view->columns().size(), 2);
    // Counted after the swap, so that anything setBlock() itself emitted is not blamed on the
    // release.
    const qsizetype changesBefore = rig.emitted.size();
    QTest::mouseRelease(view, Qt::LeftButton, {}, at);
    rig.settle();
    EXPECT_EQ(rig.emitted.size(), changesBefore) << "the release acted on the column now under it";
    ASSERT_EQ(view->columns().size(), 2);
    EXPECT_EQ(view->columns()[1].group.label, u"later"_qs);
}

// The table's header and cells held down while another device deletes a column, the next moving
// under the pointer: the release opens neither that column's menu nor its cell's picker.
TEST(DatabaseDragFeedbackTest, ATableHeaderOrCellHeldWhileTheColumnsChangeActsOnlyOnItsOwnColumn) {
    // Both targets go through the same steps, each with a fresh rig so that a menu or picker from
    // one round cannot show up in the other.
    for (const bool header : {true, false}) {
        SCOPED_TRACE(header ? "a header" : "a cell");
        DatabaseBlockRig rig;
        // A date column, because a click wrongly passed on to its cell would then be seen in the
        // rig's datePickers.
        const DbColumn due("Due", {.id = "due", .type = DbPropertyType::date, .width = 200});
        DbColumn status = db_test::select("s", {"todo", "done"});
        // Given the same width as "due", so that once "status" is removed "due" fills the same
        // span and the held point falls inside it.
        status = status.copyWith({.width = 200});
        const auto table = [&](QList<DbColumn> columns) {
            return db_test::block({db_test::row("A")}, std::move(columns));
        };
        auto &widget = rig.show(table({feedbackTitleColumn(), status, due}), QString());
        auto *view = widget.tableView();
        ASSERT_TRUE(view);
        // Sixty pixels left of the centre: in a 200 pixel wide column that is 100 - 60 = 40 pixels
        // in from the left edge.
        const QPoint at =
            (header ? view->headerRectOf(1) : view->cellRectOf(0, 1)).center().toPoint() + QPoint(-60, 0);
        sendDragMove(view, at, Qt::NoButton);
        QTest::mousePress(view, Qt::LeftButton, {}, at);
        widget.setBlock(table({feedbackTitleColumn(), due}));
        // Guards the test itself: if the point missed the new column, the release would open
        // nothing for the wrong reason and the checks below would pass without proving anything.
        ASSERT_TRUE((header ? view->headerRectOf(1) : view->cellRectOf(0, 1)).contains(at))
            << "the next column stands under the pointer";
        QTest::mouseRelease(view, Qt::LeftButton, {}, at);
        rig.settle();
        EXPECT_TRUE(rig.dialogs.columnMenus.isEmpty()) << "the menu of the column now there opened";
        EXPECT_TRUE(rig.dialogs.datePickers.isEmpty()) << "the picker of the cell now there opened";
    }
}

// Every database drag shows what moves on the overlay layer, following the pointer, and takes it
// away again whether the drag ends in a drop or in Escape; Escape leaves the rows as they were.
TEST(DatabaseDragFeedbackTest, TableRowsFloatOnTheOverlayUntilDroppedOrCancelled) {
    DatabaseBlockRig rig;
    auto &widget = rig.show(db_test::block(db_test::rows({"A", "B", "C", "D"})), QString());
    auto *table = widget.tableView();
    // Cancelling comes first because it must leave A B C D in place, which is the order the
    // dropping round starts from. Sharing one rig also shows that a new drag can start after
    // Escape.
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "dropped");
        sendDragMove(table, table->cellRectOf(0, 0).center(), Qt::NoButton);
        const QPoint handle = table->handleRectOf(0).center().toPoint();
        QTest::mousePress(table, Qt::LeftButton, {}, handle);
        EXPECT_FALSE(shownDragFeedback(table));
        // Four pixels below the centre of row C puts the pointer in its lower half, so the drop
        // lands after C. The 30 pixels to the right show that the label keeps the handle's x and
        // follows only the pointer's y.
        const QPoint below(handle.x() + 30, int(table->cellRectOf(2, 0).center().y() + 4));
        sendDragMove(table, below);
        auto *label = shownDragFeedback(table);
        ASSERT_TRUE(label);
        // The label's corner rides the pointer's height on the handle's line.
        EXPECT_EQ(label->globalHotSpot(), table->mapToGlobal(QPoint(handle.x(), below.y())));
        // The label pointer from the first move is used again here, so the view has to move the
        // label it already shows and not replace it on each move.
        sendDragMove(table, below + QPoint(0, 9));
        EXPECT_EQ(label->globalHotSpot(), table->mapToGlobal(QPoint(handle.x(), below.y() + 9)));
        if (cancel) {
            QTest::keyClick(table, Qt::Key_Escape);
            EXPECT_FALSE(shownDragFeedback(table));
            EXPECT_FALSE(table->dropIndex());
        }
        // Escape does not lift the mouse button, so the release follows in both rounds; after a
        // cancel it must not be taken for a drop.
        QTest::mouseRelease(table, Qt::LeftButton, {}, below);
        EXPECT_FALSE(shownDragFeedback(table));
        // Row A leaves index 0 and goes in after C: A B C D becomes B C A D.
        EXPECT_EQ(db_test::order(rig.current()), cancel ? "A B C D" : "B C A D");
    }
}

TEST(DatabaseDragFeedbackTest, BoardCardsFloatAtTheirGrabOffsetUntilDroppedOrCancelled) {
    DatabaseBlockRig rig;
    const auto todo = db_test::values({{"s", "todo"}});
    auto &widget = rig.show(
        db_test::block({db_test::row("A", std::nullopt, todo), db_test::row("B", std::nullopt, todo)},
                       {feedbackTitleColumn(), db_test::select("s", {"todo", "done"})},
                       {DbView(DbViewType::board, QStringLiteral("b"))}),
        QString());
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "dropped");
        auto *board = qobject_cast<DatabaseBoardView *>(widget.view());
        ASSERT_TRUE(board);
        const QRectF card = board->cardRect("A");
        // The grab lies 20 pixels right of and 10 below the card's corner, and that offset is
        // expected back as the label's hot spot.
        const QPoint grab = card.topLeft().toPoint() + QPoint(20, 10);
        QTest::mousePress(board, Qt::LeftButton, {}, grab);
        // One pixel each way is small enough to remain a click, so nothing may float yet.
        sendDragMove(board, grab + QPoint(1, 1));
        EXPECT_FALSE(shownDragFeedback(board)) << "not yet past the threshold";
        const QPoint target(int(board->scrolled(board->columns()[1].rect.center()).x()), grab.y());
        sendDragMove(board, target);
        auto *floating = shownDragFeedback(board);
        ASSERT_TRUE(floating);
        EXPECT_EQ(floating->globalHotSpot(), board->mapToGlobal(target));
        // pos() is relative to the label's parent, so the pointer is mapped into that parent
        // first. This checks where the label really stands, not just what globalHotSpot() reports.
        EXPECT_EQ(floating->pos() + floating->hotSpot(),
                  floating->parentWidget()->mapFromGlobal(board->mapToGlobal(target)));
        EXPECT_EQ(floating->hotSpot(), QPoint(20, 10)) << "held where it was grabbed";
        EXPECT_EQ(floating->width(), 200);
        EXPECT_EQ(floating->opacity(), 0.9);
        if (cancel) {
            QTest::keyClick(board, Qt::Key_Escape);
            EXPECT_FALSE(shownDragFeedback(board));
        }
        QTest::mouseRelease(board, Qt::LeftButton, {}, target);
        EXPECT_FALSE(shownDragFeedback(board));
        // Looked up by id, so the check holds wherever the drop leaves A among the rows.
        const auto a = DatabaseRowOperations::indexOfRow(rig.current(), QStringLiteral("A"));
        ASSERT_TRUE(a);
        EXPECT_EQ(rig.current().rows()[*a].values(), db_test::values({{"s", cancel ? "todo" : "done"}}));
        EXPECT_FALSE(board->liveEditor()) << "a cancelled drag is no click";
    }
}

// Here time starts the drag, not distance: the card lifts once the press has lasted kLiftDelayMs,
// without a single move.
TEST(DatabaseDragFeedbackTest, ALiftedGalleryCardFloatsAsACopyUntilDroppedOrCancelled) {
    DatabaseBlockRig rig;
    auto &widget = rig.show(db_test::block(db_test::rows({"A", "B", "C"}), {feedbackTitleColumn()},
                                           {DbView(DbViewType::gallery, QStringLiteral("g"))}),
                            QString());
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "dropped");
        auto *gallery = qobject_cast<DatabaseGalleryView *>(widget.view());
        ASSERT_TRUE(gallery);
        const QRectF first = gallery->cardRect(0);
        const QPoint press = first.topLeft().toPoint() + QPoint(15, 12);
        QTest::mousePress(gallery, Qt::LeftButton, {}, press);
        EXPECT_FALSE(shownDragFeedback(gallery));
        // Advancing the rig's clock stands in for waiting. It moves by exactly the delay, so the
        // lift has to happen at that moment and not some time after it.
        rig.clock.advance(std::chrono::milliseconds(DatabaseGalleryView::kLiftDelayMs));
        auto *lifted = shownDragFeedback(gallery);
        ASSERT_TRUE(lifted);
        // A copy of the card, held where it was pressed.
        const QRect card = first.toAlignedRect();
        EXPECT_EQ(lifted->size(), card.size());
        // Measured from the aligned rectangle because rounding can differ by a pixel. With a card
        // edge at 10.6, toPoint() gives 11 and the press lands at 26, while toAlignedRect() starts
        // at 10, making the offset 16 and not 15.
        EXPECT_EQ(lifted->hotSpot(), press - card.topLeft());
        EXPECT_EQ(lifted->globalHotSpot(), gallery->mapToGlobal(press));
        EXPECT_EQ(lifted->opacity(), DatabaseGalleryView::kLiftedOpacity);
        const QPoint onThird = gallery->cardRect(2).center().toPoint();
        sendDragMove(gallery, onThird);
        EXPECT_EQ(lifted->globalHotSpot(), gallery->mapToGlobal(onThird));
        if (cancel) {
            QTest::keyClick(gallery, Qt::Key_Escape);
            EXPECT_FALSE(shownDragFeedback(gallery));
        }
        QTest::mouseRelease(gallery, Qt::LeftButton, {}, onThird);
        EXPECT_FALSE(shownDragFeedback(gallery));
        // Dropped on C's place, A takes the last position: A B C becomes B C A.
        EXPECT_EQ(db_test::order(rig.current()), cancel ? "A B C" : "B C A");
        EXPECT_TRUE(rig.opened.isEmpty()) << "a cancelled lift opens nothing";
    }
}

// The rows change under a carried row or card (an undo, another device): the drag goes on over
// the rows as they stand now, or lets go when its own row went; a place the change took away
// takes nothing.
TEST(DatabaseDragFeedbackTest, ACarriedRowFollowsAChangeOfTheRowsOrIsLetGoWhenItGoes) {
    {
        SCOPED_TRACE("table");
        DatabaseBlockRig rig;
        auto &widget = rig.show(db_test::block(db_test::rows({"A", "B", "C", "D"})), QString());
        auto *table = widget.tableView();
        sendDragMove(table, table->cellRectOf(0, 0).center(), Qt::NoButton);
        const QPoint handle = table->handleRectOf(0).center().toPoint();
        QTest::mousePress(table, Qt::LeftButton, {}, handle);
        const QPoint below(handle.x() + 30, int(table->cellRectOf(2, 0).center().y() + 4));
        sendDragMove(table, below);
        ASSERT_TRUE(shownDragFeedback(table));
        // With A gone, B moves up to index 0. A drag that remembered only the index would now
        // carry B, and dropping it below D would give C D B.
        widget.setBlock(db_test::block(db_test::rows({"B", "C", "D"})));
        EXPECT_FALSE(shownDragFeedback(table)) << "the carried row is gone";
        EXPECT_FALSE(table->dropIndex());
        QTest::mouseRelease(table, Qt::LeftButton, {}, below);
        EXPECT_EQ(db_test::order(rig.current()), "B C D");
    }
    {
        SCOPED_TRACE("board");
        DatabaseBlockRig rig;
        const auto todo = db_test::values({{"s", "todo"}});
        const auto board = [&](const QStringList &options) {
            return db_test::block(
                {db_test::row("A", std::nullopt, todo), db_test::row("B", std::nullopt, todo)},
                {feedbackTitleColumn(), db_test::select("s", options)},
                {DbView(DbViewType::board, QStringLiteral("b"))});
        };
        auto &widget = rig.show(board({"todo", "done", "later"}), QString());
        auto *view = qobject_cast<DatabaseBoardView *>(widget.view());
        ASSERT_TRUE(view);
        // The columns follow the options, so "later" is index 2, the one the card is carried over
        // next.
        ASSERT_EQ(view->columns().size(), 3);
        const QPoint grab = view->cardRect("A").topLeft().toPoint() + QPoint(20, 10);
        QTest::mousePress(view, Qt::LeftButton, {}, grab);
        const QPoint overLater(int(view->scrolled(view->columns()[2].rect.center()).x()), grab.y());
        sendDragMove(view, overLater);
        ASSERT_TRUE(shownDragFeedback(view));
        // Another device takes two columns away; nothing stands under the pointer any more.
        widget.setBlock(board({"todo"}));
        ASSERT_EQ(view->columns().size(), 1);
        // A's row survived the change, so the drag is still on, but its target column is gone. The
        // release must neither write "later" nor clear the value.
        QTest::mouseRelease(view, Qt::LeftButton, {}, overLater);
        const auto a = DatabaseRowOperations::indexOfRow(rig.current(), QStringLiteral("A"));
        ASSERT_TRUE(a);
        EXPECT_EQ(rig.current().rows()[*a].values(), todo) << "dropped into a column that went";

        // Its own row gone, the card is let go.
        QTest::mousePress(view, Qt::LeftButton, {}, grab);
        sendDragMove(view, grab + QPoint(0, 40));
        ASSERT_TRUE(shownDragFeedback(view));
        widget.setBlock(db_test::block({db_test::row("B", std::nullopt, todo)},
                                       {feedbackTitleColumn(), db_test::select("s", {"todo"})},
                                       {DbView(DbViewType::board, QStringLiteral("b"))}));
        EXPECT_FALSE(shownDragFeedback(view));
        QTest::mouseRelease(view, Qt::LeftButton, {}, grab + QPoint(0, 40));
        EXPECT_FALSE(view->liveEditor()) << "the release is no click either";
    }
    {
        SCOPED_TRACE("gallery");
        DatabaseBlockRig rig;
        auto &widget = rig.show(db_test::block(db_test::rows({"A", "B", "C"}), {feedbackTitleColumn()},
                                               {DbView(DbViewType::gallery, QStringLiteral("g"))}),
                                QString());
        auto *gallery = qobject_cast<DatabaseGalleryView *>(widget.view());
        ASSERT_TRUE(gallery);
        const QPoint press = gallery->cardRect(0).topLeft().toPoint() + QPoint(15, 12);
        QTest::mousePress(gallery, Qt::LeftButton, {}, press);
        rig.clock.advance(std::chrono::milliseconds(DatabaseGalleryView::kLiftDelayMs));
        ASSERT_TRUE(shownDragFeedback(gallery));
        // The card has been lifted but not moved, so the change alone has to take the label away.
        widget.setBlock(db_test::block(db_test::rows({"B", "C"}), {feedbackTitleColumn()},
                                       {DbView(DbViewType::gallery, QStringLiteral("g"))}));
        EXPECT_FALSE(shownDragFeedback(gallery)) << "the lifted card's row is gone";
        // The position is read after the change, so card 1 is now C. A lift still tied to index 0
        // would drop B there and turn B C into C B.
        QTest::mouseRelease(gallery, Qt::LeftButton, {}, gallery->cardRect(1).center().toPoint());
        EXPECT_EQ(db_test::order(rig.current()), "B C");
        EXPECT_TRUE(rig.opened.isEmpty()) << "the release opens nothing";
    }
}

} // namespace
