/*
 * Exercises a database block where it lives, inside a knowledge editor page, rather than as a
 * widget on its own. The tests go in through the block's widget or through mouse and key events,
 * then read the result back from the editor's document, the repository, the open page or the
 * geometry on screen. Pages, bloc and animations share one hand-driven clock, so anything timed
 * moves on only when a test advances it. Work that passes through the event loop needs it pumped
 * before the outcome is read, which is why most steps are followed by processing pending events.
 */
#include "features/knowledge_base/presentation/pages/knowledge_editor_page.h"

#include "app/shell/tabs/app_tab.h"
#include "app/shell/tabs/tab_title_scope.h"
#include "core/clock/manual_clock.h"
#include "features/knowledge_base/domain/database/db_block_fixture.h"
#include "features/knowledge_base/domain/document/block_helpers.h"
#include "features/knowledge_base/domain/document/block_serializer.h"
#include "features/knowledge_base/domain/document/database_block.h"
#include "features/knowledge_base/domain/document/editor_document.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/domain/usecases/add_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/delete_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/get_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/get_knowledge_items.h"
#include "features/knowledge_base/domain/usecases/reorder_knowledge_items.h"
#include "features/knowledge_base/domain/usecases/update_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/watch_knowledge_items.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"
#include "features/knowledge_base/presentation/database/database_block_widget.h"
#include "features/knowledge_base/presentation/database/database_board_view.h"
#include "features/knowledge_base/presentation/database/database_gallery_view.h"
#include "features/knowledge_base/presentation/database/database_table_view.h"
#include "features/knowledge_base/presentation/database/database_timeline_view.h"
#include "features/knowledge_base/presentation/database/database_view_bar.h"
#include "features/knowledge_base/presentation/database/db_cell.h"
#include "features/knowledge_base/presentation/database/db_page_auto_scroll.h"
#include "features/knowledge_base/presentation/database/page_properties_panel.h"
#include "features/knowledge_base/presentation/editor/editor_block_chrome.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"
#include "shared/animations/animation_clock.h"
#include "shared/animations/page_navigator.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "support/fake_knowledge_repository.h"
#include "support/task_runner.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Returns the first database block of the document the editor holds at this moment, or null if
// there is none. The pointer is borrowed from that document, so the tests call this again after an
// edit instead of reading an earlier result.
const DatabaseBlock *databaseIn(KnowledgeBlockEditorView &editor) {
    for (const auto &block : editor.state().document()->blocks()) {
        if (const auto *database = block->as<DatabaseBlock>()) return database;
    }
    return nullptr;
}

// Hosts editor pages in a navigator over a fake repository that starts with a single item,
// "owner". The members are declared in dependency order: use cases take the repository, the bloc
// takes the use cases, and pages take bloc and clock. Destruction runs the other way, so the
// navigator goes before the bloc and the clock its pages were given.
class DatabaseInEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before any page is built, so that animations follow the manual clock and a
        // test can step over them with one advance.
        AnimationClock::set(&clock);
        repository.replaceAll({KnowledgeItem(
            {.id = "owner", .title = "Projects", .createdAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0))})});
        bloc.add(WatchKnowledgeItemsEvent{});
        // The watch delivers its items through the event loop, so the bloc isn't loaded right
        // after the event is added. Without this wait a test could start against a bloc that has
        // no items yet.
        ASSERT_TRUE(test_support::processEventsUntil(
            [&] { return std::holds_alternative<KnowledgeLoaded>(bloc.state()); }));
        navigator.resize(1000, 700);
        // Lets the navigator count as shown, with real layout and geometry, without putting a
        // window on the screen.
        navigator.setAttribute(Qt::WA_DontShowOnScreen);
        // A plain widget lies at the bottom of the stack, so that the pages under test are pushed
        // over something and can be popped again.
        navigator.setRoot(new QWidget);
        navigator.show();
    }
    // The clock is a member of the fixture and dies with it; the global pointer has to be cleared
    // first or it would dangle into the next test.
    void TearDown() override { AnimationClock::set(nullptr); }
    // Pushes an editor page for the first item the repository holds at the time of the call. A
    // test that wants other content must therefore call replaceAll before it calls this. The push
    // has no transition, so the page is in place without the clock being advanced.
    KnowledgeEditorPage *open() {
        auto *page = new KnowledgeEditorPage({bloc, clock}, repository.items()[0]);
        navigator.push(page, {}, RouteTransition::none);
        test_support::processPendingEvents();
        return page;
    }

    // Stands at 10:00 on the day after the seeded items were created.
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(10, 0))};
    FakeKnowledgeRepository repository;
    AddKnowledgeItem addItem{repository};
    DeleteKnowledgeItem deleteItem{repository};
    GetKnowledgeItems getItems{repository};
    ReorderKnowledgeItems reorderItems{repository};
    UpdateKnowledgeItem updateItem{repository};
    WatchKnowledgeItems watchItems{repository};
    GetKnowledgeItem getItem{repository};
    KnowledgeBloc bloc{{addItem, deleteItem, getItems, reorderItems, updateItem, watchItems, getItem}};
    PageNavigator navigator;
};

