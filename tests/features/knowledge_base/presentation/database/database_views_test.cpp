/*
 * Drives the board, gallery, timeline and table views of a database block, plus the page
 * properties panel and a single cell, with synthetic mouse, wheel and key events, and checks what
 * comes out. In most tests a rig shows a block, input goes to the widget that view() returns, and
 * the result is read back from rig.current(), rig.opened or rig.dialogs. Holds and fades are timed
 * by a manual clock, so they progress as a test advances it. After input that takes effect through
 * the event loop, settle() has to run before the result is read. Tests that need their own parent,
 * scale or scroll area build the view directly inside a UiScope.
 */
#include "core/settings/bloc/settings_bloc.h"
#include "core/settings/domain/reminder_reconciler.h"
#include "core/settings/domain/usecases/get_settings.h"
#include "core/settings/domain/usecases/update_settings.h"
#include "core/settings/domain/usecases/watch_settings.h"
#include "features/knowledge_base/domain/database/db_block_fixture.h"
#include "features/knowledge_base/presentation/database/database_block_rig.h"
#include "features/knowledge_base/presentation/database/database_board_view.h"
#include "features/knowledge_base/presentation/database/database_gallery_view.h"
#include "features/knowledge_base/presentation/database/database_table_view.h"
#include "features/knowledge_base/presentation/database/database_timeline_view.h"
#include "features/knowledge_base/presentation/database/database_view_bar.h"
#include "features/knowledge_base/presentation/database/db_cell.h"
#include "features/knowledge_base/presentation/database/db_page_auto_scroll.h"
#include "features/knowledge_base/presentation/database/page_properties_panel.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "shared/widgets/squeeze_caret_field.h"
#include "support/fake_settings_repository.h"
#include "support/hang_guard.h"
#include "support/paint_recorder.h"
#include "support/shown_drag_feedback.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace db_widget_test;

