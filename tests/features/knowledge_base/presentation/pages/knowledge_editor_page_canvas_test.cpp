/*
 * Opens the knowledge editor page on canvas documents and checks how canvas, block editor and
 * store stay in step. Content enters as serialized text through a fake repository, the bloc that
 * watches it passes it to the open page, and an edit comes back to the repository once the manual
 * clock has moved far enough for a save. The fixture has the bloc loaded before a test opens a
 * page. Tests that save read the result back from the repository, while the connection test checks
 * the canvas scene directly.
 */
#include "features/knowledge_base/presentation/pages/knowledge_editor_page.h"

#include "core/clock/manual_clock.h"
#include "features/knowledge_base/domain/canvas/block_node.h"
#include "features/knowledge_base/domain/canvas/shape_node.h"
#include "features/knowledge_base/domain/document/block_serializer.h"
#include "features/knowledge_base/domain/usecases/add_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/delete_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/get_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/get_knowledge_items.h"
#include "features/knowledge_base/domain/usecases/reorder_knowledge_items.h"
#include "features/knowledge_base/domain/usecases/update_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/watch_knowledge_items.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"
#include "features/knowledge_base/presentation/canvas/canvas_controller.h"
#include "features/knowledge_base/presentation/canvas/knowledge_canvas_editor.h"
#include "features/knowledge_base/presentation/cubit/knowledge_editor_cubit.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"
#include "shared/animations/page_navigator.h"
#include "support/fake_knowledge_repository.h"
#include "support/hang_guard.h"
#include "support/task_runner.h"

#include <QHBoxLayout>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using test_support::processEventsUntil;
using test_support::processPendingEvents;

namespace {

// The one rectangle's id marks the version of the page, so a test can tell from the scene or the
// stored text which version it is looking at.
QString canvasWith(const QString &shapeId) {
    return BlockSerializer::serialize(*EditorDocument::create(
        {},
        {.mode = EditorMode::canvas,
         .canvas = CanvasScene::create(
             {ShapeNode::create(ShapeKind::rectangle, {.id = shapeId, .width = 100, .height = 80})}, {})}));
}

// The id is the same for every call, so putting the result into the repository replaces the
// content of one page and does not add another. The update time tells the newer version from the
// older.
KnowledgeItem canvasPage(const QString &content, QDateTime updatedAt) {
    return KnowledgeItem({.id = "p",
                          .title = "Board",
                          .content = content,
                          .createdAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0)),
                          .updatedAt = updatedAt,
                          .sortOrder = 0});
}

class KnowledgeEditorPageCanvasTest : public ::testing::Test {
protected:
    // The repository is filled before the bloc starts to watch it, and the wait ends when the list
    // is loaded, because the tests open their page from this state.
    void SetUp() override {
        repository.replaceAll({canvasPage(canvasWith("old"), QDateTime(QDate(2026, 3, 1), QTime(8, 0)))});
        bloc.add(WatchKnowledgeItemsEvent{});
        ASSERT_TRUE(
            processEventsUntil([&] { return std::holds_alternative<KnowledgeLoaded>(bloc.state()); }));
        navigator.resize(1000, 700);
        // The navigator is laid out and treated as visible without a window appearing on the
        // screen.
        navigator.setAttribute(Qt::WA_DontShowOnScreen);
        // An empty root lets the tests push an editor page above it and pop it again.
        navigator.setRoot(new QWidget);
        navigator.show();
    }
    // Pending events run first so that a save already under way reaches the repository. The list
    // must not be empty, as its first page is read unchecked; a page without content gives an
    // empty string.
    QString storedContent() {
        processPendingEvents();
        return repository.items().front().content().value_or(QString());
    }

    // Members are built from top to bottom and destroyed in reverse. The repository has to come
    // before the use cases, those before the bloc, and the navigator last, so that its pages go
    // before the bloc and the clock they were given.
    ManualClock clock;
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

} // namespace