TEST_F(DatabaseInEditorTest, AnInsertedDatabaseIsEditableSavedAndUndone) {
    auto *page = open();
    page->editor()->state().insertBlockAtEnd(InsertBlockType::database);
    test_support::processPendingEvents();
    ASSERT_TRUE(databaseIn(*page->editor()));
    auto widgets = page->findChildren<DatabaseBlockWidget *>();
    // Later steps work on widgets[0], so exactly one live widget must exist for the one block.
    ASSERT_EQ(widgets.size(), 1) << "the block's live widget is over its row";

    widgets[0]->addRow();
    test_support::processPendingEvents();
    // Read afresh, because adding the row gave the editor a changed block.
    const DatabaseBlock *database = databaseIn(*page->editor());
    ASSERT_EQ(database->rows().size(), 1);
    ASSERT_TRUE(database->rows()[0].pageId());
    EXPECT_EQ(widgets[0]->block()->rows().size(), 1) << "the editor hands the new block back";
    // Storing the row's page is asynchronous. The wait's own result is ignored; if it runs out,
    // the size check below reports the failure.
    test_support::processEventsUntil([&] { return repository.items().size() == 2; });
    ASSERT_EQ(repository.items().size(), 2);
    EXPECT_EQ(repository.items()[1].parentId(), QStringLiteral("owner"))
        << "row pages are the page's children";

    // A single undo must take back everything addRow did to the document. Both the document and
    // the live widget are checked, since the widget has its own view of the block that has to
    // follow.
    page->editor()->state().undo();
    test_support::processPendingEvents();
    EXPECT_EQ(databaseIn(*page->editor())->rows().size(), 0) << "adding a row is one undo step";
    EXPECT_EQ(widgets[0]->block()->rows().size(), 0);
}

TEST_F(DatabaseInEditorTest, ARowOpensAsAPageWithItsProperties) {
    auto *page = open();
    page->editor()->state().insertBlockAtEnd(InsertBlockType::database);
    test_support::processPendingEvents();
    auto *widget = page->findChildren<DatabaseBlockWidget *>().value(0);
    ASSERT_TRUE(widget);
    // The added column is what gives the row's page a property to show: the title column isn't
    // counted, so one added column makes a property count of 1.
    widget->addColumn();
    widget->addRow();
    // The row's page is an item of its own. The row is opened only once the bloc lists two items,
    // the owner and the row's page.
    test_support::processEventsUntil([&] {
        const auto *loaded = std::get_if<KnowledgeLoaded>(&bloc.state());
        return loaded && loaded->items.size() == 2;
    });
    widget->openRow(widget->block()->rows()[0].id());
    test_support::processPendingEvents();
    // Unlike the push in open(), this route is opened by the widget and may be animated; time
    // stands still until the clock is moved.
    clock.advance(std::chrono::milliseconds(600));
    test_support::processPendingEvents();
    auto *rowPage = qobject_cast<KnowledgeEditorPage *>(navigator.currentPage());
    ASSERT_TRUE(rowPage);
    ASSERT_NE(rowPage, page);
    ASSERT_TRUE(rowPage->propertiesPanel());
    EXPECT_EQ(rowPage->propertiesPanel()->propertyCount(), 1) << "every column but the title column";

    // Between the title and the first block, inside the editor so that it scrolls with them.
    auto *panel = rowPage->propertiesPanel();
    auto *editor = rowPage->editor();
    ASSERT_EQ(panel->parentWidget(), editor);
    const QRect slot = panel->geometry();
    ASSERT_GT(slot.height(), 0);
    // Aims 16 px above the panel's top edge and 4 px in from its left, which must land on the
    // title. The panel's geometry can be used directly because its parent is the editor, as
    // asserted above.
    QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(slot.left() + 4, slot.top() - 16));
    EXPECT_TRUE(editor->isTitleLive()) << "the title is above it";
    // Index -1 stands before the first block, so moving on from it puts the caret in block 0.
    editor->state().navigateToNextBlock(-1);
    ASSERT_TRUE(editor->caretRect());
    EXPECT_GT(editor->caretRect()->top(), slot.bottom()) << "the first block is below it";

    // Typing into a property goes to the row, through snapshots republished on every key, and
    // keeps its field; none of the keys reaches the blocks.
    auto *cell = panel->cellAt(0);
    QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
    ASSERT_TRUE(cell->liveEditor());
    // Kept as a pointer so that the check after typing can tell the same field from a newly built
    // one with the same text.
    QLineEdit *field = cell->liveEditor();
    field->setFocus();
    QTest::keyClicks(field, "Spring");
    // Down is a key that could move the caret between blocks; sent to the field, it must stay
    // there.
    QTest::keyClick(field, Qt::Key_Down);
    test_support::processPendingEvents();
    // Comparing pointers shows that neither the cell nor its field was rebuilt while the snapshots
    // changed. A rebuilt field would lose focus in the middle of a word.
    EXPECT_EQ(panel->cellAt(0), cell);
    EXPECT_EQ(cell->liveEditor(), field);
    // Read from the owner page's document, not the row page's: the property's value belongs to the
    // row in the database, and the row's page only edits it.
    const auto &values = databaseIn(*page->editor())->rows()[0].values();
    EXPECT_NE(values.dump().find("Spring"), std::string::npos) << values.dump();
    // The row page still holds its one empty block, so neither the letters nor the Down key ended
    // up in the text.
    EXPECT_EQ(editor->state().document()->blocks().size(), 1);
    EXPECT_EQ(plainTextForBlock(*editor->state().document()->blocks()[0]), QString());
}