namespace {

// Lets a SettingsBloc be built here without planning reminders: it needs a reconciler, and this
// one answers the call by doing nothing.
class UnplannedReminders final : public ReminderReconciler {
public:
    void reconcile() override {}
};

// The blocks here list this column first, so in the table index 0 is the title and the added
// columns start at 1, which the headerRectOf(1), cellRectOf(0, 1) and cellRectOf(0, 2) lookups
// count on.
DbColumn viewsTitleColumn() {
    return DbColumn("Name", {.id = "title", .width = 240});
}

DatabaseBlockPtr boardBlock(QList<DbRow> rows) {
    return db_test::block(std::move(rows),
                          {viewsTitleColumn(), db_test::select("s", {"todo", "doing", "done"})},
                          {DbView(DbViewType::board, QStringLiteral("b"))});
}

// The key must match the id of the select column in boardBlock(). The option isn't checked against
// that column's list, so a test can also store one that the column doesn't have, such as "gone".
Json statusOf(const char *option) {
    return db_test::values({{"s", option}});
}

// The place of a drop follows from the dragged card's top edge, compared with the middles of the
// cards that stay. With A lifted those are B and C, so a top edge between their middles means
// place 1 and the order B A C.
TEST(DatabaseBoardViewTest, CardsDragBetweenTheMiddlesOfTheOthers) {
    DatabaseBlockRig rig;
    auto &widget = rig.show(boardBlock({db_test::row("A", std::nullopt, statusOf("todo")),
                                        db_test::row("B", std::nullopt, statusOf("todo")),
                                        db_test::row("C", std::nullopt, statusOf("todo"))}),
                            QString());
    auto *board = qobject_cast<DatabaseBoardView *>(widget.view());
    ASSERT_TRUE(board);
    ASSERT_EQ(board->columns().size(), 3) << "no \"No status\" column without its cards";
    // The rects are read before the press, while the cards still lie at rest, and the drop point
    // is worked out from them.
    const QRectF a = board->cardRect("A");
    const QRectF b = board->cardRect("B");
    const QRectF c = board->cardRect("C");
    // Grab A at its middle and move it until its top edge lies between B's and C's middles.
    const QPoint grab = a.center().toPoint();
    // The pointer holds the card at its middle while the rule concerns its top edge, so this
    // distance turns a wanted top into a pointer position. With a card top of 40 and a grab at 60
    // it is 20, and a wanted top of 100 needs the pointer at 120.
    const double topToGrab = grab.y() - a.top();
    const double wantedTop = (b.center().y() + c.center().y()) / 2;
    const QPoint drop(grab.x(), int(wantedTop + topToGrab));
    QTest::mousePress(board, Qt::LeftButton, {}, grab);
    // The pointer travels in two steps, a short one to get the drag going and then the one to the
    // drop point, so the view sees movement under a held button before it arrives.
    QTest::mouseMove(board, grab + QPoint(0, 10));
    QTest::mouseMove(board, drop);
    // The index counts the other cards without the dragged one: 0 would be before B, 1 is between
    // B and C, 2 would be after C.
    EXPECT_EQ(board->hoverIndex(), 1);
    QTest::mouseRelease(board, Qt::LeftButton, {}, drop);
    EXPECT_EQ(db_test::order(rig.current()), "B A C");

    // Into another column: it takes that group's option.
    auto *moved = qobject_cast<DatabaseBoardView *>(widget.view());
    const QRectF done = moved->columns()[2].rect.translated(-0, 0);
    const QPoint start = moved->cardRect("C").center().toPoint();
    QTest::mousePress(moved, Qt::LeftButton, {}, start);
    QTest::mouseMove(moved, start + QPoint(0, 10));
    // Column rects don't include the sideways scroll, so scrolled() brings the middle of "done" to
    // where it is on the widget. The y stays that of the card, which makes the move purely
    // horizontal.
    const QPoint target(int(moved->scrolled(done.center()).x()), start.y());
    QTest::mouseMove(moved, target);
    QTest::mouseRelease(moved, Qt::LeftButton, {}, target);
    // C was already the last row and "done" was empty, so the row order stays as it was and just
    // the stored option changes. That is why C is read at index 2 below.
    EXPECT_EQ(db_test::order(rig.current()), "B A C");
    EXPECT_EQ(rig.current().rows()[2].values(), statusOf("done"));

    // The dragged copy floats on the window's overlay; Escape puts the card back and drops nothing.
    auto *again = qobject_cast<DatabaseBoardView *>(widget.view());
    const QPoint from = again->cardRect("B").center().toPoint();
    QTest::mousePress(again, Qt::LeftButton, {}, from);
    QTest::mouseMove(again, from + QPoint(0, 10));
    // The target is still over "done", so without the Escape below the release would be a real
    // move of B into that column.
    QTest::mouseMove(again, target);
    const auto floating = [&] { return shownDragFeedback(again) ? 1 : 0; };
    EXPECT_EQ(floating(), 1);
    // Counted before Escape, so a change sent by the cancel itself would show up as well as one
    // sent by the release that follows it.
    const int emitted = int(rig.emitted.size());
    QTest::keyClick(again, Qt::Key_Escape);
    EXPECT_EQ(floating(), 0);
    // After Escape the mouse button is still down and its release still reaches the board; it must
    // not count as a drop.
    QTest::mouseRelease(again, Qt::LeftButton, {}, target);
    EXPECT_EQ(rig.emitted.size(), emitted);
}

// Typing is written through to the row's cached title while the editor is still open. The linked
// page's own title is checked after Return has ended the edit and the rig has settled.
TEST(DatabaseBoardViewTest, AClickWithoutMovementEditsTheTitleAndRenamesThePageWhenDone) {
    DatabaseBlockRig rig({KnowledgeItem(
        {.id = "pa", .title = "Untitled", .createdAt = QDateTime(QDate(2026, 1, 1), QTime())})});
    auto &widget = rig.show(boardBlock({db_test::row("A", "pa", statusOf("todo"))}));
    auto *board = qobject_cast<DatabaseBoardView *>(widget.view());
    const QPoint at = board->cardRect("A").center().toPoint() - QPoint(30, 0);
    QTest::mouseClick(board, Qt::LeftButton, {}, at);
    ASSERT_TRUE(board->liveEditor());
    EXPECT_EQ(board->liveEditor()->maxLength(), 2000);
    // The title is typed with the application's caret, the placeholder as its hint.
    auto *field = qobject_cast<SqueezeCaretField *>(board->liveEditor()->parentWidget());
    ASSERT_TRUE(field);
    // Clearing removes the old "Untitled" text, which brings up the hint and makes the typed keys
    // the whole title instead of an addition to it.
    board->liveEditor()->clear();
    EXPECT_TRUE(field->isHintShown());
    QTest::keyClicks(board->liveEditor(), "Plan");
    EXPECT_EQ(rig.current().rows()[0].cachedTitle(), QStringLiteral("Plan"));
    QTest::keyClick(board->liveEditor(), Qt::Key_Return);
    rig.settle();
    EXPECT_EQ(rig.repository.items()[0].title(), QStringLiteral("Plan"));
    // The same board pointer is used from the first click to here, so the view has to survive both
    // the row's changes and the page's rename.
    EXPECT_FALSE(board->liveEditor());
}

// Two kinds of rows end up under "No status": A has no value at all, and B has an option that the
// column doesn't list. The group comes after the three options, at index 3, and is recognised by
// having no optionId.
TEST(DatabaseBoardViewTest, NoStatusShowsOnlyWithCards) {
    DatabaseBlockRig rig;
    auto &widget = rig.show(
        boardBlock({db_test::row("A"), db_test::row("B", std::nullopt, statusOf("gone"))}), QString());
    auto *board = qobject_cast<DatabaseBoardView *>(widget.view());
    ASSERT_EQ(board->columns().size(), 4);
    EXPECT_FALSE(board->columns()[3].group.optionId);
    EXPECT_EQ(board->columns()[3].cards.size(), 2);
    QTest::mouseClick(board, Qt::LeftButton, {}, board->columns()[3].addCardRow.center().toPoint());
    EXPECT_EQ(rig.current().rows().last().values(), Json::object())
        << "a card added to No status stores no value";
}

// The arrows walk the board's places: the cards of a column, its header above them, and
// "+ Add column" after the last column; sideways a card goes to the card at the same place in
// the next column (or its last one), a header to a header, and an empty column is its header.
TEST(DatabaseBoardViewTest, ArrowsWalkCardsHeadersAndTheAddColumnButton) {
    DatabaseBlockRig rig;
    auto &widget = rig.show(boardBlock({db_test::row("A", std::nullopt, statusOf("todo")),
                                        db_test::row("B", std::nullopt, statusOf("todo")),
                                        db_test::row("C", std::nullopt, statusOf("doing"))}),
                            QString(), 320);
    auto *board = qobject_cast<DatabaseBoardView *>(widget.view());
    ASSERT_TRUE(board);
    EXPECT_TRUE(board->focusPolicy() & Qt::TabFocus) << "Tab reaches the board";
    // The place expected after the key. Column 3 is "+ Add column", and a step that names no row
    // stands on a header or on that button.
    struct Step {
        Qt::Key key;
        int column;
        const char *rowId;
    };
    const Step kSteps[] = {
        {Qt::Key_Up, 0, ""},     {Qt::Key_Down, 0, "A"}, {Qt::Key_Down, 0, "B"}, {Qt::Key_Down, 0, "B"},
        {Qt::Key_Right, 1, "C"}, {Qt::Key_Right, 2, ""}, {Qt::Key_Right, 3, ""}, {Qt::Key_Right, 3, ""},
        {Qt::Key_Down, 3, ""},   {Qt::Key_Left, 2, ""},  {Qt::Key_Left, 1, ""},  {Qt::Key_Down, 1, "C"},
        {Qt::Key_Left, 0, "A"},  {Qt::Key_Up, 0, ""},    {Qt::Key_Left, 0, ""},
    };
    for (int i = 0; i < int(std::size(kSteps)); ++i) {
        SCOPED_TRACE(i);
        QTest::keyClick(board, kSteps[i].key);
        EXPECT_EQ(board->focusedColumn(), kSteps[i].column);
        EXPECT_EQ(board->focusedRowId(), QString::fromLatin1(kSteps[i].rowId));
        // Step 6 is the first one to land on "+ Add column", so it is the one that must have
        // scrolled the board to its end. Inserting a step before it means changing this number.
        if (i == 6) {
            // A narrow block scrolls the focused column, here the last button, into sight.
            EXPECT_GE(board->addColumnRect().left(), 0);
            EXPECT_LE(board->addColumnRect().right(), board->width());
        }
    }
    EXPECT_TRUE(rig.emitted.isEmpty()) << "walking changes nothing";

    // F2 edits the focused header's name or card's title, shown selected; Escape ends it where it
    // was.
    for (const char *rowId : {"", "A"}) {
        SCOPED_TRACE(rowId);
        // The walk above ended on the first column's header, which the first round edits. The
        // second round steps down from there to card A.
        if (*rowId) QTest::keyClick(board, Qt::Key_Down);
        QTest::keyClick(board, Qt::Key_F2);
        ASSERT_TRUE(board->liveEditor());
        // A card without a title has nothing to select.
        EXPECT_EQ(board->liveEditor()->selectedText(), *rowId ? QString() : QStringLiteral("todo"));
        // Escape goes to the editor, which has the keyboard by then. The focused place must be the
        // same afterwards, or the next round would start from somewhere else.
        QTest::keyClick(board->liveEditor(), Qt::Key_Escape);
        EXPECT_FALSE(board->liveEditor());
        EXPECT_EQ(board->focusedRowId(), QString::fromLatin1(rowId));
    }
}

// On the focused place the keys do what its clicks and drops do: Enter or Space open a card's
// page, F2 edits its title (Escape hands the keys back to the board), Ctrl+Enter adds a card to
// the column, Delete deletes a header's column, Enter on "+ Add column" adds one, and Ctrl+arrows
// move the card as a drop does, the focus going with it.
TEST(DatabaseBoardViewTest, KeysOnTheFocusedPlaceActAsItsClicksAndDrops) {
    using Keys = std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>;
    // A key sequence and the complete state expected after its last key. The keys start from the
    // header of the first column, so a single Down reaches A, and Return as the very first key
    // acts on that header.
    struct Case {
        const char *name;
        Keys keys;
        int opened;
        // Row ids in stored order, with "-" for a row that the keys added.
        const char *order;
        // The rows' groups, in the rows' order; "-" for none.
        const char *groups;
        // How many options the select column has left: it starts with three, deleting a column
        // leaves two and adding one makes four.
        int options;
        // Where the focus ends, counted in the columns as they are after the keys.
        int column;
        const char *rowId;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Case kCases[] = {
        {"Enter on a card",
         {{Qt::Key_Down, none}, {Qt::Key_Return, none}},
         1,
         "A B C",
         "todo todo doing",
         3,
         0,
         "A"},
        {"Space on a card",
         {{Qt::Key_Down, none}, {Qt::Key_Space, none}},
         1,
         "A B C",
         "todo todo doing",
         3,
         0,
         "A"},
        {"Enter on a header", {{Qt::Key_Return, none}}, 0, "A B C", "todo todo doing", 3, 0, ""},
        {"Ctrl+Enter on a card",
         {{Qt::Key_Right, none}, {Qt::Key_Down, none}, {Qt::Key_Return, ctrl}},
         0,
         "A B C -",
         "todo todo doing doing",
         3,
         1,
         "C"},
        {"keypad Ctrl+Enter on an empty column",
         {{Qt::Key_Right, none}, {Qt::Key_Right, none}, {Qt::Key_Enter, ctrl | Qt::KeypadModifier}},
         0,
         "A B C -",
         "todo todo doing done",
         3,
         2,
         ""},
        {"Delete on a header",
         {{Qt::Key_Right, none}, {Qt::Key_Delete, none}},
         0,
         "A B C",
         "todo todo -",
         2,
         1,
         ""},
        {"Delete on a card",
         {{Qt::Key_Down, none}, {Qt::Key_Delete, none}},
         0,
         "A B C",
         "todo todo doing",
         3,
         0,
         "A"},
        {"Enter on + Add column",
         {{Qt::Key_Right, none}, {Qt::Key_Right, none}, {Qt::Key_Right, none}, {Qt::Key_Return, none}},
         0,
         "A B C",
         "todo todo doing",
         4,
         4,
         ""},
        {"Ctrl+Right on a card",
         {{Qt::Key_Down, none}, {Qt::Key_Down, none}, {Qt::Key_Right, ctrl}},
         0,
         "A C B",
         "todo doing doing",
         3,
         1,
         "B"},
        {"Ctrl+Left into the first column",
         {{Qt::Key_Right, none}, {Qt::Key_Down, none}, {Qt::Key_Left, ctrl}},
         0,
         "C A B",
         "todo todo todo",
         3,
         0,
         "C"},
        {"Ctrl+Down on the first card",
         {{Qt::Key_Down, none}, {Qt::Key_Down, ctrl}},
         0,
         "B A C",
         "todo todo doing",
         3,
         0,
         "A"},
        {"Ctrl+Down on the last card",
         {{Qt::Key_Down, none}, {Qt::Key_Down, none}, {Qt::Key_Down, ctrl}},
         0,
         "A B C",
         "todo todo doing",
         3,
         0,
         "B"},
        {"Ctrl+Right from the last column",
         {{Qt::Key_Right, none}, {Qt::Key_Right, none}, {Qt::Key_Right, none}, {Qt::Key_Right, ctrl}},
         0,
         "A B C",
         "todo todo doing",
         3,
         3,
         ""},
    };
    // A is the one row linked to a page, so the cases that expect an opened page are those with
    // the focus on A.
    const KnowledgeItem page({.id = "pa", .title = "A", .createdAt = QDateTime(QDate(2026, 1, 1), QTime())});
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own rig, because the keys add, delete and move things and the
        // expected values are written for the untouched block.
        DatabaseBlockRig rig({page});
        auto &widget = rig.show(boardBlock({db_test::row("A", "pa", statusOf("todo")),
                                            db_test::row("B", std::nullopt, statusOf("todo")),
                                            db_test::row("C", std::nullopt, statusOf("doing"))}),
                                QString());
        auto *board = qobject_cast<DatabaseBoardView *>(widget.view());
        ASSERT_TRUE(board);
        for (const auto &[key, modifiers] : c.keys) {
            QTest::keyClick(board, key, modifiers);
            // Settling after each key lets its change come back into the board before the next key
            // relies on it, as a move is followed by a check of the place that the focus went to.
            rig.settle();
        }
        // The keys and the checks below use one pointer, so this also guards the pointer: if a
        // change made the block build a new view, the state read from here on would belong to the
        // wrong widget.
        ASSERT_EQ(board, widget.view()) << "the board stays";
        EXPECT_EQ(int(rig.opened.size()), c.opened);
        QStringList order;
        QStringList groups;
        for (const auto &row : rig.current().rows()) {
            // The fixture's ids are single letters, so a longer id belongs to a row that the keys
            // created. Its exact value isn't known to the test, hence the dash.
            order.append(row.id().size() == 1 ? row.id() : QStringLiteral("-"));
            // The value may be missing altogether or not be a string, as with C once its column is
            // deleted; either way the row counts as having no group.
            const auto value = row.values().find("s");
            groups.append(value != row.values().end() && value->is_string()
                              ? QString::fromStdString(value->get<std::string>())
                              : QStringLiteral("-"));
        }
        EXPECT_EQ(order.join(u' '), QString::fromLatin1(c.order));
        EXPECT_EQ(groups.join(u' '), QString::fromLatin1(c.groups));
        EXPECT_EQ(int(rig.current().firstSelectColumn()->options().size()), c.options);
        EXPECT_EQ(board->focusedColumn(), c.column);
        EXPECT_EQ(board->focusedRowId(), QString::fromLatin1(c.rowId));
    }
}

// A board is made apart from the page and put into it afterwards, as the editor does with its
// blocks: shown in a scaled scope it measures "+ Add column" in the font it paints it with.
TEST(DatabaseBoardViewTest, MadeApartAndShownAtAScaleTheAddColumnButtonHoldsItsText) {
    UiScope scope;
    // The widget goes through a normal show, with layout and events, but no window appears on the
    // screen.
    scope.setAttribute(Qt::WA_DontShowOnScreen);
    scope.setScale(1.25);
    scope.resize(1400, 500);
    // The holder starts without a parent, so the board gets its block and its geometry outside the
    // scope, before the 1.25 scale applies to it. Anything measured then has to be measured again
    // once the holder is put into the scope, otherwise the button would be too narrow for its
    // text.
    auto *block = new QWidget;
    auto *board = new DatabaseBoardView(DatabaseTexts::russian(), DatabaseBoardView::Callbacks{}, block);
    board->setBlock(boardBlock({db_test::row("A", std::nullopt, statusOf("todo"))}));
    board->setGeometry(0, 0, 1400, 500);
    block->setParent(&scope);
    block->setGeometry(scope.rect());
    scope.show();
    processPendingEvents();
    // Built from the board's own theme at the scope's scale, so the comparison is with the text at
    // its shown size. The Russian texts are the ones the board was made with.
    const QFontMetricsF metrics(UiScope::themeFor(board).text.bodySmall.withWeight(600).font(1.25));
    EXPECT_GE(board->addColumnRect().width(), metrics.horizontalAdvance(DatabaseTexts::russian().addGroup));
}

// Three columns and "+ Add column" are wider than a page's column at 1.2: the board runs on
// sideways under a bar that scrolls it to its end, and a board made wide enough again starts at
// its first column.
TEST(DatabaseBoardViewTest, ColumnsWiderThanTheBlockScrollSidewaysUnderTheirBar) {
    UiScope scope;
    scope.setAttribute(Qt::WA_DontShowOnScreen);
    scope.setScale(1.2);
    scope.resize(960, 500);
    auto *board = new DatabaseBoardView(DatabaseTexts::english(), DatabaseBoardView::Callbacks{}, &scope);
    board->setBlock(boardBlock({db_test::row("A", std::nullopt, statusOf("todo"))}));
    board->setGeometry(0, 0, 960, 400);
    scope.show();
    processPendingEvents();
    // A precondition: if the board ever fits into 960 pixels, the scroll checks below would pass
    // without testing anything.
    ASSERT_GT(board->addColumnRect().right(), board->width()) << "the board fits; nothing to scroll";
    QScrollBar *bar = board->scrollBar();
    ASSERT_TRUE(bar && bar->isVisible()) << "no bar tells that the board runs on";
    // QRect::bottom() is the last row inside the rect, so for a board 400 high a bar that is flush
    // with the lower edge ends at 399.
    EXPECT_EQ(bar->geometry().bottom(), board->height() - 1);

    bar->setValue(bar->maximum());
    // The bar moves in whole pixels while the board's rects are fractional, so up to half a pixel
    // may hang over the edge.
    EXPECT_LE(board->addColumnRect().right(), board->width() + 0.5);
    EXPECT_GE(board->addColumnRect().left(), 0);

    // A sideways wheel moves the bar with the board.
    QWheelEvent wheel(QPointF(100, 100), board->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(120, 0),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // The event has no pixel delta and an angle delta of 120 on the x axis, one notch of a plain
    // wheel. Positive means towards the start, so the bar must leave its maximum.
    QApplication::sendEvent(board, &wheel);
    // The bar's value is the board's offset with the sign turned: at 200 the board's origin lies
    // at -200. Board and bar have to agree whichever of the two was moved.
    EXPECT_EQ(bar->value(), qRound(-board->scrolled(QPointF(0, 0)).x()));
    EXPECT_LT(bar->value(), bar->maximum());

    // At 1400 the whole board fits. The old offset must go together with the bar, as there would
    // be nothing left to scroll back with.
    board->resize(1400, 400);
    processPendingEvents();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(board->scrolled(QPointF(0, 0)), QPointF(0, 0)) << "the wide board still starts scrolled";
}

TEST(DatabaseGalleryViewTest, AHeldCardDropsOntoAnotherAndTitlesFollowThePages) {
    DatabaseBlockRig rig({KnowledgeItem(
        {.id = "pc", .title = "From the page", .createdAt = QDateTime(QDate(2026, 1, 1), QTime())})});
    auto &widget = rig.show(
        db_test::block({db_test::row("A"), db_test::row("B"), db_test::row("C", "pc"), db_test::row("D")},
                       {viewsTitleColumn()}, {DbView(DbViewType::gallery, QStringLiteral("g"))}),
        QString());
    auto *gallery = qobject_cast<DatabaseGalleryView *>(widget.view());
    ASSERT_TRUE(gallery);
    // A row linked to a page shows the page's title, though its own fixture has none. A row
    // without a page or a title shows the placeholder.
    EXPECT_EQ(gallery->titleAt(2), QStringLiteral("From the page"));
    EXPECT_EQ(gallery->titleAt(0), QStringLiteral("Enter title"));

    const QPoint a = gallery->cardRect(0).center().toPoint();
    QTest::mousePress(gallery, Qt::LeftButton, {}, a);
    // A card lifts after a hold of 500 ms, checked on both sides of the limit: nothing at 499,
    // lifted at 500.
    rig.clock.advance(std::chrono::milliseconds(499));
    EXPECT_FALSE(gallery->liftedRowId());
    rig.clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(gallery->liftedRowId(), QStringLiteral("A"));
    EXPECT_FALSE(gallery->dropTargetRowId()) << "the card's own place takes no drop";
    const QPoint c = gallery->cardRect(2).center().toPoint();
    QTest::mouseMove(gallery, c);
    // The card under it shows its border, fading in over 120 ms.
    EXPECT_EQ(gallery->dropTargetRowId(), QStringLiteral("C"));
    // Half of the 120 ms fade gives about 0.5, with some room for frame timing. After the second
    // half the value must be exactly 1.
    rig.clock.advance(std::chrono::milliseconds(60));
    EXPECT_NEAR(gallery->dropBorder("C"), 0.5, 0.05);
    rig.clock.advance(std::chrono::milliseconds(60));
    EXPECT_EQ(gallery->dropBorder("C"), 1.0);
    QTest::mouseRelease(gallery, Qt::LeftButton, {}, c);
    // Dropping onto a card takes that card's place and the ones between close up: A goes from
    // index 0 to C's index 2, so A B C D becomes B C A D. Inserting in front of C would give B A C
    // D.
    EXPECT_EQ(db_test::order(rig.current()), "B C A D");

    // A short press opens the row.
    auto *again = qobject_cast<DatabaseGalleryView *>(widget.view());
    // After the move index 1 is C, the row with the page. Press and release come without the clock
    // moving in between, so the hold can't begin.
    QTest::mouseClick(again, Qt::LeftButton, {}, again->cardRect(1).center().toPoint());
    rig.settle();
    ASSERT_EQ(rig.opened.size(), 1);
    EXPECT_EQ(rig.opened[0].page.id(), QStringLiteral("pc"));
}

// The gallery sits in a real scroll area, so a resting pointer can be tested against a page that
// moves beneath it. The steps depend on each other: the first drag leaves the page scrolled down,
// which gives the second one room to scroll up.
TEST(DatabaseGalleryViewTest, ALiftedCardRestingAtAnEdgeScrollsOnUntilDroppedOrEscaped) {
    DatabaseBlockRig rig;
    QStringList ids;
    for (int i = 0; i < 24; ++i)
        ids.append(QStringLiteral("R%1").arg(i));
    UiScope scope;
    scope.setAttribute(Qt::WA_DontShowOnScreen);
    scope.resize(640, 300);
    auto *area = new QScrollArea;
    scope.setContent(area);
    // The callback notes the pair and nothing applies the move to the block, so card i still
    // stands for row "Ri" when the drop is checked.
    QList<std::pair<QString, QString>> moves;
    auto *gallery =
        new DatabaseGalleryView(rig.knowledge, rig.clock, DatabaseTexts::english(),
                                {.moveRowOnto = [&](const QString &dragged, const QString &target) {
                                    moves.append({dragged, target});
                                }});
    gallery->setBlock(db_test::block(db_test::rows(ids), {viewsTitleColumn()},
                                     {DbView(DbViewType::gallery, QStringLiteral("g"))}));
    // A scroll area doesn't resize its widget by default, so the gallery gets its full height for
    // 600 pixels here. That height, larger than the 300 of the window, is what makes the page
    // scrollable.
    gallery->resize(600, gallery->heightForWidth(600));
    area->setWidget(gallery);
    scope.show();
    rig.settle();
    auto *bar = area->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    const QPoint start = gallery->cardRect(0).center().toPoint();
    // Turns a height in the viewport into the gallery's own coordinates at the current scroll. It
    // must be called again after the page has moved: once scrolled by a further 50, the same spot
    // on the screen lies 50 lower in the gallery.
    const auto atViewportY = [&](int y) { return gallery->mapFrom(area->viewport(), QPoint(start.x(), y)); };
    // Four pixels above the lower end of the viewport, close enough to it to count as resting at
    // the edge.
    const int bottom = area->viewport()->height() - 4;

    // Before the hold ends a move near the edge is no drag and leaves the page alone.
    QTest::mousePress(gallery, Qt::LeftButton, {}, start);
    QTest::mouseMove(gallery, start + QPoint(2, 0));
    rig.clock.advance(DbPageAutoScroll::kTick * 2);
    EXPECT_EQ(bar->value(), 0);
    // The full delay is added to the two ticks that have already passed, so the hold is over
    // whatever the length of a tick.
    rig.clock.advance(std::chrono::milliseconds(DatabaseGalleryView::kLiftDelayMs));
    ASSERT_TRUE(gallery->liftedRowId());
    QTest::mouseMove(gallery, start + QPoint(0, 20));
    rig.clock.advance(DbPageAutoScroll::kTick * 2);
    EXPECT_EQ(bar->value(), 0) << "away from the edges the page stays";

    QTest::mouseMove(gallery, atViewportY(bottom));
    // The lifted copy floats on the window's overlay, offset from the card by the pointer's travel.
    QList<DragFeedbackOverlay *> floating;
    if (auto *card = shownDragFeedback(gallery)) floating.append(card);
    ASSERT_EQ(floating.size(), 1);
    // The card's resting corner plus the pointer's way from the press gives the copy's corner, so
    // the grabbed point stays under the pointer. This is checked before the clock moves on, since
    // scrolling would change where the card itself is.
    EXPECT_EQ(floating[0]->mapTo(floating[0]->window(), QPoint(0, 0)),
              gallery->mapTo(gallery->window(),
                             gallery->cardRect(0).topLeft().toPoint() + (atViewportY(bottom) - start)));
    // No mouse event is sent from here to the release; the page has to go on by the clock alone.
    rig.clock.advance(DbPageAutoScroll::kTick);
    const int afterOne = bar->value();
    EXPECT_GT(afterOne, 0);
    rig.clock.advance(DbPageAutoScroll::kTick * 8);
    EXPECT_GT(bar->value(), afterOne) << "the page goes on while the pointer rests";
    // The drop takes the card now under the still pointer, not the one it was first over.
    const QPoint resting = atViewportY(bottom);
    // Index 0 is the dragged card, which takes no drop, so the search has to end at another card
    // for the release to mean anything.
    int under = -1;
    for (int i = 0; i < gallery->cardCount(); ++i) {
        if (gallery->cardRect(i).contains(resting)) under = i;
    }
    ASSERT_GE(under, 1);
    QTest::mouseRelease(gallery, Qt::LeftButton, {}, resting);
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(moves[0], std::make_pair(QStringLiteral("R0"), QStringLiteral("R%1").arg(under)));
    // Five more ticks without movement show that the release ended the scrolling, even though the
    // pointer is still at the edge.
    const int atRelease = bar->value();
    rig.clock.advance(DbPageAutoScroll::kTick * 5);
    EXPECT_EQ(bar->value(), atRelease) << "the drop stops the page";
    EXPECT_TRUE(OverlayHost::of(gallery)->entries().isEmpty()) << "the copy goes with the drop";

    // Escape puts a lifted card back and stops the page; the release then drops nothing.
    QPoint again;
    // The page is scrolled by now, so card 0 may be out of sight. This takes the first card whose
    // middle lies inside the viewport and clear of both edge zones, so that lifting it doesn't set
    // the page moving before the pointer is brought to the edge.
    for (int i = 0; i < gallery->cardCount() && again.isNull(); ++i) {
        const QPoint centre = gallery->cardRect(i).center().toPoint();
        const int y = gallery->mapTo(area->viewport(), centre).y();
        if (y > DbPageAutoScroll::kEdgeZone && y < area->viewport()->height() - DbPageAutoScroll::kEdgeZone)
            again = centre;
    }
    ASSERT_FALSE(again.isNull());
    QTest::mousePress(gallery, Qt::LeftButton, {}, again);
    rig.clock.advance(std::chrono::milliseconds(DatabaseGalleryView::kLiftDelayMs));
    ASSERT_TRUE(gallery->liftedRowId());
    // Two pixels below the top is inside the upper zone, and the first drag left the page scrolled
    // down, so there is somewhere to go.
    QTest::mouseMove(gallery, atViewportY(2));
    rig.clock.advance(DbPageAutoScroll::kTick * 2);
    ASSERT_TRUE(gallery->isPageAutoScrolling());
    QTest::keyClick(gallery, Qt::Key_Escape);
    EXPECT_FALSE(gallery->liftedRowId());
    const int atEscape = bar->value();
    rig.clock.advance(DbPageAutoScroll::kTick * 5);
    EXPECT_EQ(bar->value(), atEscape);
    QTest::mouseRelease(gallery, Qt::LeftButton, {}, atViewportY(2));
    // Still the one move from the first drag: neither Escape nor the release after it reported
    // another.
    EXPECT_EQ(moves.size(), 1);
}

TEST(DatabaseTimelineViewTest, ADayNameStaysWholeWhileItsDayIsPartlyScrolledAway) {
    DatabaseBlockRig rig;
    auto &widget = rig.show(db_test::block({db_test::row("A")}, {viewsTitleColumn()},
                                           {DbView(DbViewType::timeline, QStringLiteral("t"))}),
                            QString(), 900);
    auto *timeline = qobject_cast<DatabaseTimelineView *>(widget.view());
    ASSERT_TRUE(timeline);
    // A day is 1200 units wide, 50 for an hour, and px() turns that into the view's pixels.
    const double day = timeline->px(1200);
    // Opened on 09:00 today: the day began left of the view, yet "Today" reads whole at the edge.
    const QRectF today = timeline->dayLabelRect(0);
    EXPECT_GE(today.left(), 0);
    EXPECT_LE(today.right(), timeline->width());
    // Scrolled so today starts inside the view, the name is centred on the day's start.
    const double start = timeline->placement().daysBefore * day;
    // Scrolling to 100 pixels before the day's start puts that start at x = 100, where the middle
    // of the label is expected.
    timeline->setScrollX(start - 100);
    EXPECT_NEAR(timeline->dayLabelRect(0).center().x(), 100, 0.5);
    // Close to the edge, it starts just after the day's line instead of being cut.
    timeline->setScrollX(start - 4);
    EXPECT_NEAR(timeline->dayLabelRect(0).left(), 4 + timeline->px(6), 0.5);
    // Near the day's end the name is pushed out with it, not drawn over the next day.
    timeline->setScrollX(start + day - 20);
    // The view now begins 20 pixels before the end of today, so tomorrow's line is at x = 20.
    // Today's name has to end by there, and tomorrow's starts its small gap after it.
    EXPECT_LE(timeline->dayLabelRect(0).right(), 20);
    EXPECT_NEAR(timeline->dayLabelRect(1).left(), 20 + timeline->px(6), 0.5);
}

// At rest the current-time marker pulses: each step repaints its glow, a dozen times a second.
TEST(DatabaseTimelineViewTest, ThePulseRepaintsOnlyTheCurrentTimeLine) {
    DatabaseBlockRig rig;
    const DbColumn date("When", {.id = "when", .type = DbPropertyType::date});
    auto &widget = rig.show(db_test::block({db_test::row("U")}, {viewsTitleColumn(), date},
                                           {DbView(DbViewType::timeline, QStringLiteral("t"))}),
                            QString(), 1200);
    auto *timeline = qobject_cast<DatabaseTimelineView *>(widget.view());
    ASSERT_TRUE(timeline);
    // Frames run before the recorder is attached, so paints that belong to showing the view aren't
    // counted as pulses.
    runDisplayFrames(rig.clock, std::chrono::milliseconds(100));
    PaintRecorder recorder(timeline);
    runDisplayFrames(rig.clock, std::chrono::seconds(1));
    // About twelve steps are expected in the second. The two bounds leave room for where the first
    // and last frames fall, while still catching a pulse that stopped or one that repaints with
    // each display frame.
    EXPECT_GE(recorder.paints.size(), 8) << "the line still breathes";
    EXPECT_LE(recorder.paints.size(), 13);
    // The bounding box covers all the recorded paints together, so a single stray repaint
    // elsewhere in the view would stretch it beyond the line.
    const QRect painted = recorder.painted().boundingRect();
    EXPECT_TRUE(timeline->nowLineRect().toAlignedRect().adjusted(-1, -1, 1, 1).contains(painted))
        << "painted " << painted.width() << " x " << painted.height();
    // The check above compares with nowLineRect(), so it would also pass if that rect grew to the
    // whole view. This limit keeps the strip itself narrow.
    EXPECT_LE(painted.width(), timeline->px(60));
}

// Day names and hour labels are measured once and kept: a change of the scale, the language, the
// day or the clock's format shows at once, as a view made afresh for the new state draws it.
TEST(DatabaseTimelineViewTest, KeptLabelsFollowTheScaleTheLanguageTheDayAndTheTimeFormat) {
    const Settings stored = Settings::defaultRecord(FakeSettingsRepository::kDefaultCreatedAt);
    FakeSettingsRepository settingsRepository(stored);
    GetSettings getSettings{settingsRepository};
    WatchSettings watchSettings{settingsRepository};
    UpdateSettings updateSettings{settingsRepository};
    // The bloc below takes a reconciler, and this one keeps its settings changes from having any
    // effect on reminders.
    UnplannedReminders reminders;
    SettingsBloc settings{getSettings, watchSettings, updateSettings, reminders};
    // Gives nothing until the bloc has loaded, so a wait for a certain format also waits for the
    // load.
    const auto timeFormat = [&] {
        const auto *loaded = std::get_if<SettingsLoaded>(&settings.state());
        return loaded ? std::optional(loaded->settings.timeFormat()) : std::nullopt;
    };
    settings.add(WatchSettingsStarted{});
    // The first view must be made with the 24-hour format in place. If the settings arrived later,
    // that would be a change of its own before the first picture.
    ASSERT_TRUE(processEventsUntil([&] { return timeFormat() == TimeFormat::h24; }));
    DatabaseBlockRig rig;
    rig.settings = &settings;
    const DbColumn date("When", {.id = "when", .type = DbPropertyType::date});
    const auto on = [](const char *day) { return db_test::values({{"when", day}}); };
    const DatabaseBlockPtr block =
        db_test::block({db_test::row("A", std::nullopt, on("2026-12-10T08:00:00.000")),
                        db_test::row("B", std::nullopt, on("2026-12-16T08:00:00.000"))},
                       {viewsTitleColumn(), date}, {DbView(DbViewType::timeline, QStringLiteral("t"))});
    // The current scale and locale live outside the rig because showAfresh() makes its view from
    // them. The changes below therefore set these variables and the shown scope in one go; setting
    // just one would compare two different states.
    double scale = 1;
    QLocale locale(QLocale::English, QLocale::UnitedStates);
    // Shows the same block anew in the current state and returns the new timeline. The earlier
    // view isn't used after this, so callers take the returned pointer in its place.
    const auto showAfresh = [&] {
        auto &widget = rig.show(block, QString(), 1200);
        rig.scope->setScale(scale);
        rig.scope->setLocale(locale);
        rig.settle();
        return qobject_cast<DatabaseTimelineView *>(widget.view());
    };
    // A week back, where the day names and the hour labels change and the pulsing current-time
    // marker is out of the picture.
    const auto picture = [](DatabaseTimelineView *view) {
        view->setScrollX(0);
        return view->grab().toImage();
    };
    DatabaseTimelineView *kept = showAfresh();
    ASSERT_TRUE(kept);
    // This picture is thrown away. Drawing it makes the view measure and keep its labels, without
    // which the first change would find nothing outdated to replace.
    picture(kept);
    // The changes add up and aren't undone: the last comparison is made at scale 1.25, in Russian,
    // a day later and on a 12-hour clock.
    const std::pair<const char *, std::function<void()>> changes[] = {
        {"scaled", [&] { rig.scope->setScale(scale = 1.25); }},
        {"in Russian", [&] { rig.scope->setLocale(locale = QLocale(QLocale::Russian, QLocale::Russia)); }},
        {"a day later", [&] { rig.clock.advance(std::chrono::hours(24)); }},
        {"on a 12-hour clock",
         [&] {
             // The change goes in through the repository, and the wait lasts until the bloc has
             // passed it on, so that the view gets it the way it would get a changed setting.
             settingsRepository.replace(stored.copyWith({.timeFormat = TimeFormat::h12}));
             ASSERT_TRUE(processEventsUntil([&] { return timeFormat() == TimeFormat::h12; }));
         }},
    };
    for (const auto &[name, change] : changes) {
        SCOPED_TRACE(name);
        change();
        rig.settle();
        // The old view has to be drawn before showAfresh() replaces it. The fresh one is drawn in
        // the comparison, which fills its labels, and then serves as the kept view for the next
        // change.
        const QImage shown = picture(kept);
        kept = showAfresh();
        EXPECT_EQ(shown, picture(kept));
    }
}

// The buttons of the views act on a click: a press alone does nothing, and a release that lands
// elsewhere takes the press back.
TEST(DatabaseViewsTest, ButtonsActOnAClickNotOnThePress) {
    const KnowledgeItem page(
        {.id = "pc", .title = "Page", .createdAt = QDateTime(QDate(2026, 1, 1), QTime())});
    const DbColumn date("When", {.id = "when", .type = DbPropertyType::date});
    // One button: the layout it belongs to, how to find it, and the number that a click on it must
    // raise by one.
    struct Case {
        const char *name;
        DbViewType layout;
        // A function and not a stored rect, because the button is looked up again after the rig
        // has settled and may have moved by then. The result is in the block widget's coordinates.
        std::function<QRectF(DatabaseBlockWidget &)> button;
        // What the click changed: rows, options of the first select column, pages opened.
        std::function<int(const DatabaseBlockRig &)> count;
    };
    const auto rows = [](const DatabaseBlockRig &rig) { return int(rig.current().rows().size()); };
    const auto options = [](const DatabaseBlockRig &rig) {
        return int(rig.current().firstSelectColumn()->options().size());
    };
    const auto opened = [](const DatabaseBlockRig &rig) { return int(rig.opened.size()); };
    // The views give rects in their own coordinates, while childAt() below searches from the block
    // widget, so the corner is mapped and the size kept.
    const auto in = [](DatabaseBlockWidget &widget, QRectF rect) {
        return QRectF(widget.view()->mapTo(&widget, rect.topLeft()), rect.size());
    };
    const Case kCases[] = {
        {"gallery's add card", DbViewType::gallery,
         [&](DatabaseBlockWidget &w) {
             return in(w, qobject_cast<DatabaseGalleryView *>(w.view())->addCardRect());
         },
         rows},
        {"board's add column", DbViewType::board,
         [&](DatabaseBlockWidget &w) {
             return in(w, qobject_cast<DatabaseBoardView *>(w.view())->addColumnRect());
         },
         options},
        {"board's add card row", DbViewType::board,
         [&](DatabaseBlockWidget &w) {
             return in(w, qobject_cast<DatabaseBoardView *>(w.view())->columns()[0].addCardRow);
         },
         rows},
        {"board card's open icon", DbViewType::board,
         [&](DatabaseBlockWidget &w) {
             return in(w, qobject_cast<DatabaseBoardView *>(w.view())->openIconRect("A"));
         },
         opened},
        {"timeline's new page", DbViewType::timeline,
         [&](DatabaseBlockWidget &w) {
             return in(w, qobject_cast<DatabaseTimelineView *>(w.view())->newPageRect());
         },
         rows},
        {"timeline's tray pill", DbViewType::timeline,
         [&](DatabaseBlockWidget &w) {
             return in(w, qobject_cast<DatabaseTimelineView *>(w.view())->pillRect("A"));
         },
         opened},
        {"table's new row", DbViewType::table,
         [&](DatabaseBlockWidget &w) {
             return in(w, qobject_cast<DatabaseTableView *>(w.view())->newRowRect());
         },
         rows},
        {"table's column header", DbViewType::table,
         [&](DatabaseBlockWidget &w) {
             return in(w, qobject_cast<DatabaseTableView *>(w.view())->headerRectOf(1));
         },
         [](const DatabaseBlockRig &rig) { return int(rig.dialogs.columnMenus.size()); }},
        {"table's select cell", DbViewType::table,
         [&](DatabaseBlockWidget &w) {
             return in(w, qobject_cast<DatabaseTableView *>(w.view())->cellRectOf(0, 1));
         },
         [](const DatabaseBlockRig &rig) { return int(rig.dialogs.optionEditors.size()); }},
        {"table's date cell", DbViewType::table,
         [&](DatabaseBlockWidget &w) {
             return in(w, qobject_cast<DatabaseTableView *>(w.view())->cellRectOf(0, 2));
         },
         [](const DatabaseBlockRig &rig) { return int(rig.dialogs.datePickers.size()); }},
        {"view bar's new", DbViewType::table,
         [&](DatabaseBlockWidget &w) {
             auto *bar = w.viewBar();
             return QRectF(bar->mapTo(&w, bar->newRect().topLeft()), bar->newRect().size());
         },
         rows},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        DatabaseBlockRig rig({page});
        // One block serves all the cases: A has a page to open, and having no date it shows as a
        // pill in the timeline's tray. The select column is at index 1 and the date column at 2,
        // as the table cases expect.
        auto &widget = rig.show(db_test::block({db_test::row("A", "pc")},
                                               {viewsTitleColumn(), db_test::select("s", {"todo"}), date},
                                               {DbView(c.layout, QStringLiteral("v"))}),
                                QString(), 1000);
        const QPoint at = c.button(widget).center().toPoint();
        // childAt() finds the innermost child at that point, the widget a real press would reach,
        // which needn't be the view itself.
        QWidget *target = widget.childAt(at);
        ASSERT_TRUE(target);
        const QPoint local = target->mapFrom(&widget, at);
        const int before = c.count(rig);
        QTest::mousePress(target, Qt::LeftButton, {}, local);
        rig.settle();
        EXPECT_EQ(c.count(rig), before) << "a press alone does nothing";
        // Forty pixels below the target's lower edge is outside whatever button the target draws.
        // The release still goes to the widget that got the press, as it does while a mouse button
        // is held.
        QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(local.x(), target->height() + 40));
        rig.settle();
        EXPECT_EQ(c.count(rig), before) << "a release elsewhere takes the press back";
        // The button and its widget are both looked up again instead of reusing the earlier ones,
        // since the block may have been laid out anew in the meantime.
        target = widget.childAt(c.button(widget).center().toPoint());
        ASSERT_TRUE(target);
        QTest::mouseClick(target, Qt::LeftButton, {},
                          target->mapFrom(&widget, c.button(widget).center().toPoint()));
        rig.settle();
        // Exactly one more, so this also fails if the earlier press were still pending and acted
        // along with the click.
        EXPECT_EQ(c.count(rig), before + 1) << "a click acts";
    }
}

TEST(DatabaseTimelineViewTest, DoubleClickCreatesARowOnTheTappedDayAtAQuarterHour) {
    DatabaseBlockRig rig;
    const DbColumn date("When", {.id = "when", .type = DbPropertyType::date});
    auto &widget =
        rig.show(db_test::block(
                     {db_test::row("A", std::nullopt, db_test::values({{"when", "2026-12-16T08:00:00.000"}})),
                      db_test::row("U")},
                     {viewsTitleColumn(), date}, {DbView(DbViewType::timeline, QStringLiteral("t"))}),
                 QString(), 1200);
    auto *timeline = qobject_cast<DatabaseTimelineView *>(widget.view());
    ASSERT_TRUE(timeline);
    // The axis starts seven days before today, so a day n days ahead begins at (7 + n) * 1200. The
    // checks below use this for the 16th, two days from now.
    EXPECT_EQ(timeline->placement().daysBefore, 7);
    EXPECT_EQ(timeline->hourLabel(9), QStringLiteral("09:00")) << "24-hour labels until the settings load";
    EXPECT_TRUE(timeline->isPulsing());
    const QRectF pill = timeline->pillRect("A");
    ASSERT_TRUE(pill.isValid());
    // The row's time is 08:00, yet its pill stands at the start of the day. Adding scrollX() turns
    // the position on the widget into one on the axis.
    EXPECT_NEAR(pill.left() + timeline->scrollX(), (7 + 2) * 1200, 0.5) << "at the start of its day";

    // 14:37 on the day after tomorrow snaps to a quarter hour.
    const double x = (7 + 2) * 1200 + 14.62 * 50 - timeline->scrollX();
    // 14.62 hours at 50 pixels an hour is 731 pixels into the day, which is about 14:37. That is
    // just short of halfway between 14:30 and 14:45, so the new row gets 14:30.
    QTest::mouseDClick(timeline, Qt::LeftButton, {}, QPoint(int(x), 90));
    ASSERT_EQ(rig.current().rows().size(), 3);
    // The whole value map is compared, so the new row must have its date and nothing else.
    EXPECT_EQ(rig.current().rows().last().values(), db_test::values({{"when", "2026-12-16T14:30:00.000"}}));

    QTest::mouseClick(timeline, Qt::LeftButton, {}, timeline->pillRect("U").center().toPoint());
    EXPECT_TRUE(rig.opened.isEmpty()) << "a pageless block opens nothing";
    widget.hide();
    EXPECT_FALSE(timeline->isPulsing()) << "the pulse runs only while shown";
}

// A timeline with two pills on one day, one the day before, one too far back to be shown, and two
// rows without a date; the view focused from the keyboard in an active window.
struct KeyedTimeline {
    // The id doubles as the title, so the fixture can name a page with one string.
    static KnowledgeItem page(const char *id) {
        return KnowledgeItem({.id = id, .title = id, .createdAt = QDateTime(QDate(2026, 1, 1), QTime())});
    }
    static Json on(const char *day) { return db_test::values({{"when", day}}); }