TEST_F(KnowledgeEditorPageCanvasTest, AnOpenCanvasTakesOverAPageStoredElsewhereAndNeverWritesTheOldOneBack) {
    auto *page = new KnowledgeEditorPage({bloc, clock}, repository.items().front());
    navigator.push(page, {}, RouteTransition::none);
    processPendingEvents();
    ASSERT_TRUE(page->isCanvasShown());
    KnowledgeCanvasEditor *canvas = page->canvas();
    EXPECT_TRUE(canvas->sceneIndex().entry("old"));

    // Another device stores a newer version while the canvas is open.
    repository.replaceAll({canvasPage(canvasWith("new"), QDateTime(QDate(2026, 3, 2), QTime(8, 0)))});
    processPendingEvents();
    // The same canvas object must take the new content; a rebuilt one would make the pointer used
    // below stale.
    ASSERT_EQ(page->canvas(), canvas);
    EXPECT_TRUE(canvas->sceneIndex().entry("new"));
    EXPECT_FALSE(canvas->sceneIndex().entry("old"));
    // The outside version must not be a step in the undo history, or an undo would bring the old
    // page back and the next save would store it.
    EXPECT_FALSE(canvas->controller()->canUndo());

    // The next change on the canvas, even a camera move, builds on the newer page.
    canvas->trigger(CanvasToolbar::Action::zoomIn);
    // Gives the automatic save time to run; the stored text is read after it.
    clock.advance(1500ms);
    const QString stored = storedContent();
    // The quotes are part of the search, so it matches the whole id as a string and not the same
    // letters within another word.
    EXPECT_TRUE(stored.contains(u"\"new\""_qs));
    EXPECT_FALSE(stored.contains(u"\"old\""_qs));

    // The mode button still takes the page back to its blocks.
    page->cubit().toggleEditorMode();
    EXPECT_FALSE(page->isCanvasShown());
}

// The page as the window holds it: beside a side panel, under the page's header, zoomed and
// scrolled. The pointer is driven through the window, as the platform delivers it.
TEST_F(KnowledgeEditorPageCanvasTest, AConnectionDragEndsUnderThePointerAndDropsOnTheNodeSeenThere) {
    // Zoom and scroll are set away from their defaults so that scene, canvas and window
    // coordinates all differ. A step left out in converting between them would then show as a
    // wrong position.
    const QString content = BlockSerializer::serialize(*EditorDocument::create(
        {}, {.mode = EditorMode::canvas,
             .canvas = CanvasScene::create(
                 {ShapeNode::create(ShapeKind::rectangle,
                                    {.id = "a", .x = 100, .y = 100, .width = 100, .height = 80, .z = 1}),
                  ShapeNode::create(ShapeKind::ellipse,
                                    {.id = "b", .x = 400, .y = 300, .width = 80, .height = 60, .z = 2})},
                 {}, 1.5, {50, 40})}));
    repository.replaceAll({canvasPage(content, QDateTime(QDate(2026, 3, 1), QTime(8, 0)))});
    processPendingEvents();
    QWidget window;
    auto *row = new QHBoxLayout(&window);
    row->setContentsMargins(0, 0, 0, 0);
    auto *sidePanel = new QWidget;
    // The panel moves the canvas 170 pixels to the right in the window, as the header moves it
    // down.
    sidePanel->setFixedWidth(170);
    row->addWidget(sidePanel);
    auto *pages = new PageNavigator;
    row->addWidget(pages);
    pages->setRoot(new KnowledgeEditorPage({bloc, clock}, repository.items().front()));
    window.resize(1300, 800);
    window.show();
    // Mouse events go through the native window, so the test waits until it is exposed before it
    // asks for the handle or any position.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, test_support::kHangGuardMs));
    processPendingEvents();
    auto *page = qobject_cast<KnowledgeEditorPage *>(pages->currentPage());
    ASSERT_TRUE(page && page->isCanvasShown());
    KnowledgeCanvasEditor *canvas = page->canvas();
    ASSERT_GT(canvas->mapTo(&window, QPoint(0, 0)).y(), 0) << "under the header";
    // Goes from the scene through the canvas widget to the window, since the events below are sent
    // in window coordinates.
    const auto onWindow = [&](QPointF scenePoint) {
        return canvas->mapTo(&window, canvas->widgetPoint(scenePoint).toPoint());
    };
    QWindow *handle = window.windowHandle();

    // The point is the middle of rectangle a: 100 + 100 / 2 is 150 and 100 + 80 / 2 is 140.
    // Selecting a comes first because the drag starts from the connect handle of the selected
    // node.
    QTest::mouseClick(handle, Qt::LeftButton, {}, onWindow({150, 140}));
    ASSERT_EQ(canvas->selectedId(), u"a"_qs);
    const QPoint grab = canvas->mapTo(&window, canvas->connectHandleRect().center().toPoint());
    // The middle of ellipse b: 400 + 80 / 2 is 440 and 300 + 60 / 2 is 330.
    const QPoint target = onWindow({440, 330});
    QTest::mousePress(handle, Qt::LeftButton, {}, grab);
    for (int i = 1; i <= 8; ++i) {
        // Multiplying before dividing keeps each step within a pixel of the straight line, and at
        // i = 8 the pointer stands exactly on the target.
        const QPoint pointer = grab + (target - grab) * i / 8;
        QTest::mouseMove(handle, pointer);
        ASSERT_TRUE(canvas->connectionEnd());
        // The pointer is taken back to the scene on its own path and compared there. One scene
        // unit is allowed for, as pointer positions are whole pixels.
        const QPointF under = canvas->scenePoint(canvas->mapFrom(&window, pointer));
        EXPECT_NEAR((*canvas->connectionEnd() - under).manhattanLength(), 0, 1)
            << "the preview ends at the pointer";
    }
    QTest::mouseRelease(handle, Qt::LeftButton, {}, target);
    const auto edges = canvas->controller()->scene()->edges();
    ASSERT_EQ(edges.size(), 1);
    EXPECT_EQ(edges[0].from(), u"a"_qs);
    EXPECT_EQ(edges[0].to(), u"b"_qs);
}