// A row's page shows its properties whole between its title and its text: "Add a property" takes
// its room above the hairline, with or without properties beside the title column, on a window
// just narrower than the wide layout and on a wide one.
TEST_F(DatabaseInEditorTest, ARowPagesPropertiesStandWholeAboveItsText) {
    struct Case {
        const char *name;
        int width;
        int properties;
    };
    // Both widths are tried with zero and with one property, so that a panel height that's right
    // only for one combination shows up.
    const Case cases[] = {{"only the title column at 780 px", 780, 0},
                          {"only the title column at 1,000 px", 1000, 0},
                          {"a property at 780 px", 780, 1},
                          {"a property at 1,000 px", 1000, 1}};
    const QString text = u"Renew the passport this week"_qs;
    // Handed straight to the page below instead of going through the repository. The block has a
    // fixed id so that the caret can be put into it by name.
    const KnowledgeItem item({.id = "row-page",
                              .title = "Renew the passport",
                              .content = BlockSerializer::serialize(
                                  *EditorDocument::create({TextBlock::create(text, {.id = "first"})})),
                              .parentId = "owner",
                              .createdAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0))});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The title column is always in the list but doesn't count as a property: with
        // c.properties at 1 there are two columns and an expected count of 1.
        QList<DbColumn> columns{DbColumn(u"Name"_qs)};
        for (int i = 0; i < c.properties; ++i)
            columns.append(DbColumn(u"Due"_qs));
        // Declared before the page, which holds a pointer to it, so that it is destroyed after the
        // page in each round.
        DbPageSnapshotNotifier snapshot({columns, DbRow(u"row"_qs, u"row-page"_qs, item.title())});
        KnowledgeEditorPage page({bloc, clock}, item, {}, {}, DbPageContext{.notifier = &snapshot});
        page.setAttribute(Qt::WA_DontShowOnScreen);
        page.resize(c.width, 700);
        page.show();
        test_support::processPendingEvents();
        auto *editor = page.editor();
        auto *panel = page.propertiesPanel();
        ASSERT_TRUE(panel && panel->isVisible());
        EXPECT_EQ(panel->propertyCount(), c.properties);
        // The button's geometry is relative to the panel, so it can be compared with the panel's
        // own rect without mapping.
        const QRect add = panel->addButton()->geometry();
        EXPECT_TRUE(panel->rect().contains(add))
            << "\"Add a property\" is cut: the panel is " << panel->height() << " px tall, the button "
            << add.top() << " to " << add.bottom();
        // QRect::bottom() is the last row inside the rect, hence the extra 1. In a panel 60 px
        // tall with a button from 8 to 39, 60 - 39 - 1 leaves 20 px, which just passes.
        EXPECT_GE(panel->height() - add.bottom() - 1, 20) << "the hairline's room is cut";
        editor->state().activateBlock(u"first"_qs, 0);
        const auto caret = editor->caretRect();
        ASSERT_TRUE(caret);
        // The caret and the panel's geometry are both in editor coordinates. The button isn't, so
        // the next check maps it first.
        EXPECT_GT(caret->top(), panel->geometry().bottom()) << "the first line lies under the panel";
        EXPECT_GT(caret->top(), panel->mapTo(editor, add.bottomLeft()).y())
            << "the first line lies under \"Add a property\"";
    }
}