    DatabaseBlockRig rig{{page("pa"), page("pb"), page("pc"), page("pu")}};
    // Points into the widget that the rig shows and doesn't own it, so it is valid as long as the
    // rig keeps that view.
    DatabaseTimelineView *timeline = nullptr;

    KeyedTimeline() {
        const DbColumn date("When", {.id = "when", .type = DbPropertyType::date});
        // The rows are deliberately not in the order of the axis: C comes third here but is the
        // earliest pill shown. A and B share a day and take two lanes, X is the row too far back
        // to be shown, and U and V have no date and go to the tray. X and V have no page either.
        auto &widget = rig.show(
            db_test::block({db_test::row("A", "pa", on("2026-12-16T08:00:00.000")),
                            db_test::row("X", std::nullopt, on("2025-07-01T08:00:00.000")),
                            db_test::row("C", "pc", on("2026-12-13T18:00:00.000")), db_test::row("U", "pu"),
                            db_test::row("B", "pb", on("2026-12-16T09:00:00.000")), db_test::row("V")},
                           {viewsTitleColumn(), date}, {DbView(DbViewType::timeline, QStringLiteral("t"))}),
            QString(), 900);
        timeline = qobject_cast<DatabaseTimelineView *>(widget.view());
        // Focus needs an active window, which a window kept off the screen never becomes.
        rig.scope->hide();
        // Changed while the window is hidden, so that the show() that follows puts it on the
        // screen for real.
        rig.scope->setAttribute(Qt::WA_DontShowOnScreen, false);
        rig.scope->show();
        rig.scope->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(rig.scope.get(), test_support::kHangGuardMs));
        // The reason for the focus matters: coming in with Tab starts at the first pill, while
        // coming in with Backtab starts at "New page".
        timeline->setFocus(Qt::TabFocusReason);
        rig.settle();
    }
};

