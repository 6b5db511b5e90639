/*
 * Drives a KnowledgeCanvasEditor with mouse, wheel and key events and judges it by its
 * controller's scene, its camera and the serialized text it hands to the report callback. Content
 * goes in as serialized text too, so loading and storing are exercised along the way. Points come
 * in scene units, viewport pixels and widget pixels; they are mapped through the editor at the
 * moment of use, because a zoom or pan changes the mapping. Mouse tests keep the widget off the
 * screen, while the keyboard tests need a shown, active window with the focus in the right place.
 */
#include "features/knowledge_base/presentation/canvas/knowledge_canvas_editor.h"

#include "core/clock/manual_clock.h"
#include "features/knowledge_base/domain/canvas/block_node.h"
#include "features/knowledge_base/domain/canvas/ink_node.h"
#include "features/knowledge_base/domain/canvas/shape_node.h"
#include "features/knowledge_base/domain/document/block_serializer.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/presentation/canvas/canvas_controller.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/ui_scope.h"
#include "support/hang_guard.h"

#include <QApplication>
#include <QShortcut>
#include <QTest>
#include <QTextEdit>

#include <functional>

#include <gtest/gtest.h>

namespace {

using Action = CanvasToolbar::Action;

// Builds the stored text of a canvas page with no blocks. The camera is stored with the nodes;
// `offset` is in screen pixels, not in scene units.
QString canvasContent(QList<NodePtr> nodes, QList<CanvasEdge> edges = {}, double zoom = 1,
                      QPointF offset = {}) {
    return BlockSerializer::serialize(*EditorDocument::create(
        {}, {.mode = EditorMode::canvas, .canvas = CanvasScene::create(nodes, edges, zoom, offset)}));
}

NodePtr shape(const QString &id, QRectF r, int z = 1, ShapeKind kind = ShapeKind::rectangle) {
    return ShapeNode::create(
        kind, {.id = id, .x = r.x(), .y = r.y(), .width = r.width(), .height = r.height(), .z = z});
}

// The block inside gets an id made from the node's: card "t" holds block "t-block". Marks are
// ranges of character positions with the end left out, so {6, 11} on "Hello world" covers "world".
NodePtr card(const QString &id, QRectF r, const QString &text = {}, TextMarks marks = {}) {
    return BlockNode::create(
        TextBlock::create(text, {.id = id + "-block", .marks = std::move(marks)}),
        {.id = id, .x = r.x(), .y = r.y(), .width = r.width(), .height = r.height(), .z = 1});
}

// Delivers one mouse event straight to the widget, so a point may even lie outside it. `buttons`
// is the state after the event, as Qt reports it: the left button while pressing and moving, none
// on release.
void send(QWidget *target, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, target->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// The last move lands exactly on `to`, so the release adds no distance. With 10 steps the target
// sees 10 moves, which fixes the number of points in a pen stroke.
void drag(QWidget *target, QPointF from, QPointF to, int steps = 6) {
    send(target, QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int i = 1; i <= steps; ++i)
        send(target, QEvent::MouseMove, from + (to - from) * i / steps, Qt::LeftButton);
    send(target, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// Two calls in a row are two single clicks: nothing here makes a double-click event out of them.
void click(QWidget *target, QPointF at) {
    send(target, QEvent::MouseButtonPress, at, Qt::LeftButton);
    send(target, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// `angle` is in eighths of a degree, where 120 is one notch of a common wheel.
void wheel(QWidget *target, QPointF at, QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// Holds one editor and the texts it reported. open() may be called again within a test: it
// replaces the editor but keeps the earlier reports, so a test that counts them afterwards must
// start from an empty list.
class KnowledgeCanvasEditorTest : public ::testing::Test {
protected:
    // A window that is to hold the keyboard must be shown to become active.
    void open(const QString &content, QSize size = {1000, 600}, bool activatable = false) {
        editor = std::make_unique<KnowledgeCanvasEditor>(
            content, [this](const QString &text) { reports.append(text); });
        if (!activatable) editor->setAttribute(Qt::WA_DontShowOnScreen);
        editor->resize(size);
        editor->show();
        QCoreApplication::processEvents();
    }
    // Opens with the part the toolbar leaves free, the viewport, at `viewport`.
    void openViewport(const QString &content, QSize viewport) {
        open(content, viewport);
        // What the viewport lacks after the first opening is what the toolbar takes; adding it
        // once gives the wanted size. With 84 pixels taken from the width, 1000 × 600 leaves 916 ×
        // 600, and the editor grows to 1084 × 600. This holds only while the toolbar stands the
        // same way at both sizes.
        editor->resize(viewport + editor->size() - editor->viewportRect().size());
        QCoreApplication::processEvents();
        ASSERT_EQ(editor->viewportRect().size(), viewport);
    }
    QPointF viewportPoint(QPointF scenePoint) const {
        return editor->widgetPoint(scenePoint) - QPointF(editor->viewportRect().topLeft());
    }
    ScenePtr scene() const { return editor->controller()->scene(); }
    // Null when the index has no such id, which is how tests see that a node is gone. The pointer
    // does not own the node, so ask again after a change rather than keep it.
    const CanvasNode *node(const QString &id) const {
        const auto *entry = editor->sceneIndex().entry(id);
        return entry ? entry->node.get() : nullptr;
    }
    DocumentPtr lastReported() const {
        return reports.isEmpty() ? nullptr : *BlockSerializer::deserialize(reports.last());
    }
    QPointF at(QPointF scenePoint) const { return editor->widgetPoint(scenePoint); }

    // Declared before the editor so that it is destroyed after it: the callback refers to this
    // list for as long as the editor lives.
    QStringList reports;
    std::unique_ptr<KnowledgeCanvasEditor> editor;
};

} // namespace

// Opening turns the text blocks into cards in memory only. The first change then reports the whole
// page in canvas mode, the converted cards together with the new rectangle.
TEST_F(KnowledgeCanvasEditorTest, ADocumentPageOpensConvertedAndIsStoredOnlyWithTheFirstChange) {
    const auto document = EditorDocument::create({TextBlock::create("one"), TextBlock::create("two")});
    open(BlockSerializer::serialize(*document));
    ASSERT_EQ(scene()->nodes().size(), 2);
    EXPECT_EQ(scene()->nodes()[1]->rect(), QRectF(0, 164, 400, 140));
    EXPECT_TRUE(reports.isEmpty());
    editor->trigger(Action::rectangle);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(lastReported()->mode(), EditorMode::canvas);
    EXPECT_EQ(lastReported()->canvas()->nodes().size(), 3);
}

TEST_F(KnowledgeCanvasEditorTest, TheStoredCameraIsShownHeldToItsBoundsAndNotWrittenBack) {
    const struct {
        double zoom;
        double shown;
    } cases[] = {{2, 2}, {9, 4}, {0.01, 0.2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.zoom);
        reports.clear();
        open(canvasContent({shape("a", {0, 0, 10, 10})}, {}, c.zoom, {100, 50}));
        EXPECT_DOUBLE_EQ(editor->camera().scale(), c.shown);
        // The offset is in screen pixels, so the scene's origin lies at minus the offset at each
        // zoom, also where the zoom had to be held to its bounds.
        EXPECT_EQ(viewportPoint({0, 0}), QPointF(-100, -50));
        EXPECT_TRUE(reports.isEmpty());
    }
    // The loop ends at zoom 0.2, hence the new opening. A viewport point is the scene point times
    // the zoom less the offset: 100 × 2 - 100 = 100 and 50 × 2 - 50 = 50.
    open(canvasContent({shape("a", {0, 0, 10, 10})}, {}, 2, {100, 50}));
    EXPECT_EQ(viewportPoint({100, 50}), QPointF(100, 50));
}

TEST_F(KnowledgeCanvasEditorTest, ToolbarAddsCentredNodesAndTheZoomButtonsStoreTheCamera) {
    openViewport(canvasContent({}), {1000, 600});
    editor->trigger(Action::textCard);
    editor->trigger(Action::rectangle);
    ASSERT_EQ(scene()->nodes().size(), 2);
    // Centred in 1000 × 600: (1000 - 400) / 2 = 300 and (600 - 140) / 2 = 230. The rectangle does
    // not step aside, since the wider card stays seen around it.
    EXPECT_EQ(scene()->nodes()[0]->rect(), QRectF(300, 230, 400, 140));
    EXPECT_EQ(scene()->nodes()[1]->rect(), QRectF(410, 240, 180, 120));
    EXPECT_TRUE(scene()->nodes()[0]->as<BlockNode>()->block()->as<TextBlock>()->text().isEmpty());

    const QPointF middle = QRectF(editor->viewportRect()).center();
    const QPointF centreScene = editor->scenePoint(middle);
    // One press multiplies the zoom by 1.2, so seven give 3.58 and the eighth would give 4.30: it
    // is held at 4 and the remaining four change nothing. The middle of the view must stay put
    // even at the bound.
    for (int i = 0; i < 12; ++i)
        editor->trigger(Action::zoomIn);
    EXPECT_DOUBLE_EQ(editor->camera().scale(), 4.0);
    EXPECT_NEAR(editor->scenePoint(middle).x(), centreScene.x(), 1e-9);
    EXPECT_DOUBLE_EQ(scene()->zoom(), 4.0);
    EXPECT_EQ(scene()->offset(), editor->camera().storedOffset());
    editor->trigger(Action::resetView);
    EXPECT_EQ(scene()->zoom(), 1.0);
    EXPECT_EQ(scene()->offset(), QPointF(0, 0));
    // Camera moves are stored but are not undo steps.
    EXPECT_EQ(editor->controller()->undoDepth(), 3);
}

TEST_F(KnowledgeCanvasEditorTest, ShapesAddedOneAfterAnotherStepAsideAndStayInView) {
    // Zoomed in and scrolled far from the origin, as a page is after some work.
    open(canvasContent({shape("origin", {0, 0, 100, 100})}, {}, 2, {6000, 4000}));
    ASSERT_EQ(editor->camera().scale(), 2);
    // Each rectangle would hide the one added before it, so the second moves aside once and the
    // third twice. The shape at the origin is far out of view, which starts at (3000, 2000), and
    // plays no part.
    for (int i = 0; i < 3; ++i)
        editor->trigger(Action::rectangle);
    ASSERT_EQ(scene()->nodes().size(), 4);
    const QRectF view(editor->viewportRect());
    for (const NodePtr &added : scene()->nodes().mid(1))
        EXPECT_TRUE(view.contains(QRectF(at(added->rect().topLeft()), at(added->rect().bottomRight()))));
    // 32 pixels on screen are 16 units at zoom 2.
    EXPECT_EQ(scene()->nodes()[2]->rect().topLeft() - scene()->nodes()[1]->rect().topLeft(), QPointF(16, 16));
    EXPECT_EQ(scene()->nodes()[3]->rect().topLeft() - scene()->nodes()[2]->rect().topLeft(), QPointF(16, 16));
}

TEST_F(KnowledgeCanvasEditorTest, AtRestTheUprightToolbarCoversNoneOfAConvertedPagesCards) {
    const auto document = EditorDocument::create(
        {TextBlock::create("one"), TextBlock::create("two"), TextBlock::create("three")});
    open(BlockSerializer::serialize(*document));
    const QRectF panel = editor->toolbar()->panelRect().translated(editor->toolbar()->pos());
    const auto covered = [&] {
        QStringList under;
        for (const NodePtr &card : scene()->nodes())
            if (QRectF(at(card->rect().topLeft()), at(card->rect().bottomRight())).intersects(panel))
                under.append(card->id());
        return under;
    };
    ASSERT_TRUE(editor->toolbar()->isVertical());
    EXPECT_TRUE(covered().isEmpty());
    // Panned under it, a card may pass beneath the floating toolbar; the reset view is clear again.
    drag(editor.get(), at({600, 500}), at({600, 500}) - QPointF(60, 0));
    // The panel spans 16 to 68 pixels from the left and the cards start at 84; the drag of 60
    // brings their edge to 24, beneath it. The drag starts to the right of the 400 wide cards, so
    // it pans and moves none of them.
    EXPECT_FALSE(covered().isEmpty());
    editor->trigger(Action::resetView);
    EXPECT_TRUE(covered().isEmpty());
    EXPECT_EQ(scene()->offset(), QPointF(0, 0));
}

TEST_F(KnowledgeCanvasEditorTest, TheToolbarStandsUprightFromSixHundredPixelsAndShowsWhatIsPossible) {
    open(canvasContent({shape("a", {0, 0, 100, 100})}), {599, 500});
    auto *toolbar = editor->toolbar();
    EXPECT_FALSE(toolbar->isVertical());
    EXPECT_NEAR(toolbar->geometry().y() + toolbar->panelRect().bottom(), 500 - 16, 1);
    editor->resize(600, 500);
    EXPECT_TRUE(toolbar->isVertical());
    EXPECT_NEAR(toolbar->geometry().x() + toolbar->panelRect().left(), 16, 1);

    EXPECT_FALSE(toolbar->isEnabled(Action::remove));
    EXPECT_FALSE(toolbar->isEnabled(Action::undo));
    click(editor.get(), at({50, 50}));
    EXPECT_TRUE(toolbar->isEnabled(Action::remove));
    editor->trigger(Action::pen);
    EXPECT_TRUE(toolbar->status().penActive);
    // The pen keeps the selection; the toolbar also answers the keyboard.
    EXPECT_EQ(editor->selectedId(), u"a"_qs);
    toolbar->setFocus(Qt::TabFocusReason);
    QTest::keyClick(toolbar, Qt::Key_Right);
    QTest::keyClick(toolbar, Qt::Key_Return);
    EXPECT_EQ(scene()->nodes().size(), 2);
    EXPECT_EQ(CanvasToolbar::tooltip(Action::resetView), u"Reset view"_qs);
}

TEST_F(KnowledgeCanvasEditorTest, ADragMovesByThePointerOverTheZoomInTwoStepsAndTwoReports) {
    open(canvasContent({shape("a", {100, 100, 100, 100}, 1), shape("b", {400, 100, 100, 100}, 5)}, {}, 2,
                       {0, 0}));
    drag(editor.get(), at({150, 150}), at({150, 150}) + QPointF(40, -20));
    // At zoom 2 the pointer's (40, -20) pixels are (20, -10) units. The z becomes 6, one above the
    // highest, 5.
    EXPECT_EQ(node("a")->rect(), QRectF(120, 90, 100, 100));
    EXPECT_EQ(node("a")->z(), 6);
    EXPECT_EQ(editor->selectedId(), u"a"_qs);
    // Raising the node and moving it are separate steps, each reported; undo takes back the move
    // first and the raise second.
    EXPECT_EQ(reports.size(), 2);
    editor->trigger(Action::undo);
    EXPECT_EQ(node("a")->rect(), QRectF(100, 100, 100, 100));
    editor->trigger(Action::undo);
    EXPECT_EQ(node("a")->z(), 1);
    // Undo does not move the view.
    EXPECT_DOUBLE_EQ(editor->camera().scale(), 2);
}

TEST_F(KnowledgeCanvasEditorTest, ResizingStopsAtFortyEightAndTheHandlesOutsideTheNodeTakeTheClick) {
    open(canvasContent({shape("a", {100, 100, 100, 100})}));
    click(editor.get(), at({150, 150}));
    const QRectF handle = editor->resizeHandleRect();
    // The handle reaches 7 past the node's corner; grab it there, outside the node.
    EXPECT_EQ(handle.bottomRight(), at({207, 207}));
    // Grabbed 5 past the corner and dragged 80 up and left: 100 - 80 = 20, held at 48 in both
    // directions. The size follows the distance the pointer travels, so the point taken on the
    // handle does not matter.
    drag(editor.get(), handle.bottomRight() - QPointF(2, 2), handle.bottomRight() - QPointF(82, 82));
    EXPECT_EQ(node("a")->rect(), QRectF(100, 100, 48, 48));
    // The handle has moved with the corner, so its place is asked for again. 48 + 500 = 548 and 48
    // + 20 = 68.
    drag(editor.get(), editor->resizeHandleRect().center(),
         editor->resizeHandleRect().center() + QPointF(500, 20));
    EXPECT_EQ(node("a")->rect(), QRectF(100, 100, 548, 68));
}

// Only the plane is drawn: a card dragged past its top or left edge would be cut off and could never
// be seen or grabbed again, and so would a stroke or a node added in a view zoomed out past it.
TEST_F(KnowledgeCanvasEditorTest, WhatIsDraggedDrawnOrAddedStaysOnThePlane) {
    // Zoomed out, the plane's corner in the middle of the view.
    openViewport(canvasContent({card("c", {100, 50, 400, 140}, "Beta")}, {}, 0.5, {-700, -400}), {1000, 600});
    // The plane's origin is drawn at (700, 400) in the viewport, so the middle, (500, 300), is
    // (-400, -200) in the scene. Without this the checks on added nodes below would prove nothing.
    ASSERT_LT(editor->scenePoint(QRectF(editor->viewportRect()).center()).x(), 0)
        << "the view shows past the plane";
    // At zoom 0.5 the drag is (-600, -800) units, which would put the card at (-500, -750).
    drag(editor.get(), at({300, 120}), at({300, 120}) + QPointF(-300, -400));
    EXPECT_EQ(node("c")->rect(), QRectF(0, 0, 400, 140));
    EXPECT_EQ(lastReported()->canvas()->nodes()[0]->rect(), QRectF(0, 0, 400, 140));
    drag(editor.get(), at({200, 70}), at({200, 70}) + QPointF(150, 100));
    EXPECT_EQ(node("c")->rect(), QRectF(300, 200, 400, 140)) << "and it comes back as the pointer does";

    editor->trigger(Action::textCard);
    editor->trigger(Action::rectangle);
    for (const NodePtr &added : scene()->nodes().mid(1))
        EXPECT_GE(std::min(added->x(), added->y()), 0) << "added off the plane";

    editor->trigger(Action::pen);
    // Starts on empty space below the first card, which ends at y = 340, since a press on a node
    // moves it even with the pen. Points past the edges are held at 0, so the stroke's box runs
    // from the origin to its first point.
    drag(editor.get(), at({550, 380}), at({-200, -100}), 8);
    const auto *ink = scene()->nodes().last()->as<InkNode>();
    ASSERT_NE(ink, nullptr);
    EXPECT_EQ(ink->rect(), QRectF(0, 0, 550, 380));
}

TEST_F(KnowledgeCanvasEditorTest, ConnectingAddsOneEdgeToTheTopmostTargetAndNeverToItself) {
    open(canvasContent({shape("a", {0, 0, 100, 100}), shape("b", {300, 0, 100, 100}, 2),
                        shape("c", {350, 50, 100, 100}, 3)}));
    const auto connect = [&](QPointF target) {
        click(editor.get(), at({50, 50}));
        // Dropped where the pointer lets go, whatever the point of the handle it took.
        drag(editor.get(), editor->connectHandleRect().center() + QPointF(3, -2), target);
    };
    connect(at({50, 50}));
    EXPECT_TRUE(scene()->edges().isEmpty());
    connect(at({320, 20}));
    connect(at({320, 20}));
    ASSERT_EQ(scene()->edges().size(), 1);
    EXPECT_EQ(scene()->edges()[0].to(), u"b"_qs);
    // (375, 75) lies in both "b" and "c"; z 3 over 2 decides for "c".
    connect(at({375, 75}));
    ASSERT_EQ(scene()->edges().size(), 2);
    EXPECT_EQ(scene()->edges()[1].to(), u"c"_qs);
    EXPECT_EQ(scene()->edges()[1].arrow(), EdgeArrow::end);
    EXPECT_FALSE(editor->connectionEnd());

    // A source that goes while its connection is dragged (the page taken over) adds nothing.
    click(editor.get(), at({50, 50}));
    const QPointF grab = editor->connectHandleRect().center();
    send(editor.get(), QEvent::MouseButtonPress, grab, Qt::LeftButton);
    send(editor.get(), QEvent::MouseMove, grab + QPointF(100, 0), Qt::LeftButton);
    editor->setContent(canvasContent({shape("b", {300, 0, 100, 100})}));
    send(editor.get(), QEvent::MouseMove, at({320, 20}), Qt::LeftButton);
    // Let go over "b", a valid target, so only the missing source can prevent the edge.
    send(editor.get(), QEvent::MouseButtonRelease, at({320, 20}), Qt::NoButton);
    EXPECT_TRUE(scene()->edges().isEmpty());
}

TEST_F(KnowledgeCanvasEditorTest, ThePenDrawsStrokesButNeitherPansNorZoomsAndStillMovesNodes) {
    open(canvasContent({shape("a", {500, 300, 100, 100})}));
    editor->trigger(Action::pen);
    drag(editor.get(), at({10, 20}), at({110, 20}), 10);
    ASSERT_EQ(scene()->nodes().size(), 2);
    const auto *ink = scene()->nodes().last()->as<InkNode>();
    ASSERT_NE(ink, nullptr);
    // The line is flat, and its box still gets a height of 1. Points are kept relative to the
    // box's corner, so the first is (0, 0); the press and 10 moves make 11.
    EXPECT_EQ(ink->rect(), QRectF(10, 20, 100, 1));
    EXPECT_EQ(ink->points().first(), QPointF(0, 0));
    EXPECT_EQ(ink->points().size(), 11);
    EXPECT_EQ(ink->strokeWidth(), 3);

    click(editor.get(), at({700, 50}));
    EXPECT_EQ(scene()->nodes().size(), 2);
    const auto camera = editor->camera();
    // With the select tool the first would pan and the second zoom. With the pen the wheel is
    // ignored, while the toolbar's button below still works.
    wheel(editor.get(), {300, 300}, {0, -120});
    wheel(editor.get(), {300, 300}, {0, 120}, Qt::ControlModifier);
    EXPECT_EQ(editor->camera(), camera);
    editor->trigger(Action::zoomIn);
    EXPECT_GT(editor->camera().scale(), 1);

    click(editor.get(), at({550, 350}));
    // Both ends go through at(), so the drag is 40 scene units whatever the zoom is now: 500 + 40
    // = 540.
    drag(editor.get(), at({550, 350}), at({590, 350}));
    EXPECT_NEAR(node("a")->x(), 540, 1e-9);
    // A tap on empty space keeps the selection with the pen.
    click(editor.get(), at({1200, 900}));
    EXPECT_EQ(editor->selectedId(), u"a"_qs);
}

TEST_F(KnowledgeCanvasEditorTest, TheSelectToolPansOnEmptySpaceClearsTheSelectionAndZoomsAboutThePointer) {
    open(canvasContent({shape("a", {100, 100, 100, 100})}, {}, 1, {1000, 1000}));
    // Scrolled by (1000, 1000), the shape lies outside the widget; the click reaches it all the
    // same, as the event is sent directly.
    click(editor.get(), at({150, 150}));
    ASSERT_TRUE(editor->selectedId());
    click(editor.get(), {900, 500});
    EXPECT_FALSE(editor->selectedId());

    drag(editor.get(), {900, 500}, {950, 560});
    // The plane follows the pointer, so the stored offset shrinks by the drag: 1000 - 50 = 950 and
    // 1000 - 60 = 940.
    EXPECT_EQ(editor->camera().storedOffset(), QPointF(950, 940));
    EXPECT_EQ(scene()->offset(), QPointF(950, 940));

    const QPointF pointer(300, 200);
    const QPointF under = editor->scenePoint(pointer);
    // One notch up with Control is one zoom step about the pointer, so the scene point under it
    // must be the same before and after.
    wheel(editor.get(), pointer, {0, 120}, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(editor->camera().scale(), 1.2);
    EXPECT_NEAR(editor->scenePoint(pointer).x(), under.x(), 1e-9);
    EXPECT_NEAR(editor->scenePoint(pointer).y(), under.y(), 1e-9);
    wheel(editor.get(), pointer, {0, -120}, Qt::ShiftModifier);
    EXPECT_NEAR(editor->scenePoint(pointer).y(), under.y(), 1e-9);
    EXPECT_GT(editor->scenePoint(pointer).x(), under.x());
}

TEST_F(KnowledgeCanvasEditorTest, WheelStepsStoreTheCameraOnceTheyPauseForThreeHundredMilliseconds) {
    using namespace std::chrono_literals;
    ManualClock clock;
    // Set before the editor opens, so that its wait runs on this clock and the test decides when
    // time passes.
    AnimationClock::set(&clock);
    open(canvasContent({shape("a", {100, 100, 100, 100})}, {}, 1, {500, 500}));
    wheel(editor.get(), {300, 200}, {0, 120}, Qt::ControlModifier);
    clock.advance(299ms);
    // The second step starts the wait anew: 598 ms after the first nothing is stored, and the last
    // millisecond completes 300 ms since the second. The one report carries both the zoom and the
    // pan.
    wheel(editor.get(), {300, 200}, {0, -120});
    clock.advance(299ms);
    EXPECT_TRUE(reports.isEmpty());
    clock.advance(1ms);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_DOUBLE_EQ(lastReported()->canvas()->zoom(), 1.2);
    EXPECT_EQ(lastReported()->canvas()->offset(), editor->camera().storedOffset());
    // The editor belongs to the fixture and would outlive the clock, a local of this test. It goes
    // first, while its clock is still in place, and only then is the clock taken out.
    editor.reset();
    AnimationClock::set(nullptr);
}

TEST_F(KnowledgeCanvasEditorTest, TypingEditsTheCardOneStepPerKeyAndKeepsMarksOnTheirCharacters) {
    open(canvasContent({card("t", {100, 100, 400, 140}, "Hello world", {{6, 11, TextMarkType::bold}}),
                        shape("s", {100, 400, 180, 120})}));
    click(editor.get(), at({300, 200}));
    EXPECT_FALSE(editor->editingId());
    // A click on a card that is already selected opens its text field.
    click(editor.get(), at({300, 200}));
    ASSERT_EQ(editor->editingId(), u"t"_qs);
    ASSERT_TRUE(editor->textEditor());
    auto cursor = editor->textEditor()->textCursor();
    cursor.setPosition(0);
    editor->textEditor()->setTextCursor(cursor);
    QTest::keyClicks(editor->textEditor(), "Oh ");
    const auto *block = node("t")->as<BlockNode>()->block()->as<TextBlock>();
    EXPECT_EQ(block->text(), u"Oh Hello world"_qs);
    EXPECT_EQ(block->marks(), (TextMarks{{9, 14, TextMarkType::bold}}));
    // The opening state plus one step for each of the three keys; selecting the card and opening
    // its field are no steps and report nothing.
    EXPECT_EQ(editor->controller()->undoDepth(), 4);
    EXPECT_EQ(reports.size(), 3);
    QTest::keyClick(editor->textEditor(), Qt::Key_Escape);
    EXPECT_FALSE(editor->editingId());
    EXPECT_EQ(editor->selectedId(), u"t"_qs);

    // Undo gives the field back the older text while it is open.
    click(editor.get(), at({150, 450}));
    click(editor.get(), at({150, 450}));
    QTest::keyClicks(editor->textEditor(), "AB");
    EXPECT_EQ(node("s")->as<ShapeNode>()->text(), u"AB"_qs);
    editor->trigger(Action::undo);
    EXPECT_EQ(editor->textEditor()->toPlainText(), u"A"_qs);
}

// Keys beside a bold run of letters equal to the typed or deleted one leave the bold on the
// letters it was given to, on a card as in a page.
TEST_F(KnowledgeCanvasEditorTest, KeysBesideABoldRunOfEqualLettersLeaveItOnItsLetters) {
    open(canvasContent({card("t", {100, 100, 400, 140}, "hello", {{2, 5, TextMarkType::bold}}),
                        card("u", {100, 400, 400, 140}, "aab", {{1, 3, TextMarkType::bold}})}));
    // Opens the card under `point`, puts the caret at `position`, runs `keys` and closes the field
    // again. A failed ASSERT leaves just this lambda, not the test.
    const auto typeAt = [&](QPointF point, int position, const std::function<void(QTextEdit *)> &keys) {
        click(editor.get(), at(point));
        click(editor.get(), at(point));
        ASSERT_TRUE(editor->textEditor());
        auto cursor = editor->textEditor()->textCursor();
        cursor.setPosition(position);
        editor->textEditor()->setTextCursor(cursor);
        keys(editor->textEditor());
        QTest::keyClick(editor->textEditor(), Qt::Key_Escape);
    };
    // Bold covers "llo". The old and new text alone do not tell which l is new; the caret does.
    // Typed before the run, it stays plain and the bold moves on to 3..6, where counting it into
    // the run would give 2..6.
    typeAt({300, 200}, 2, [](QTextEdit *field) { QTest::keyClicks(field, "l"); });
    const auto *typed = node("t")->as<BlockNode>()->block()->as<TextBlock>();
    EXPECT_EQ(typed->text(), u"helllo"_qs);
    EXPECT_EQ(typed->marks(), (TextMarks{{3, 6, TextMarkType::bold}}));
    // Bold covers the second a and the b. The plain first a goes, so the whole "ab" left is bold,
    // 0..2; taking the second a for the deleted one would leave only the b bold.
    typeAt({300, 500}, 1, [](QTextEdit *field) { QTest::keyClick(field, Qt::Key_Backspace); });
    const auto *deleted = node("u")->as<BlockNode>()->block()->as<TextBlock>();
    EXPECT_EQ(deleted->text(), u"ab"_qs);
    EXPECT_EQ(deleted->marks(), (TextMarks{{0, 2, TextMarkType::bold}}));
}

TEST_F(KnowledgeCanvasEditorTest, DeleteRemovesTheNodeWithItsEdgesAndAStaleSelectionStillCounts) {
    open(canvasContent({shape("a", {0, 0, 100, 100}), shape("b", {300, 0, 100, 100})},
                       {CanvasEdge("a", "b")}));
    click(editor.get(), at({50, 50}));
    editor->trigger(Action::remove);
    EXPECT_EQ(scene()->nodes().size(), 1);
    EXPECT_TRUE(scene()->edges().isEmpty());
    EXPECT_FALSE(editor->selectedId());

    editor->trigger(Action::rectangle);
    const QString added = scene()->nodes().last()->id();
    click(editor.get(), at(scene()->nodes().last()->center()));
    editor->trigger(Action::undo);
    // Undo took the node away, but the selection still names it. There is nothing to put a handle
    // on, so the handle's rectangle is empty.
    EXPECT_EQ(editor->selectedId(), added);
    EXPECT_TRUE(editor->resizeHandleRect().isEmpty());
    const auto before = reports.size();
    editor->trigger(Action::remove);
    EXPECT_EQ(reports.size(), before + 1);
}

TEST_F(KnowledgeCanvasEditorTest, ContentChangedElsewhereReplacesTheOpenCanvasAndItsHistory) {
    open(canvasContent({shape("a", {0, 0, 100, 100}), shape("b", {300, 0, 100, 100})}));
    editor->trigger(Action::zoomIn);
    editor->trigger(Action::pen);
    click(editor.get(), at({50, 50}));
    editor->trigger(Action::rectangle);
    auto *controller = editor->controller();
    // The canvas's own report coming back changes nothing.
    editor->setContent(reports.last());
    EXPECT_EQ(editor->controller(), controller);
    EXPECT_TRUE(controller->canUndo());

    // A newer stored page arrives in the middle of a drag: it applies at once and the drag goes
    // on by id.
    send(editor.get(), QEvent::MouseButtonPress, at({50, 50}), Qt::LeftButton);
    send(editor.get(), QEvent::MouseMove, at({50, 50}) + QPointF(12, 0), Qt::LeftButton);
    const auto camera = editor->camera();
    editor->setContent(canvasContent({shape("a", {0, 500, 100, 100}), shape("c", {300, 0, 100, 100})}));
    send(editor.get(), QEvent::MouseMove, at({50, 50}) + QPointF(12, 12), Qt::LeftButton);
    send(editor.get(), QEvent::MouseButtonRelease, at({50, 50}) + QPointF(12, 12), Qt::NoButton);
    // Only the pointer's way since the take-over counts: from (12, 0) to (12, 12) is 12 pixels
    // down, 10 units at the zoom of 1.2, so 500 becomes 510. The earlier 12 pixels to the right
    // went with the old page.
    EXPECT_NEAR(node("a")->y(), 510, 1e-9);
    EXPECT_EQ(node("a")->x(), 0);
    EXPECT_FALSE(node("b"));
    // The new text carries zoom 1 and no offset, but the open view keeps its own camera, tool and
    // selection.
    EXPECT_EQ(editor->camera(), camera);
    EXPECT_EQ(editor->tool(), CanvasTool::pen);
    EXPECT_EQ(editor->selectedId(), u"a"_qs);
    // No undo reaches back past the stored page: the drag's end is the only step.
    EXPECT_EQ(editor->controller()->undoDepth(), 2);
    // The stored page is the first of the two states, so one undo reaches it and no further.
    editor->trigger(Action::undo);
    EXPECT_FALSE(editor->controller()->canUndo());
    EXPECT_EQ(node("a")->rect().topLeft(), QPointF(0, 500));
    EXPECT_TRUE(node("c"));
}

TEST_F(KnowledgeCanvasEditorTest, UnreadableContentShowsNothingEditableAndIsNeverOverwritten) {
    // Well-formed JSON whose blocks are a string, so it is the reading of the page that fails, not
    // the parsing.
    const QString unreadable = uR"({"version":1,"blocks":"not a list"})"_qs;
    ASSERT_FALSE(BlockSerializer::deserialize(unreadable));
    open(unreadable);
    EXPECT_TRUE(editor->isUnreadable());
    EXPECT_FALSE(editor->toolbar()->isVisible());
    // On a readable page these would lead to reports; here a report would overwrite text the
    // editor could not read.
    drag(editor.get(), {100, 100}, {300, 300});
    wheel(editor.get(), {300, 300}, {0, 120}, Qt::ControlModifier);
    editor->trigger(Action::rectangle);
    EXPECT_TRUE(reports.isEmpty());

    // By a take-over too; readable content later brings the canvas back.
    open(canvasContent({shape("a", {0, 0, 100, 100})}));
    editor->setContent(unreadable);
    EXPECT_TRUE(editor->isUnreadable());
    editor->trigger(Action::resetView);
    EXPECT_TRUE(reports.isEmpty());
    editor->setContent(canvasContent({shape("z", {0, 0, 100, 100})}));
    ASSERT_FALSE(editor->isUnreadable());
    EXPECT_TRUE(node("z"));
}

TEST_F(KnowledgeCanvasEditorTest, StoredGeometryIsRewrittenOnlyByTheUser) {
    open(canvasContent({shape("neg", {200, 200, -80, 50}), shape("b", {0, 0, 100, 100})}, {}, 1, {0, 0}));
    // The negative node takes no click: the press falls on empty space and pans.
    drag(editor.get(), at({160, 220}), at({160, 220}) + QPointF(-30, -30));
    // (160, 220) would be inside the node if its width were turned round to cover 120 to 200.
    EXPECT_FALSE(editor->selectedId());
    ASSERT_FALSE(reports.isEmpty());
    const auto stored = lastReported()->canvas()->nodes();
    // The pan stored the camera and with it the nodes; a node turned round on the way would come
    // back with x 120 and width 80.
    EXPECT_EQ(stored[0]->width(), -80);
    EXPECT_EQ(stored[0]->x(), 200);
}

TEST(KnowledgeCanvasEditorScaleTest, AtAnInterfaceScaleTheViewportIsLogicalAndDragsDivideByBoth) {
    UiScope scope;
    scope.setScale(1.25);
    scope.setAttribute(Qt::WA_DontShowOnScreen);
    // 84 logical pixels are the upright toolbar's: 16 on either side of its 52.
    scope.resize(1250 + 105, 750);
    QStringList reports;
    auto *editor = new KnowledgeCanvasEditor(canvasContent({shape("a", {100, 100, 100, 100})}, {}, 2, {0, 0}),
                                             [&](const QString &text) { reports.append(text); });
    scope.setContent(editor);
    scope.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->viewportSize(), QSizeF(1000, 600));
    // The toolbar stands upright: the logical width is 1000.
    EXPECT_TRUE(editor->toolbar()->isVertical());
    // Zoom and scale both apply: 100 × 2 × 1.25 = 250. The toolbar's 84 logical pixels add 105 on
    // the left, none at the top.
    EXPECT_EQ(editor->widgetPoint({100, 100}), QPointF(105 + 250, 250));
    drag(editor, {105 + 300, 300}, {105 + 350, 300});
    // 50 widget pixels are 40 logical pixels, 20 scene units at zoom 2.
    EXPECT_EQ(editor->sceneIndex().entry("a")->rect.topLeft(), QPointF(120, 100));
    editor->trigger(Action::textCard);
    // Centred at (250, 150), the card would hide the node; two steps of 32 logical pixels, 16 units
    // each at zoom 2, leave it seen.
    EXPECT_EQ(editor->controller()->scene()->nodes().last()->rect(), QRectF(50 + 32, 80 + 32, 400, 140));
}

// In the window's look, whose text fields have a padding and a focus frame: the text typed into a
// shape or a card shows as it is typed, where it is drawn once the field closes.
TEST(KnowledgeCanvasEditorScopeTest, TextTypedIntoAShapeOrACardShowsAsItIsTyped) {
    UiScope scope;
    scope.setScale(1.0);
    scope.setAttribute(Qt::WA_DontShowOnScreen);
    scope.resize(1000, 600);
    auto *editor = new KnowledgeCanvasEditor(
        canvasContent({shape("s", {200, 100, 180, 120}), card("c", {200, 300, 400, 140})}),
        [](const QString &) {});
    scope.setContent(editor);
    scope.show();
    QCoreApplication::processEvents();
    // Dark pixels inside the node, its frame left out: the letters.
    const auto letters = [&](const QString &id) {
        const QRectF node = editor->sceneIndex().entry(id)->rect;
        const QRect inside =
            QRectF(editor->widgetPoint(node.topLeft()), editor->widgetPoint(node.bottomRight()))
                .adjusted(6, 6, -6, -6)
                .toRect();
        // grab() renders the child widgets too, so while the field is open this sees what the
        // field draws, and after it closes what the canvas draws itself.
        const QImage image = editor->grab(inside).toImage();
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 110 ? 1 : 0;
        return dark;
    };
    for (const QString &id : {u"s"_qs, u"c"_qs}) {
        SCOPED_TRACE(id.toStdString());
        const QPointF middle = editor->widgetPoint(editor->sceneIndex().entry(id)->rect.center());
        QMouseEvent press(QEvent::MouseButtonPress, middle, editor->mapToGlobal(middle), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editor, &press);
        QMouseEvent twice(QEvent::MouseButtonDblClick, middle, editor->mapToGlobal(middle), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editor, &twice);
        ASSERT_EQ(editor->editingId(), id);
        QTest::keyClicks(editor->textEditor(), "Plan WW");
        QCoreApplication::processEvents();
        const int typed = letters(id);
        EXPECT_GT(typed, 40) << "the letters typed are not seen";
        QTest::keyClick(editor->textEditor(), Qt::Key_Escape);
        ASSERT_FALSE(editor->editingId());
        EXPECT_GT(letters(id), 40);
    }
}

// The keyboard path on the plane ----------------------------------------------------------------

namespace {

// Adds the keyboard to the fixture above: the window is really shown and active, and the plane
// holds the focus before the first key.
class KnowledgeCanvasKeysTest : public KnowledgeCanvasEditorTest {
protected:
    // Opens with the plane holding the keyboard, as after a click on empty space.
    void openFocused(const QString &content, QSize size = {1000, 600}) {
        open(content, size, true);
        editor->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get(), test_support::kHangGuardMs));
        editor->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(editor->hasFocus());
    }
    // Sends the key to whichever widget holds the focus at that moment, be it the plane, an open
    // text field or the toolbar, so a test also proves that the focus went where it should. Some
    // widget must hold it.
    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(k), modifiers);
    }
};

} // namespace

// A text card added from the toolbar takes the caret as it appears: the words typed at once are
// its text, stored with it.
TEST_F(KnowledgeCanvasKeysTest, ATextCardAddedFromTheToolbarTakesTheWordsTypedAtOnce) {
    openFocused(canvasContent({}));
    editor->trigger(Action::textCard);
    ASSERT_EQ(scene()->nodes().size(), 1);
    QTest::keyClicks(QApplication::focusWidget(), "Idea");
    const auto *block = scene()->nodes().first()->as<BlockNode>()->block()->as<TextBlock>();
    EXPECT_EQ(block->text(), u"Idea"_qs);
    ASSERT_TRUE(lastReported());
    EXPECT_EQ(lastReported()->canvas()->nodes().first()->as<BlockNode>()->block()->as<TextBlock>()->text(),
              u"Idea"_qs);
}

TEST_F(KnowledgeCanvasKeysTest, ArrowsMoveAndAltArrowsResizeTheSelectionOneUndoStepPerPress) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        QRectF expected;
    };
    // An arrow moves by 10 units and with Shift by 1; with Alt the same amounts change the width
    // or height while the top left corner stays.
    const Case cases[] = {
        {Qt::Key_Right, Qt::NoModifier, {110, 100, 180, 120}},
        {Qt::Key_Left, Qt::NoModifier, {90, 100, 180, 120}},
        {Qt::Key_Up, Qt::NoModifier, {100, 90, 180, 120}},
        {Qt::Key_Down, Qt::ShiftModifier, {100, 101, 180, 120}},
        {Qt::Key_Left, Qt::ShiftModifier, {99, 100, 180, 120}},
        {Qt::Key_Right, Qt::AltModifier, {100, 100, 190, 120}},
        {Qt::Key_Up, Qt::AltModifier, {100, 100, 180, 110}},
        {Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier, {100, 100, 180, 121}},
        {Qt::Key_Left, Qt::AltModifier | Qt::ShiftModifier, {100, 100, 179, 120}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers.toInt()).toString().toStdString());
        reports.clear();
        openFocused(canvasContent({shape("a", {100, 100, 180, 120}, 2), shape("b", {400, 100, 50, 50}, 1)}));
        // The added and undone rectangle leaves a step that could be redone. The key's own step
        // must replace it, or the redo below would bring back the rectangle instead of the move.
        editor->trigger(Action::rectangle);
        editor->trigger(Action::undo);
        reports.clear();
        key(Qt::Key_Tab);
        // "a" is in front already, z 2 over 1, so the key needs no raise and makes one step and
        // one report.
        ASSERT_EQ(editor->selectedId(), u"a"_qs);
        const int depth = editor->controller()->undoDepth();
        key(c.key, c.modifiers);
        EXPECT_EQ(node("a")->rect(), c.expected);
        EXPECT_EQ(editor->controller()->undoDepth(), depth + 1);
        EXPECT_EQ(reports.size(), 1);
        EXPECT_EQ(lastReported()->canvas()->nodes()[0]->rect(), c.expected);
        key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(node("a")->rect(), QRectF(100, 100, 180, 120));
        key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(node("a")->rect(), c.expected);
        key(Qt::Key_Z, Qt::ControlModifier);
        key(Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(node("a")->rect(), c.expected);
    }
}