namespace {

// Alpha, Beta and Gamma as cards, Beta's moved away to (500, 664) with a line from a rectangle to
// it, and a line from Alpha's card to Gamma's. In the document Beta comes last, as it lies lowest.
QString movedCardsPage() {
    // A card's node id is "n-" and the id of its block, so block b is node n-b. The lines on the
    // canvas use node ids, while the editor is given block ids.
    const auto card = [](const QString &id, const QString &text, QPointF at, int z) {
        return BlockNode::create(
            TextBlock::create(text, {.id = id}),
            {.id = u"n-"_qs + id, .x = at.x(), .y = at.y(), .width = 400, .height = 140, .z = z});
    };
    // Alpha at 0 and Gamma at 328 stand in the column at x = 0, with Beta's former place between
    // them left free.
    const QList<NodePtr> nodes{
        card("a", "Alpha", {0, 0}, 0), card("b", "Beta", {500, 664}, 1), card("g", "Gamma", {0, 328}, 2),
        ShapeNode::create(ShapeKind::rectangle,
                          {.id = "r", .x = 1000, .y = 100, .width = 180, .height = 120, .z = 3})};
    return BlockSerializer::serialize(*EditorDocument::create(
        {}, {.mode = EditorMode::canvas,
             .canvas = CanvasScene::create(nodes, {CanvasEdge("r", "n-b"), CanvasEdge("n-a", "n-g")})}));
}

// The stored cards as "node:text@x,y", a card made since as "*", and the lines as "from>to".
QStringList storedCards(const DocumentPtr &document) {
    QStringList cards;
    for (const NodePtr &node : document->canvas()->nodes()) {
        // Shapes are not text cards and are passed over, so the rectangle appears in the result
        // only through its line "r>n-b".
        const auto *card = node->as<BlockNode>();
        if (!card) continue;
        // A card made during the test has an id that is not known beforehand, so it is written as
        // "*" to keep the expected lists fixed.
        const QString id = node->id().startsWith(u"n-") ? node->id() : u"*"_qs;
        cards << u"%1:%2@%3,%4"_qs.arg(id, card->block()->as<TextBlock>()->text())
                     .arg(node->x())
                     .arg(node->y());
    }
    for (const CanvasEdge &edge : document->canvas()->edges())
        cards << edge.from() + u'>' + edge.to();
    return cards;
}

} // namespace