// A middle or right press on any part of a database block is no press on the page beneath it: the
// page neither pastes nor opens its text menu, the text being typed in keeps the caret, and the
// block is stored as it was.
TEST_F(DatabaseInEditorTest, AMiddleOrRightPressOnTheBlockIsNoPressOnThePage) {
    const DbColumn date("When", {.id = "when", .type = DbPropertyType::date});
    // One row with a value in each column, and four views on the same data, so that every kind of
    // view has something to press. The date falls on the manual clock's own day.
    const auto database = db_test::block(
        {db_test::row("A", std::nullopt,
                      db_test::values({{"s", "todo"}, {"when", "2026-03-02T00:00:00.000"}}))},
        {DbColumn("Name", {.id = "title", .width = 200}), db_test::select("s", {"todo"}), date},
        {DbView(DbViewType::table, u"v1"_qs), DbView(DbViewType::board, u"v2"_qs),
         DbView(DbViewType::gallery, u"v3"_qs), DbView(DbViewType::timeline, u"v4"_qs)});
    // Has to come before open(), which takes the repository's first item. The text block "p"
    // stands above the database to hold the caret during the presses.
    repository.replaceAll({KnowledgeItem({.id = "owner",
                                          .title = "Projects",
                                          .content = BlockSerializer::serialize(*EditorDocument::create(
                                              {TextBlock::create(u"Notes"_qs, {.id = "p"}), database})),
                                          .createdAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0))})});
    auto *page = open();
    auto *editor = page->editor();
    auto *widget = page->findChild<DatabaseBlockWidget *>();
    auto *overlay = OverlayHost::of(editor);
    ASSERT_TRUE(widget && overlay);
    // Gives a wrongly handled middle press something to paste, so that it would show up as a
    // change in the serialized document. Platforms with a separate selection clipboard paste from
    // that on a middle click, so it is filled too.
    QGuiApplication::clipboard()->setText(u"PASTED"_qs);
    if (QGuiApplication::clipboard()->supportsSelection())
        QGuiApplication::clipboard()->setText(u"PASTED"_qs, QClipboard::Selection);
    // The state before any view is selected or anything pressed; the last check of the test
    // compares against it.
    const std::string stored = BlockSerializer::serialize(*editor->state().document()).toStdString();
    struct Place {
        const char *name;
        const char *viewId;
        // A function and not a fixed rect, because the view it measures is only there once viewId
        // has been selected.
        std::function<QRectF(QWidget *view)> rect;
    };
    // The casts give null for another kind of view, so each place below must name the view id that
    // matches the cast it uses.
    const auto table = [](QWidget *v) { return qobject_cast<DatabaseTableView *>(v); };
    const auto board = [](QWidget *v) { return qobject_cast<DatabaseBoardView *>(v); };
    const auto gallery = [](QWidget *v) { return qobject_cast<DatabaseGalleryView *>(v); };
    const auto timeline = [](QWidget *v) { return qobject_cast<DatabaseTimelineView *>(v); };
    // Cells are given as row, then column: column 0 is the title, 1 the select "s" and 2 the date.
    const Place kPlaces[] = {
        {"a table's select cell", "v1", [&](QWidget *v) { return table(v)->cellRectOf(0, 1); }},
        {"a table's date cell", "v1", [&](QWidget *v) { return table(v)->cellRectOf(0, 2); }},
        {"a table's header", "v1", [&](QWidget *v) { return table(v)->headerRectOf(1); }},
        {"a table's new page", "v1", [&](QWidget *v) { return table(v)->newRowRect(); }},
        {"a board's card", "v2", [&](QWidget *v) { return board(v)->cardRect(u"A"_qs); }},
        {"a board's column name", "v2", [&](QWidget *v) { return board(v)->columns()[0].name; }},
        {"a board's add column", "v2", [&](QWidget *v) { return board(v)->addColumnRect(); }},
        {"a gallery's card", "v3", [&](QWidget *v) { return gallery(v)->cardRect(0); }},
        {"a gallery's add card", "v3", [&](QWidget *v) { return gallery(v)->addCardRect(); }},
        {"a timeline's pill", "v4", [&](QWidget *v) { return timeline(v)->pillRect(u"A"_qs); }},
        {"a timeline's new page", "v4", [&](QWidget *v) { return timeline(v)->newPageRect(); }},
    };
    for (const Place &place : kPlaces) {
        widget->selectView(QString::fromLatin1(place.viewId));
        test_support::processPendingEvents();
        QWidget *view = widget->view();
        const QRectF rect = place.rect(view);
        // An empty rect would send the press to a meaningless point, and the checks after it could
        // pass without testing anything.
        ASSERT_FALSE(rect.isEmpty()) << place.name;
        for (const Qt::MouseButton button : {Qt::MiddleButton, Qt::RightButton}) {
            SCOPED_TRACE(testing::Message()
                         << place.name << (button == Qt::MiddleButton ? ", middle" : ", right"));
            // Offset 5 is the end of "Notes". The caret is put back for every press, so one that
            // moves it can't affect the next.
            editor->state().activateBlock(u"p"_qs, 5);
            // Taken after the view has been switched and the caret placed, so that a difference
            // afterwards can only come from the press.
            const std::string before = BlockSerializer::serialize(*editor->state().document()).toStdString();
            QTest::mouseClick(view, button, {}, rect.center().toPoint());
            test_support::processPendingEvents();
            EXPECT_EQ(BlockSerializer::serialize(*editor->state().document()).toStdString(), before);
            EXPECT_EQ(editor->state().liveBlockId(), std::optional<QString>(u"p"_qs)) << "the caret moved";
            EXPECT_TRUE(overlay->entries().isEmpty()) << "a menu opened";
            // A menu that did open is removed here, so that one failing place doesn't make the
            // following ones fail as well.
            for (auto *entry : overlay->entries())
                entry->deleteLater();
            test_support::processPendingEvents();
        }
    }
    // Returns to the first view, so that the whole run of switches and presses must leave the
    // document exactly as it was stored.
    widget->selectView(u"v1"_qs);
    test_support::processPendingEvents();
    EXPECT_EQ(BlockSerializer::serialize(*editor->state().document()).toStdString(), stored);
}