TEST_F(KnowledgeCanvasKeysTest, KeyMovesLiftTheNodeAndResizingStopsAtFortyEightWithoutAnEmptyStep) {
    openFocused(canvasContent({shape("low", {100, 100, 50, 50}, 1), shape("high", {120, 120, 100, 100}, 5)}));
    key(Qt::Key_Tab);
    ASSERT_EQ(editor->selectedId(), u"low"_qs);
    key(Qt::Key_Right);
    EXPECT_EQ(node("low")->z(), 6) << "moved like a drag: to the front";
    key(Qt::Key_Right);
    EXPECT_EQ(node("low")->z(), 6) << "already in front: no restacking";
    key(Qt::Key_Left, Qt::AltModifier);
    // Two moves brought x to 120. The width of 50 less 10 would be 40 and is held at 48; the
    // height is left alone.
    EXPECT_EQ(node("low")->rect(), QRectF(120, 100, 48, 50));
    const int depth = editor->controller()->undoDepth();
    const auto reported = reports.size();
    // Already at the limit, the key changes nothing and so adds neither a step nor a report.
    key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(node("low")->rect(), QRectF(120, 100, 48, 50));
    EXPECT_EQ(editor->controller()->undoDepth(), depth);
    EXPECT_EQ(reports.size(), reported);
}

