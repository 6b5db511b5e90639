#include "features/knowledge_base/presentation/pages/knowledge_editor_page.h"

#include "core/clock/manual_clock.h"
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

QString canvasWith(const QString &shapeId) {
    return BlockSerializer::serialize(*EditorDocument::create(
        {},
        {.mode = EditorMode::canvas,
         .canvas = CanvasScene::create(
             {ShapeNode::create(ShapeKind::rectangle, {.id = shapeId, .width = 100, .height = 80})}, {})}));
}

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
    void SetUp() override {
        repository.replaceAll({canvasPage(canvasWith("old"), QDateTime(QDate(2026, 3, 1), QTime(8, 0)))});
        bloc.add(WatchKnowledgeItemsEvent{});
        ASSERT_TRUE(
            processEventsUntil([&] { return std::holds_alternative<KnowledgeLoaded>(bloc.state()); }));
        navigator.resize(1000, 700);
        navigator.setAttribute(Qt::WA_DontShowOnScreen);
        navigator.setRoot(new QWidget);
        navigator.show();
    }
    QString storedContent() {
        processPendingEvents();
        return repository.items().front().content().value_or(QString());
    }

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
    ASSERT_EQ(page->canvas(), canvas);
    EXPECT_TRUE(canvas->sceneIndex().entry("new"));
    EXPECT_FALSE(canvas->sceneIndex().entry("old"));
    EXPECT_FALSE(canvas->controller()->canUndo());

    // The next change on the canvas, even a camera move, builds on the newer page.
    canvas->trigger(CanvasToolbar::Action::zoomIn);
    clock.advance(1500ms);
    const QString stored = storedContent();
    EXPECT_TRUE(stored.contains(u"\"new\""_qs));
    EXPECT_FALSE(stored.contains(u"\"old\""_qs));

    // The mode button still takes the page back to its blocks.
    page->cubit().toggleEditorMode();
    EXPECT_FALSE(page->isCanvasShown());
}

// The page as the window holds it: beside a side panel, under the page's header, zoomed and
// scrolled. The pointer is driven through the window, as the platform delivers it.
TEST_F(KnowledgeEditorPageCanvasTest, AConnectionDragEndsUnderThePointerAndDropsOnTheNodeSeenThere) {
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
    sidePanel->setFixedWidth(170);
    row->addWidget(sidePanel);
    auto *pages = new PageNavigator;
    row->addWidget(pages);
    pages->setRoot(new KnowledgeEditorPage({bloc, clock}, repository.items().front()));
    window.resize(1300, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, test_support::kHangGuardMs));
    processPendingEvents();
    auto *page = qobject_cast<KnowledgeEditorPage *>(pages->currentPage());
    ASSERT_TRUE(page && page->isCanvasShown());
    KnowledgeCanvasEditor *canvas = page->canvas();
    ASSERT_GT(canvas->mapTo(&window, QPoint(0, 0)).y(), 0) << "under the header";
    const auto onWindow = [&](QPointF scenePoint) {
        return canvas->mapTo(&window, canvas->widgetPoint(scenePoint).toPoint());
    };
    QWindow *handle = window.windowHandle();

    QTest::mouseClick(handle, Qt::LeftButton, {}, onWindow({150, 140}));
    ASSERT_EQ(canvas->selectedId(), u"a"_qs);
    const QPoint grab = canvas->mapTo(&window, canvas->connectHandleRect().center().toPoint());
    const QPoint target = onWindow({440, 330});
    QTest::mousePress(handle, Qt::LeftButton, {}, grab);
    for (int i = 1; i <= 8; ++i) {
        const QPoint pointer = grab + (target - grab) * i / 8;
        QTest::mouseMove(handle, pointer);
        ASSERT_TRUE(canvas->connectionEnd());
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