// Tab and the arrows step through the pills by day and lane, then the tray's, then "New page";
// the arrows stop at the ends while Tab leaves. A pill on the axis is scrolled into view, and a
// step repaints the two rings alone.
TEST(DatabaseTimelineViewTest, TabAndTheArrowsStepThroughPillsTrayAndNewPage) {
    KeyedTimeline keyed;
    auto *timeline = keyed.timeline;
    ASSERT_TRUE(timeline);
    ASSERT_TRUE(timeline->hasFocus());
    EXPECT_EQ(timeline->focusedTarget(), QStringLiteral("C")) << "Tab enters at the earliest pill";
    // The entry expected to have the focus after the key. No value at all means that the focus has
    // left the entries, which is different from standing on "New page".
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::optional<QString> focused;
    };
    const QString newPage;
    // The order is C, A, B, U, V, "New page". Right, Down and Tab go forward through it; Left, Up
    // and Shift+Tab go back. Down at "New page" and Up at C stay where they are, while Shift+Tab
    // at C leaves the view, so that step has to come last. X isn't shown and is never stopped at.
    const Step kSteps[] = {
        {Qt::Key_Right, Qt::NoModifier, "A"},
        {Qt::Key_Down, Qt::NoModifier, "B"},
        {Qt::Key_Tab, Qt::NoModifier, "U"},
        {Qt::Key_Tab, Qt::NoModifier, "V"},
        {Qt::Key_Right, Qt::NoModifier, newPage},
        {Qt::Key_Down, Qt::KeypadModifier, newPage},
        {Qt::Key_Up, Qt::NoModifier, "V"},
        {Qt::Key_Tab, Qt::ShiftModifier, "U"},
        {Qt::Key_Left, Qt::NoModifier, "B"},
        {Qt::Key_Tab, Qt::ShiftModifier, "A"},
        {Qt::Key_Left, Qt::NoModifier, "C"},
        {Qt::Key_Up, Qt::NoModifier, "C"},
        {Qt::Key_Tab, Qt::ShiftModifier, std::nullopt},
    };
    for (const Step &step : kSteps) {
        const QString before = timeline->focusedTarget().value_or(QStringLiteral("?"));
        SCOPED_TRACE(QStringLiteral("key %1 from %2").arg(step.key, 0, 16).arg(before).toStdString());
        QTest::keyClick(timeline, step.key, step.modifiers);
        keyed.rig.settle();
        EXPECT_EQ(timeline->focusedTarget(), step.focused);
        // "New page" has no pill to look up, and after the last step nothing is focused, so the
        // check of being in sight is for rows alone.
        if (step.focused && !step.focused->isEmpty()) {
            const QRectF pill = timeline->pillRect(*step.focused);
            EXPECT_GE(pill.left(), 0);
            EXPECT_LE(pill.right(), timeline->width());
        }
    }
    EXPECT_FALSE(timeline->hasFocus()) << "Shift+Tab at the first pill leaves the view";

    // Back in with Shift+Tab at "New page"; from the tray's first pill to its second, only the two
    // rings are repainted.
    timeline->setFocus(Qt::BacktabFocusReason);
    keyed.rig.settle();
    EXPECT_EQ(timeline->focusedTarget(), newPage);
    // Two steps back from "New page": first to V, then to U.
    QTest::keyClick(timeline, Qt::Key_Left);
    QTest::keyClick(timeline, Qt::Key_Left);
    keyed.rig.settle();
    ASSERT_EQ(timeline->focusedTarget(), QStringLiteral("U"));
    // Attached after the rig has settled, so the repaints of the steps that led here aren't
    // recorded.
    PaintRecorder recorder(timeline);
    QTest::keyClick(timeline, Qt::Key_Right);
    keyed.rig.settle();
    ASSERT_FALSE(recorder.paints.isEmpty());
    // Both rings belong to the step, the one that goes out and the one that appears. The extra
    // pixel on each side allows for edges that fall between pixels.
    const QRegion rings = QRegion(timeline->pillRect("U").toAlignedRect().adjusted(-1, -1, 1, 1)) +
                          QRegion(timeline->pillRect("V").toAlignedRect().adjusted(-1, -1, 1, 1));
    EXPECT_TRUE(recorder.painted().subtracted(rings).isEmpty());
}