// A card left above the plane (stored so by an older version) is reached by Tab and comes back onto
// the plane with the first arrow.
TEST_F(KnowledgeCanvasKeysTest, AnArrowBringsACardLeftOffThePlaneBackOntoIt) {
    openFocused(
        canvasContent({card("lost", {100, -725, 400, 140}, "Beta"), shape("s", {100, 300, 100, 100})}));
    key(Qt::Key_Tab);
    ASSERT_EQ(editor->selectedId(), u"lost"_qs);
    key(Qt::Key_Down);
    // One press gives -715, still above the plane, so the card is held at y = 0 at once.
    EXPECT_EQ(node("lost")->rect(), QRectF(100, 0, 400, 140));
    const int depth = editor->controller()->undoDepth();
    key(Qt::Key_Up);
    EXPECT_EQ(node("lost")->rect(), QRectF(100, 0, 400, 140));
    EXPECT_EQ(editor->controller()->undoDepth(), depth) << "a move held at the edge is no step";
}

TEST_F(KnowledgeCanvasKeysTest, TabWalksTheNodesInReadingOrderBringsThemIntoViewAndThenLeaves) {
    // Listed out of order; the third lies below the viewport.
    openFocused(canvasContent({shape("second", {400, 50, 100, 100}), shape("third", {50, 1500, 100, 100}),
                               shape("first", {50, 50, 100, 100}), card("fourth", {300, 1500, 400, 140})}));
    QStringList walked;
    for (int i = 0; i < 4; ++i) {
        key(Qt::Key_Tab);
        walked.append(editor->selectedId().value_or(QString()));
        // The node's place on screen after the Tab: the third and fourth start at y = 1500, far
        // below a view 600 high, so the view has to move for them.
        const QRectF shown(at(node(walked.last())->rect().topLeft()),
                           at(node(walked.last())->rect().bottomRight()));
        EXPECT_TRUE(QRectF(editor->rect()).contains(shown)) << walked.last().toStdString();
    }
    // Rows by y first and then by x within a row, whatever the order in the page.
    EXPECT_EQ(walked, (QStringList{"first", "second", "third", "fourth"}));
    ASSERT_FALSE(reports.isEmpty()) << "the view moved and was stored";
    EXPECT_EQ(lastReported()->canvas()->offset(), editor->camera().storedOffset());

    // Past the last node the focus moves on to the toolbar; back from it lands on the last node.
    key(Qt::Key_Tab);
    EXPECT_TRUE(editor->toolbar()->hasFocus());
    // The selection stays while the focus is on the toolbar, so the way back finds "fourth"
    // selected and only the next Backtab steps to "third".
    EXPECT_EQ(editor->selectedId(), u"fourth"_qs);
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(editor->hasFocus());
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(editor->selectedId(), u"third"_qs);

    // Tabbing into the plane without a selection picks the first node.
    key(Qt::Key_Escape);
    EXPECT_FALSE(editor->selectedId());
    editor->toolbar()->setFocus();
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(editor->hasFocus());
    EXPECT_EQ(editor->selectedId(), u"fourth"_qs) << "tabbing back in lands on the last";
}