// A board wider than the page's column runs on into the page's margin on the right before it
// scrolls: in a window 1,000 px wide three columns and "+ Add column" show whole at rest, while
// the block's title and view bar keep to the column. With no margin to spare it scrolls sideways.
TEST_F(DatabaseInEditorTest, ABoardRunsOnIntoThePagesMarginBeforeItScrolls) {
    const auto database = db_test::block(
        {db_test::row("A", std::nullopt, db_test::values({{"s", "todo"}}))},
        {DbColumn("Name", {.id = "title", .width = 200}), db_test::select("s", {"todo", "doing", "done"})},
        {DbView(DbViewType::table, u"v1"_qs), DbView(DbViewType::board, u"v2"_qs)});
    repository.replaceAll(
        {KnowledgeItem({.id = "owner",
                        .title = "Projects",
                        .content = BlockSerializer::serialize(*EditorDocument::create({database})),
                        .createdAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0))})});
    struct Case {
        int width;
        bool fits;
    };
    // The same board is tried with room in the margin and without it.
    for (const Case c : {Case{1000, true}, Case{760, false}}) {
        SCOPED_TRACE(c.width);
        navigator.resize(c.width, 700);
        auto *page = open();
        auto *editor = page->editor();
        auto *widget = page->findChild<DatabaseBlockWidget *>();
        ASSERT_TRUE(widget);
        // Brings points from different widgets into editor coordinates, where their right edges
        // can be compared.
        const auto inEditor = [&](QWidget *w, QPointF at) { return w->mapTo(editor, at.toPoint()); };
        widget->selectView(u"v1"_qs);
        test_support::processPendingEvents();
        // Measured while the table is shown: in that view the block keeps to the page's column, so
        // its right edge marks the column's. The view bar's button is measured now too, as the
        // reference for the board.
        const int columnRight = inEditor(widget, QPointF(widget->width(), 0)).x();
        const int newRight = inEditor(widget->viewBar(), widget->viewBar()->newRect().topRight()).x();

        widget->selectView(u"v2"_qs);
        test_support::processPendingEvents();
        auto *board = qobject_cast<DatabaseBoardView *>(widget->view());
        ASSERT_TRUE(board);
        ASSERT_EQ(board->columns().size(), 3);
        EXPECT_EQ(inEditor(widget->viewBar(), widget->viewBar()->newRect().topRight()).x(), newRight)
            << "the view bar left the column";
        const int boardRight = inEditor(board, QPointF(board->width(), 0)).x();
        // At least 24 px stay free on the right: in an editor 1,000 px wide the board may reach
        // 976 at most.
        EXPECT_LE(boardRight, editor->width() - 24) << "the board runs to the window's edge";
        if (c.fits) {
            EXPECT_GT(boardRight, columnRight) << "the board keeps to the column";
            // Both values are in the board's own coordinates. A right edge beyond the width means
            // that part of the content can be reached only by scrolling.
            EXPECT_LE(board->addColumnRect().right(), board->width()) << "\"+ Add column\" is cut at rest";
            EXPECT_FALSE(board->scrollBar()->isVisible());
        } else {
            EXPECT_EQ(boardRight, columnRight) << "no margin to run into";
            EXPECT_GT(board->addColumnRect().right(), board->width());
        }
        // Back to the table: the block keeps to the column again.
        widget->selectView(u"v1"_qs);
        test_support::processPendingEvents();
        EXPECT_EQ(inEditor(widget, QPointF(widget->width(), 0)).x(), columnRight);
        // Removes this round's page, so that the next width starts with a newly opened one on top
        // of the root.
        navigator.pop();
        test_support::processPendingEvents();
    }
}

} // namespace