// Enter or Space acts on the focused entry as a click does: a pill opens its row's page (a
// pageless row opens nothing), "New page" adds a row and keeps the focus; other modifiers do
// nothing.
TEST(DatabaseTimelineViewTest, EnterOrSpaceActsOnTheFocusedEntryAsAClick) {
    struct Case {
        const char *name;
        int rights; // steps from the first pill: C, A, B, U, V, New page
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // The id of the page that must open, or null if none may.
        const char *opened;
        int added;
    };
    const Case kCases[] = {
        {"Enter on the day before's pill", 0, Qt::Key_Return, Qt::NoModifier, "pc", 0},
        {"keypad Enter on a second lane", 2, Qt::Key_Enter, Qt::KeypadModifier, "pb", 0},
        {"Space on a tray pill", 3, Qt::Key_Space, Qt::NoModifier, "pu", 0},
        {"Enter on a pageless pill", 4, Qt::Key_Return, Qt::NoModifier, nullptr, 0},
        {"Enter on New page", 5, Qt::Key_Return, Qt::NoModifier, nullptr, 1},
        {"Space on New page", 5, Qt::Key_Space, Qt::NoModifier, nullptr, 1},
        {"Shift+Enter", 0, Qt::Key_Return, Qt::ShiftModifier, nullptr, 0},
        {"Ctrl+Space on New page", 5, Qt::Key_Space, Qt::ControlModifier, nullptr, 0},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, since "New page" adds a row and opened pages pile up in the
        // rig.
        KeyedTimeline keyed;
        auto *timeline = keyed.timeline;
        ASSERT_TRUE(timeline);
        for (int i = 0; i < c.rights; ++i)
            QTest::keyClick(timeline, Qt::Key_Right);
        // Remembered before the key, because after it the focus must be on the same entry in all
        // the cases, whether a page opened, a row was added or nothing happened.
        const auto focused = timeline->focusedTarget();
        QTest::keyClick(timeline, c.key, c.modifiers);
        keyed.rig.settle();
        // This has to stop the test when it fails, as the first opened page is read right after
        // it.
        ASSERT_EQ(keyed.rig.opened.size(), c.opened ? 1 : 0);
        if (c.opened) {
            EXPECT_EQ(keyed.rig.opened[0].page.id(), QString::fromLatin1(c.opened));
        }
        // The fixture has six rows, counting X, which the timeline doesn't show.
        ASSERT_EQ(int(keyed.rig.current().rows().size()), 6 + c.added);
        EXPECT_EQ(timeline->focusedTarget(), focused);
        if (c.added) {
            EXPECT_TRUE(timeline->pillRect(keyed.rig.current().rows().last().id()).isValid())
                << "the new row shows in the tray";
        }
    }
}