TEST_F(KnowledgeCanvasKeysTest, EnterAndF2EditTextNodesEscapeClosesThenDeselectsAndDeleteRemoves) {
    openFocused(
        canvasContent({card("t", {0, 0, 400, 140}, "Hi"), shape("s", {0, 200, 180, 120}),
                       InkNode::create({{0, 0}, {10, 10}},
                                       {.id = "i", .x = 0, .y = 400, .width = 10, .height = 10, .z = 1})}));
    // The second round starts from what the first left: "Hi" loses the i and becomes "H", and then
    // "H" becomes empty.
    for (const int k : {int(Qt::Key_Return), int(Qt::Key_F2)}) {
        key(Qt::Key_Tab);
        ASSERT_EQ(editor->selectedId(), u"t"_qs);
        key(k);
        ASSERT_EQ(editor->editingId(), u"t"_qs);
        ASSERT_TRUE(editor->textEditor()->hasFocus());
        // The live field takes the keys: arrows and Delete edit text, not the node.
        key(Qt::Key_Left);
        // The caret opened at the end, so after Left it stands before the last character, which
        // Delete takes.
        key(Qt::Key_Delete);
        key(Qt::Key_Escape);
        EXPECT_FALSE(editor->editingId());
        EXPECT_EQ(node("t")->rect(), QRectF(0, 0, 400, 140));
        EXPECT_EQ(node("t")->as<BlockNode>()->block()->as<TextBlock>()->text(),
                  k == Qt::Key_F2 ? QString() : u"H"_qs);
        EXPECT_TRUE(editor->hasFocus()) << "the plane has the keyboard again";
        EXPECT_EQ(editor->selectedId(), u"t"_qs);
        key(Qt::Key_Escape);
        EXPECT_FALSE(editor->selectedId());
    }
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    ASSERT_EQ(editor->selectedId(), u"s"_qs);
    key(Qt::Key_Enter);
    EXPECT_EQ(editor->editingId(), u"s"_qs);
    key(Qt::Key_Escape);
    key(Qt::Key_Tab);
    ASSERT_EQ(editor->selectedId(), u"i"_qs);
    key(Qt::Key_Return);
    EXPECT_FALSE(editor->editingId()) << "ink has no text";

    key(Qt::Key_Backspace);
    EXPECT_FALSE(node("i"));
    // With the selected node gone the walk starts over, so Tab picks "t" again.
    key(Qt::Key_Tab);
    key(Qt::Key_Delete);
    EXPECT_FALSE(node("t"));
    EXPECT_EQ(scene()->nodes().size(), 1);

    // With nothing to close, Escape is left to whatever holds the canvas.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent by hand because the event itself is needed: it starts out accepted, so it reads as not
    // accepted only when the editor ignored it.
    QApplication::sendEvent(editor.get(), &escape);
    EXPECT_FALSE(escape.isAccepted());
}