namespace {

// Uses a navigator of its own inside a tab title scope instead of the fixture's, because the page
// on top has to find the scope among its ancestors to name the tab.
TEST_F(DatabaseInEditorTest, WhileARowsPageIsOpenTheTabIsNamedAfterIt) {
    // Declared before the scope that refers to it, so that it outlives the scope and the pages
    // inside.
    TabHandles tab;
    TabTitleScope scope(tab);
    scope.resize(1000, 700);
    scope.setAttribute(Qt::WA_DontShowOnScreen);
    auto *tabNavigator = new PageNavigator(&scope);
    tabNavigator->resize(1000, 700);
    tabNavigator->setRoot(new QWidget);
    scope.show();
    auto *page = new KnowledgeEditorPage({bloc, clock}, repository.items()[0]);
    tabNavigator->push(page, {}, RouteTransition::none);
    test_support::processPendingEvents();
    EXPECT_EQ(tab.title(), u"Projects"_qs);

    page->editor()->state().insertBlockAtEnd(InsertBlockType::database);
    test_support::processPendingEvents();
    auto *widget = page->findChildren<DatabaseBlockWidget *>().value(0);
    ASSERT_TRUE(widget);
    widget->addColumn();
    widget->addRow();
    // Sets the title in the database row only; the row's own page item gets it from finishRowTitle
    // further down. That item must exist by then, hence the wait in between.
    widget->setRowTitle(widget->block()->rows()[0].id(), u"Renew the passport"_qs);
    test_support::processEventsUntil([&] {
        const auto *loaded = std::get_if<KnowledgeLoaded>(&bloc.state());
        return loaded && loaded->items.size() == 2;
    });
    // Typed into the table: the page takes the title when the typing ends.
    widget->finishRowTitle(widget->block()->rows()[0].id());
    test_support::processPendingEvents();
    widget->openRow(widget->block()->rows()[0].id());
    clock.advance(std::chrono::milliseconds(600));
    test_support::processPendingEvents();
    auto *rowPage = qobject_cast<KnowledgeEditorPage *>(tabNavigator->currentPage());
    ASSERT_TRUE(rowPage);
    ASSERT_NE(rowPage, page);
    EXPECT_EQ(tab.title(), u"Renew the passport"_qs);

    // A property set on the row's page changes the database under it: that page stays quiet.
    auto *cell = rowPage->propertiesPanel()->cellAt(0);
    QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
    ASSERT_TRUE(cell->liveEditor());
    QTest::keyClicks(cell->liveEditor(), "Spring");
    test_support::processPendingEvents();
    // The owner page is still in the stack and its document has just changed, but it isn't the
    // current page, so it must not put "Projects" back.
    EXPECT_EQ(tab.title(), u"Renew the passport"_qs);

    // Back on the page, the tab is named after it again, also once the row's page is gone.
    QPointer<KnowledgeEditorPage> leaving(rowPage);
    tabNavigator->pop();
    clock.advance(std::chrono::milliseconds(600));
    test_support::processPendingEvents();
    EXPECT_EQ(tabNavigator->currentPage(), page);
    EXPECT_EQ(tab.title(), u"Projects"_qs);
    // Deferred deletes may be left pending by ordinary event processing outside a running event
    // loop, so they are delivered explicitly. The title is checked once before and once after,
    // since the page's destruction is a second chance to disturb it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(leaving.isNull());
    EXPECT_EQ(tab.title(), u"Projects"_qs) << "the row's page goes without taking the tab's title";
}

// The editor scrolls its page itself (no scroll area around it): a row held near its bottom
// edge still carries the page on.
TEST_F(DatabaseInEditorTest, ARowHeldAtTheEditorsEdgeScrollsThePage) {
    auto *page = open();
    page->editor()->state().insertBlockAtEnd(InsertBlockType::database);
    test_support::processPendingEvents();
    auto *widget = page->findChildren<DatabaseBlockWidget *>().value(0);
    ASSERT_TRUE(widget);
    // Enough rows to push the table's end below the 700 px window; the assertion further down
    // makes sure of it, as without overflow there would be nothing to scroll.
    for (int i = 0; i < 30; ++i)
        widget->addRow();
    test_support::processPendingEvents();
    auto *editor = page->editor();
    auto *table = widget->tableView();
    ASSERT_TRUE(table);
    ASSERT_GT(table->mapTo(editor, QPoint(0, table->height())).y(), editor->height())
        << "the table runs past the editor's bottom";
    const QPointF handle = table->handleRectOf(0).center();
    // The pointer goes over the row first with no button held, as it would before a real drag, so
    // that the row is hovered when its handle is pressed.
    QMouseEvent hover(QEvent::MouseMove, table->cellRectOf(0, 0).center(),
                      table->mapToGlobal(table->cellRectOf(0, 0).center()), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(table, &hover);
    QTest::mousePress(table, Qt::LeftButton, {}, handle.toPoint());
    // Same x as the handle, 4 px above the editor's bottom edge, converted back to table
    // coordinates because the event goes to the table.
    const QPoint nearBottom =
        table->mapFrom(editor, QPoint(table->mapTo(editor, handle.toPoint()).x(), editor->height() - 4));
    // The left button is given as held; without it the move would be another hover and not a drag.
    QMouseEvent drag(QEvent::MouseMove, nearBottom, table->mapToGlobal(QPointF(nearBottom)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table, &drag);
    ASSERT_TRUE(table->isDraggingRow());
    // The pointer stays still from here on. Six ticks of the clock alone must move the page, as
    // they would while a row is held at the edge.
    clock.advance(DbPageAutoScroll::kTick * 6);
    EXPECT_GT(editor->scrollOffset(), 0);
    // Scrolling must not replace the live widget: the drag is in progress inside this very table
    // and would be lost with it.
    ASSERT_EQ(page->findChildren<DatabaseBlockWidget *>().value(0), widget) << "the dragged table stays";
    QTest::mouseRelease(table, Qt::LeftButton, {}, nearBottom);
    EXPECT_FALSE(table->isPageAutoScrolling());
}

// The page's gutter is the table's row gutter: wide windows have room for the insert button
// beside the handle, narrower ones only for the handle.
TEST_F(DatabaseInEditorTest, TheTableDrawsItsRowGutterInThePageGutter) {
    struct Case {
        int windowWidth;
        bool insertShows;
    };
    // The wide window expects handle and insert button, the narrow one the handle alone.
    for (const Case &c : {Case{1000, true}, Case{700, false}}) {
        SCOPED_TRACE(c.windowWidth);
        navigator.resize(c.windowWidth, 700);
        auto *page = open();
        page->editor()->state().insertBlockAtEnd(InsertBlockType::database);
        test_support::processPendingEvents();
        auto *widget = page->findChildren<DatabaseBlockWidget *>().value(0);
        ASSERT_TRUE(widget);
        widget->addRow();
        test_support::processPendingEvents();
        auto *table = widget->tableView();
        ASSERT_TRUE(table);
        const QPoint cell = table->cellRectOf(0, 0).center().toPoint();
        QTest::mouseMove(table, cell);
        QMouseEvent hover(QEvent::MouseMove, QPointF(cell), table->mapToGlobal(QPointF(cell)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(table, &hover);
        // Gives the gutter's fade time to finish, so that its opacity can be compared with exactly
        // 1.
        clock.advance(std::chrono::milliseconds(200));
        ASSERT_EQ(table->hoveredRowId(), widget->block()->rows()[0].id());
        EXPECT_DOUBLE_EQ(table->gutterShownOpacity(), 1.0);
        const QRectF handle = table->handleRectOf(0);
        EXPECT_GE(handle.left(), 0) << "the handle lies inside the table, in the page's gutter";
        const QRectF insert = table->insertRectOf(0);
        // An empty rect is how the table says that the insert button has no room.
        EXPECT_EQ(!insert.isEmpty(), c.insertShows);
        // There is no insert button to press at this width, so the round ends here, after taking
        // its page down like the full round does.
        if (!c.insertShows) {
            navigator.pop();
            test_support::processPendingEvents();
            continue;
        }
        EXPECT_GE(insert.left(), 0);
        QTest::mouseClick(table, Qt::LeftButton, {}, insert.center().toPoint());
        test_support::processPendingEvents();
        ASSERT_EQ(databaseIn(*page->editor())->rows().size(), 2u) << "the insert button adds a row below";
        navigator.pop();
        test_support::processPendingEvents();
    }
}

// The block spans the page's gutter, but the page's own add button and handle for it lie over
// its top-left corner, beside the title: they stay in sight and take the press there, while the
// table's row gutter lies lower, beside the rows.
TEST_F(DatabaseInEditorTest, ThePagesChromeForTheBlockStaysPressableOverItsCorner) {
    auto *page = open();
    page->editor()->state().insertBlockAtEnd(InsertBlockType::database);
    test_support::processPendingEvents();
    auto *editor = page->editor();
    auto *widget = page->findChildren<DatabaseBlockWidget *>().value(0);
    ASSERT_TRUE(widget);
    widget->addRow();
    test_support::processPendingEvents();
    // The database is the last block but one after the insertion: with three blocks it has index
    // 1. The assertion below guards this, since all the chrome rects are looked up by this index.
    const int row = int(editor->state().document()->blocks().size()) - 2;
    ASSERT_TRUE(editor->state().document()->blocks()[row]->as<DatabaseBlock>());
    // A point 20 px right of and 24 px below the block's top-left corner, in editor coordinates.
    // The move is sent to the editor itself, whose chrome does the hover tracking.
    const QPointF inGutter = QPointF(widget->mapTo(editor, QPoint(0, 0))) + QPointF(20, 24);
    QMouseEvent move(QEvent::MouseMove, inGutter, editor->mapToGlobal(inGutter), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(editor, &move);
    clock.advance(std::chrono::milliseconds(200));
    ASSERT_EQ(editor->chrome().hoveredRow(), row);
    const QRectF add = editor->chrome().addButtonRect(row);
    const QRectF handle = editor->chrome().handleRect(row);
    ASSERT_FALSE(add.isEmpty());
    ASSERT_FALSE(handle.isEmpty());
    // childAt gives null where no child widget covers the point. Null here means that the block's
    // widget leaves this spot open and a press on it reaches the editor.
    EXPECT_EQ(editor->childAt(add.center().toPoint()), nullptr) << "the add button is the page's";
    EXPECT_EQ(editor->childAt(handle.center().toPoint()), nullptr) << "the handle is the page's";
    auto *table = widget->tableView();
    ASSERT_TRUE(table);
    const QRect tableInPage(table->mapTo(editor, QPoint(0, 0)), table->size());
    EXPECT_FALSE(tableInPage.intersects(handle.toAlignedRect())) << "the row gutter lies below the chrome";
    const QPoint titleText = widget->titleField()->mapTo(editor, widget->titleField()->rect().center());
    // The counterpart of the two checks above: beside the chrome, the block's own title field must
    // still get the press.
    EXPECT_EQ(editor->childAt(titleText), widget->titleField());

    const auto before = editor->state().document()->blocks().size();
    QTest::mouseClick(editor, Qt::LeftButton, {}, add.center().toPoint());
    test_support::processPendingEvents();
    // Read again after the click. The database must keep its index, which together with the count
    // shows that the new block didn't go in above it.
    const auto &blocks = editor->state().document()->blocks();
    EXPECT_EQ(blocks.size(), before + 1) << "a block is added below the database";
    EXPECT_TRUE(blocks[row]->as<DatabaseBlock>());
}

} // namespace