// The panel works on the context that came with the opened page, so its edits land in the same
// block that rig.current() returns. The steps build on each other: the property added first gets
// its type, then its menu, then its value.
TEST(PagePropertiesPanelTest, RowsFollowTheSnapshotAndEditThroughTheContext) {
    DatabaseBlockRig rig(
        {KnowledgeItem({.id = "pa", .title = "A", .createdAt = QDateTime(QDate(2026, 1, 1), QTime())})});
    auto &widget = rig.show(db_test::block({db_test::row("A", "pa")}, {viewsTitleColumn()}));
    widget.openRow("A");
    ASSERT_EQ(rig.opened.size(), 1);
    PagePropertiesPanel panel(*rig.opened[0].context, rig.dialogs, rig.clock);
    EXPECT_EQ(panel.propertyCount(), 0) << "only the title column: just \"Add a property\"";

    // Adding a property also opens its column menu at once, so the first recorded menu belongs to
    // this new column.
    panel.addButton()->click();
    EXPECT_EQ(panel.propertyCount(), 1);
    ASSERT_EQ(rig.dialogs.columnMenus.size(), 1);
    // Plays the part of a user choosing a type in the recorded menu. The number type matters
    // further down, where the typed text has to be stored as a number.
    rig.dialogs.columnMenus[0].onChanged(
        rig.dialogs.columnMenus[0].column.copyWith({.type = DbPropertyType::number}));
    EXPECT_EQ(rig.current().columns()[1].type(), DbPropertyType::number);

    // The property's name opens its menu on a click, not on the press alone.
    QWidget *label = panel.labelAt(0);
    // The panel isn't shown, so its label is given a size by hand; the point pressed below has to
    // lie inside it.
    label->resize(160, 34);
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(40, 17));
    EXPECT_EQ(rig.dialogs.columnMenus.size(), 1) << "opened on the press";
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(40, 17));
    ASSERT_EQ(rig.dialogs.columnMenus.size(), 2);
    // The second menu must be for the same property that was added, found at index 1 after the
    // title column.
    EXPECT_EQ(rig.dialogs.columnMenus[1].column.id(), rig.current().columns()[1].id());

    auto *cell = panel.cellAt(0);
    panel.resize(500, 200);
    cell->resize(300, 34);
    QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(100, 17));
    ASSERT_TRUE(cell->liveEditor());
    QTest::keyClicks(cell->liveEditor(), "12");
    // The row has no other values, so the first entry is the new property. It holds the number 12
    // and not the text "12", because the column's type was changed above.
    EXPECT_EQ(rig.current().rows()[0].values().begin().value(), Json(12));
    // Each typed digit changes the row, and the panel follows the row. If it rebuilt its cells
    // then, the editor would be gone in the middle of the typing.
    EXPECT_EQ(panel.cellAt(0), cell) << "a value being typed keeps its field";

    widget.deleteRow("A");
    EXPECT_FALSE(panel.isVisibleTo(nullptr) && panel.isVisible());
}