TEST_F(KnowledgeCanvasKeysTest, ZoomKeysZoomAboutTheCentreAndResetTheView) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        double zoom;
    };
    const Case cases[] = {{Qt::Key_Equal, Qt::ControlModifier, 1.2},
                          {Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, 1.2},
                          {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, 1.2},
                          {Qt::Key_Minus, Qt::ControlModifier, 1 / 1.2},
                          {Qt::Key_0, Qt::ControlModifier, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        reports.clear();
        openFocused(canvasContent({shape("a", {0, 0, 100, 100})}, {}, 2, {40, 40}));
        // The camera counts in viewport pixels, without the toolbar's part of the widget, so the
        // middle is taken from the viewport's size.
        const QPointF middle(editor->viewportSize().width() / 2, editor->viewportSize().height() / 2);
        const QPointF centre = editor->camera().toScene(middle);
        key(c.key, c.modifiers);
        // Factors apply to the opening zoom of 2, giving 2.4 or 1.67; Ctrl+0 goes to 1 itself.
        EXPECT_NEAR(editor->camera().scale(), c.zoom * (c.key == Qt::Key_0 ? 1 : 2), 1e-9);
        if (c.key != Qt::Key_0) {
            EXPECT_NEAR((editor->camera().toScene(middle) - centre).manhattanLength(), 0, 1e-9);
        }
        // A key stores the camera at once, without the pause the wheel waits for.
        ASSERT_EQ(reports.size(), 1);
        EXPECT_EQ(lastReported()->canvas()->zoom(), editor->camera().storedZoom());
    }
}