// A line keeps its card, where it was moved and the lines drawn to it, through Enter at its end and
// a merge into it; a new line gets a card of its own in the column.
TEST_F(KnowledgeEditorPageCanvasTest, EnterAndBackspaceInTheDocumentLeaveEveryLineItsCardAndItsLines) {
    // Each case makes one key press in the block editor, types some text, and returns to the
    // canvas. It then compares the cards and lines that were stored.
    enum class Key { enter, backspace };
    struct Case {
        const char *name;
        QString block;
        // The position in the block's text where the caret is placed before the key: 4 is the end
        // of "Beta" and 0 its start.
        int caret;
        Key key;
        QString typed;
        QStringList expected;
    };
    // A new card stands 164 below the card of the line before it, which is its height of 140 and a
    // gap of 24, at x = 0. After Beta at 664 that is 828, even though Beta itself was moved to x =
    // 500; after Gamma at 328 it is 492. Enter at the start puts the empty line above, so Beta
    // keeps its card and gets the typed X. A merge removes the card of the line that went and the
    // lines drawn to it: g into a drops "n-a>n-g", and b into g drops "r>n-b".
    const Case cases[] = {
        {"Enter at the end",
         "b",
         4,
         Key::enter,
         "Epsilon",
         {"n-a:Alpha@0,0", "n-g:Gamma@0,328", "n-b:Beta@500,664", "*:Epsilon@0,828", "r>n-b", "n-a>n-g"}},
        {"Enter in the middle",
         "b",
         2,
         Key::enter,
         "X",
         {"n-a:Alpha@0,0", "n-g:Gamma@0,328", "n-b:Be@500,664", "*:Xta@0,828", "r>n-b", "n-a>n-g"}},
        {"Enter at the start",
         "b",
         0,
         Key::enter,
         "X",
         {"n-a:Alpha@0,0", "n-g:Gamma@0,328", "*:@0,492", "n-b:XBeta@500,664", "r>n-b", "n-a>n-g"}},
        {"Backspace merging a line into the one before",
         "g",
         0,
         Key::backspace,
         "-",
         {"n-a:Alpha-Gamma@0,0", "n-b:Beta@500,664", "r>n-b"}},
        {"Backspace merging the last line up",
         "b",
         0,
         Key::backspace,
         QString(),
         {"n-a:Alpha@0,0", "n-g:GammaBeta@0,328", "n-a>n-g"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so each puts the original page back before it opens its own
        // editor.
        repository.replaceAll({canvasPage(movedCardsPage(), QDateTime(QDate(2026, 3, 1), QTime(8, 0)))});
        processPendingEvents();
        auto *page = new KnowledgeEditorPage({bloc, clock}, repository.items().front());
        navigator.push(page, {}, RouteTransition::none);
        processPendingEvents();
        ASSERT_TRUE(page->isCanvasShown());
        // The page opens on its canvas, but the keys belong to the document, so the mode is
        // switched before typing and switched back before the save.
        page->cubit().toggleEditorMode();
        ASSERT_FALSE(page->isCanvasShown());

        KnowledgeBlockEditorView *editor = page->editor();
        editor->state().activateBlock(c.block, c.caret);
        QTest::keyClick(editor, c.key == Key::enter ? Qt::Key_Return : Qt::Key_Backspace);
        QTest::keyClicks(editor, c.typed);
        page->cubit().toggleEditorMode();
        ASSERT_TRUE(page->isCanvasShown());
        clock.advance(1500ms);
        const auto stored = BlockSerializer::deserialize(storedContent());
        ASSERT_TRUE(stored);
        // Joined into one string, a mismatch prints the whole page. The order counts too: cards
        // come in the order of the stored nodes, then the lines.
        EXPECT_EQ(storedCards(*stored).join(u"  "), c.expected.join(u"  "));

        // The page is closed before the next case replaces the stored content, so it is no longer
        // open when that change arrives.
        navigator.pop();
        processPendingEvents();
    }
}