// A property's cell acts on a click: a press alone does nothing, a release off the cell takes the
// press back, and the date's clear icon clears only when the press and the release both land on it.
TEST(DbCellTest, ACellActsOnAClickNotOnThePress) {
    // A kind of cell with the point to click, and the count that shows whether it acted. The
    // points are for a cell of 300 by 34, the size given to it below.
    struct Case {
        const char *name;
        DbColumn column;
        std::optional<Json> value;
        QPoint at;
        // What the click changed: values reported, editors and pickers opened.
        std::function<int(const RecordingDialogs &, int reported)> count;
    };
    const auto reported = [](const RecordingDialogs &, int values) { return values; };
    const auto editors = [](const RecordingDialogs &d, int) { return int(d.optionEditors.size()); };
    const auto pickers = [](const RecordingDialogs &d, int) { return int(d.datePickers.size()); };
    const DbColumn date("When", {.id = "when", .type = DbPropertyType::date});
    const DbColumn box("Done", {.id = "done", .type = DbPropertyType::checkbox});
    const Json day = Json("2026-12-13T00:00:00.000");
    // The last two cases are the same date cell and differ in the point alone: 100 is on its text
    // and opens the picker, 292, near the right edge, is the clear icon and reports a value.
    const Case kCases[] = {
        {"checkbox", box, std::nullopt, QPoint(10, 17), reported},
        {"select", db_test::select("s", {"todo"}), std::nullopt, QPoint(100, 17), editors},
        {"date", date, day, QPoint(100, 17), pickers},
        {"date's clear icon", date, day, QPoint(292, 17), reported},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        RecordingDialogs dialogs;
        ManualClock clock(QDateTime(QDate(2026, 12, 17), QTime(9, 0)));
        int values = 0;
        // Both callbacks raise the same counter, so a value counts whichever of them the cell
        // reports it through.
        DbCell cell(
            c.column, c.value, dialogs, clock, [&](const std::optional<Json> &) { ++values; },
            [&](const DbColumn &, const std::optional<Json> &) { ++values; });
        cell.resize(300, 34);
        QTest::mousePress(&cell, Qt::LeftButton, {}, c.at);
        EXPECT_EQ(c.count(dialogs, values), 0) << "a press alone does nothing";
        // The cell is 34 high, so y = 80 is well below it, while x stays on the same spot.
        QTest::mouseRelease(&cell, Qt::LeftButton, {}, QPoint(c.at.x(), 80));
        EXPECT_EQ(c.count(dialogs, values), 0) << "a release off the cell takes the press back";
        QTest::mouseClick(&cell, Qt::LeftButton, {}, c.at);
        EXPECT_EQ(c.count(dialogs, values), 1) << "a click acts";
    }
    // From the clear icon onto the date's text: neither a clear nor the picker.
    RecordingDialogs dialogs;
    ManualClock clock(QDateTime(QDate(2026, 12, 17), QTime(9, 0)));
    int values = 0;
    DbCell cell(date, day, dialogs, clock, [&](const std::optional<Json> &) { ++values; }, {});
    cell.resize(300, 34);
    QTest::mousePress(&cell, Qt::LeftButton, {}, QPoint(292, 17));
    // Unlike the release in the loop this one is still inside the cell, just off the icon. The
    // press belonged to the icon, so the text mustn't take the release for a click of its own.
    QTest::mouseRelease(&cell, Qt::LeftButton, {}, QPoint(100, 17));
    EXPECT_EQ(values, 0);
    EXPECT_TRUE(dialogs.datePickers.isEmpty());
}

} // namespace