TEST_F(KnowledgeCanvasKeysTest, TheSelectionWearsAFocusRingOnlyWhileTheKeyboardIsUsed) {
    openFocused(canvasContent({shape("a", {100, 100, 180, 120}), shape("b", {500, 100, 180, 120})}));
    // Four pixels left of the node's left edge, at a height within the node: just outside it,
    // where the ring is drawn.
    const QPoint ringPoint = at({100, 200}).toPoint() - QPoint(4, 0);
    const auto ringShown = [&] {
        const QImage image = editor->grab().toImage();
        // Anywhere in the ring's 2-pixel line, a blue that the grid and the node do not use.
        for (int dx = -2; dx <= 2; ++dx) {
            const QColor c = image.pixelColor(ringPoint + QPoint(dx, 0));
            if (c.blue() > c.red() + 60) return true;
        }
        return false;
    };
    EXPECT_FALSE(ringShown());
    key(Qt::Key_Tab);
    EXPECT_TRUE(editor->showsKeyboardFocus());
    EXPECT_TRUE(ringShown());
    click(editor.get(), at({550, 150}));
    EXPECT_EQ(editor->selectedId(), u"b"_qs);
    EXPECT_FALSE(editor->showsKeyboardFocus());
    // Looks at "a" only: the ring has left it. That "b" has none either rests on
    // showsKeyboardFocus().
    EXPECT_FALSE(ringShown());
    key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(editor->selectedId(), u"a"_qs);
    EXPECT_TRUE(ringShown());
    click(editor.get(), at({550, 150}));
    key(Qt::Key_Down);
    EXPECT_TRUE(editor->showsKeyboardFocus());
    editor->toolbar()->setFocus();
    EXPECT_FALSE(editor->showsKeyboardFocus());
}

// The window's Alt with an arrow (a tab's back and forward) leaves the selected card's resizing to
// the canvas, and works as soon as nothing is selected.
TEST_F(KnowledgeCanvasKeysTest, AltArrowsResizeTheSelectionOverTheWindowsOwnKeys) {
    openFocused(canvasContent({shape("a", {100, 100, 180, 120}, 2)}));
    int windowKeys = 0;
    // The editor is its own window here. Qt first offers a key that matches a shortcut to the
    // focus widget, and the shortcut fires only if that widget does not claim the key; the canvas
    // claims it while a node is selected.
    auto *back = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), editor->window());
    QObject::connect(back, &QShortcut::activated, back, [&windowKeys] { ++windowKeys; });
    key(Qt::Key_Tab);
    ASSERT_EQ(editor->selectedId(), u"a"_qs);
    key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(node("a")->rect(), QRectF(100, 100, 170, 120));
    EXPECT_EQ(windowKeys, 0);
    key(Qt::Key_Escape);
    ASSERT_FALSE(editor->selectedId());
    key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(windowKeys, 1);
    // The shortcut belongs to the window, which lives on in the fixture, while its handler refers
    // to a local of this test.
    delete back;
}
