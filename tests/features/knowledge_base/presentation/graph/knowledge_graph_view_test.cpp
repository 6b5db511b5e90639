/*
 * Tests the graph view through real widget events and its public state, then the painter on its
 * own. Pages go in through setItems, gestures and keys come in as Qt events, and the results are
 * read from the zoom, the translation, the graph and the two lists of ids filled by the callbacks.
 * Points pass between plane and widget through toView and toWorld, so the expected positions
 * follow the current zoom and pan. Time comes from a manual clock and layout frames are mostly
 * stepped by hand with tickFrame, which keeps the results independent of the machine's speed.
 */
#include "features/knowledge_base/presentation/graph/knowledge_graph_view.h"

#include "core/clock/manual_clock.h"
#include "features/knowledge_base/presentation/graph/knowledge_graph_builder.h"
#include "features/knowledge_base/presentation/graph/zoom_controls.h"
#include "features/knowledge_base/presentation/knowledge_page_rig.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/ui_scope.h"

#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace test_support;

namespace {

constexpr double kNear = 1e-6;

// The view alone in an 800 x 600 window, recording what it reports.
class KnowledgeGraphViewTest : public ::testing::Test {
protected:
    // The clock is installed before the view is built, so nothing in the view starts on another
    // time source. Events are processed after show so that the view has its real size before a
    // test reads its geometry.
    void SetUp() override {
        AnimationClock::set(&clock);
        scope.setAttribute(Qt::WA_DontShowOnScreen);
        scope.resize(800, 600);
        view = new KnowledgeGraphView({
            .onOpen = [this](const KnowledgeItem &item) { opened << item.id(); },
            .onToggleFavorite = [this](const KnowledgeItem &item) { toggled << item.id(); },
            .onShowFavorites = {},
            .onShowList = {},
        });
        scope.setContent(view);
        scope.show();
        processPendingEvents();
    }
    // Detaches the clock while the fixture still exists; the global pointer would otherwise
    // outlive the clock member it refers to.
    void TearDown() override { AnimationClock::set(nullptr); }

    // Zoomed in far enough that one pixel is a sixth of a world unit.
    void zoomToMax() { view->zoomBy(100); }
    // Rounds to a whole pixel, an error of up to half a pixel on each axis. At zoom 6 that is
    // about 0.08 world units, which is why the hit tests zoom in first.
    QPoint at(QPointF world) const { return view->toView(world).toPoint(); }
    QPointF nodeAt(int index) const { return view->graph().nodes[index].position; }

    ManualClock clock;
    UiScope scope;
    KnowledgeGraphView *view = nullptr;
    QStringList opened;
    QStringList toggled;
};

} // namespace

TEST_F(KnowledgeGraphViewTest, FitsThePlaneCentreToTheMiddleAndAResizeKeepsTheMiddleWorldPoint) {
    EXPECT_TRUE(view->isFitted());
    EXPECT_DOUBLE_EQ(view->zoom(), 0.8);
    // Zoom 0.8 puts the plane centre at 2500 * 0.8 = 2000, so the translation is the middle of the
    // window minus 2000 on each axis.
    EXPECT_EQ(view->translation(), QPointF(400 - 2000, 300 - 2000));
    EXPECT_EQ(view->toWorld(QPointF(400, 300)), QPointF(2500, 2500));

    // Pans away from the plane centre first; otherwise a resize that simply fitted the view again
    // would also pass.
    view->panBy(QPointF(120, -40));
    const QPointF middle = view->toWorld(QPointF(400, 300));
    scope.resize(1000, 700);
    processPendingEvents();
    EXPECT_LT(QLineF(view->toWorld(QPointF(500, 350)), middle).length(), kNear);
}

TEST_F(KnowledgeGraphViewTest, ZoomStaysWithinItsLimitsAboutTheMiddleAndIgnoresTinyChanges) {
    struct Case {
        const char *name;
        double from;
        double factor;
        double expected;
    };
    // Limits apply to the product: 5 * 1.3 = 6.5 stops at 6, and 0.06 / 1.3 is about 0.046 and
    // stops at 0.05. Going from 1 to 1.00005 is a change of 0.00005, below the threshold of
    // 0.0001, and is dropped.
    const Case cases[] = {
        {"in from 5 stops at 6", 5, 1.3, 6}, {"out near the floor stops at 0.05", 0.06, 1 / 1.3, 0.05},
        {"in at the ceiling", 6, 1.3, 6},    {"a change under 1e-4", 1, 1.00005, 1},
        {"a plain step", 1, 1.3, 1.3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        view->resetView();
        // zoomBy multiplies, so dividing by the current zoom lands on the wanted start: from 0.8
        // to 5 the factor is 6.25.
        view->zoomBy(c.from / view->zoom());
        ASSERT_NEAR(view->zoom(), c.from, kNear);
        const QPointF middle = view->toWorld(QPointF(400, 300));
        const QPointF before = view->translation();
        view->zoomBy(c.factor);
        EXPECT_NEAR(view->zoom(), c.expected, kNear);
        EXPECT_LT(QLineF(view->toWorld(QPointF(400, 300)), middle).length(), 1e-6);
        // When the zoom does not change, the translation must stay as it was, so steps repeated at
        // a limit cannot make the plane creep.
        if (c.expected == c.from) {
            EXPECT_EQ(view->translation(), before);
        }
    }
    // The buttons do the same steps, and recentre fits again.
    view->resetView();
    // The buttons are addressed by position: 0 zooms in, 1 zooms out and 2 recentres.
    QTest::mouseClick(view->zoomControls()->buttons()[0], Qt::LeftButton);
    EXPECT_NEAR(view->zoom(), 0.8 * 1.3, kNear);
    QTest::mouseClick(view->zoomControls()->buttons()[1], Qt::LeftButton);
    QTest::mouseClick(view->zoomControls()->buttons()[1], Qt::LeftButton);
    EXPECT_NEAR(view->zoom(), 0.8 / 1.3, kNear);
    view->panBy(QPointF(300, 300));
    QTest::mouseClick(view->zoomControls()->buttons()[2], Qt::LeftButton);
    EXPECT_DOUBLE_EQ(view->zoom(), 0.8);
    EXPECT_EQ(view->translation(), QPointF(400 - 2000, 300 - 2000));
}

TEST_F(KnowledgeGraphViewTest, AClickOpensWithinEightUnitsAndAHoldOrRightClickFlipsWithinTwelve) {
    view->setItems({knowledgePage("solo")});
    zoomToMax();
    const QPointF centre = nodeAt(0);
    const double r = GraphNode::kRadius;
    struct Case {
        const char *name;
        double distance;
        enum { click, hold, rightClick } gesture;
        QStringList opened;
        QStringList toggled;
    };
    // The distances sit 0.4 inside and 0.6 outside the limits of radius plus 8 and radius plus 12,
    // well beyond the rounding error of a pixel at this zoom.
    const Case cases[] = {
        {"click just inside the slop", r + 7.6, Case::click, {"solo"}, {}},
        {"click past the slop", r + 8.6, Case::click, {}, {}},
        {"hold inside the wider slop", r + 11.6, Case::hold, {}, {"solo"}},
        {"hold past it", r + 12.6, Case::hold, {}, {}},
        {"right click inside", r + 11.6, Case::rightClick, {}, {"solo"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        toggled.clear();
        const QPoint point = at(centre + QPointF(c.distance, 0));
        switch (c.gesture) {
        case Case::click:
            QTest::mouseClick(view, Qt::LeftButton, {}, point);
            break;
        case Case::hold:
            // The press lasts 500 ms on the manual clock, with no real waiting. The release that
            // follows must not count as a click too, so opened has to stay empty.
            QTest::mousePress(view, Qt::LeftButton, {}, point);
            clock.advance(500ms);
            QTest::mouseRelease(view, Qt::LeftButton, {}, point);
            break;
        case Case::rightClick:
            QTest::mouseClick(view, Qt::RightButton, {}, point);
            break;
        }
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(toggled, c.toggled);
    }
}

TEST_F(KnowledgeGraphViewTest, OfOverlappingNodesTheEarlierTakesTheClickAndTheCurrentPageIsReported) {
    view->setItems({knowledgePage("first"), knowledgePage("second")});
    zoomToMax();
    // The midpoint is equally far from both nodes, so distance cannot decide and list order has
    // to.
    const QPointF between = (nodeAt(0) + nodeAt(1)) / 2;
    view->setItems({knowledgePage("first", {.id = {}, .title = "Renamed"}), knowledgePage("second")});
    QTest::mouseClick(view, Qt::LeftButton, {}, at(between));
    EXPECT_EQ(opened, QStringList{"first"});
    EXPECT_EQ(view->graph().nodes[0].label, "Page first") << "a title change does not rebuild";
}

TEST_F(KnowledgeGraphViewTest, ADragPansInsteadOfClickingAndTheWheelPansOrZoomsAboutThePointer) {
    view->setItems({knowledgePage("solo")});
    const QPointF before = view->translation();
    const QPoint start = at(nodeAt(0));
    QTest::mousePress(view, Qt::LeftButton, {}, start);
    for (int step = 1; step <= 5; ++step) {
        // Moves in five steps of (20, 10) up to (100, 50), with the left button reported as held
        // in each move event.
        const QPointF point = start + QPointF(step * 20, step * 10);
        QMouseEvent move(QEvent::MouseMove, point, view->mapToGlobal(point), Qt::NoButton, Qt::LeftButton,
                         {});
        QApplication::sendEvent(view, &move);
    }
    // Longer than the 500 ms that makes a hold elsewhere in these tests, so only the movement can
    // prevent the toggle.
    clock.advance(600ms);
    QTest::mouseRelease(view, Qt::LeftButton, {}, start + QPoint(100, 50));
    // The pan is counted in view pixels and not divided by the zoom: the pointer moved by (100,
    // 50) and so did the translation.
    EXPECT_EQ(view->translation(), before + QPointF(100, 50));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(toggled.isEmpty()) << "a hold that moved is a pan";

    // Leaves the pixel delta empty and sets only the angle delta, as an ordinary mouse wheel does;
    // 120 is one notch in Qt.
    auto wheel = [&](QPoint angle, Qt::KeyboardModifiers modifiers, QPointF position = {300, 200}) {
        QWheelEvent event(position, view->mapToGlobal(position), QPoint(), angle, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &event);
    };
    QPointF t = view->translation();
    wheel(QPoint(0, -120), {});
    EXPECT_EQ(view->translation().x(), t.x());
    EXPECT_LT(view->translation().y(), t.y());
    t = view->translation();
    // Shift turns the same vertical notch into a horizontal pan, leaving y untouched.
    wheel(QPoint(0, -120), Qt::ShiftModifier);
    EXPECT_LT(view->translation().x(), t.x());
    EXPECT_EQ(view->translation().y(), t.y());

    // The pointer is off the middle on purpose: zooming about the middle of the window would shift
    // the world point under (300, 200).
    const QPointF under = view->toWorld(QPointF(300, 200));
    const double zoom = view->zoom();
    wheel(QPoint(0, 240), Qt::ControlModifier);
    EXPECT_GT(view->zoom(), zoom);
    EXPECT_LT(QLineF(view->toWorld(QPointF(300, 200)), under).length(), 1e-6);
}

TEST_F(KnowledgeGraphViewTest, OnlyNewIdsOrFavouriteFlagsRebuildAndReheat) {
    view->setItems({knowledgePage("a"), knowledgePage("b")});
    // The bound keeps a layout that never settles from hanging the test; the assertion after the
    // loop reports it instead.
    for (int i = 0; i < 300 && view->isTicking(); ++i)
        view->tickFrame();
    ASSERT_FALSE(view->isTicking());
    const QPointF kept = nodeAt(0);

    view->setItems({knowledgePage("a", {.id = {}, .title = "New title"}), knowledgePage("b")});
    EXPECT_FALSE(view->isTicking());
    EXPECT_EQ(view->graph().nodes[0].label, "Page a");

    // A favourite flag counts as a change of the graph, unlike a title. The run restarts at full
    // temperature, but a keeps its settled position because the rebuild matches nodes by id.
    view->setItems({knowledgePage("a", {.id = {}, .isFavorite = true}), knowledgePage("b")});
    EXPECT_TRUE(view->isTicking());
    EXPECT_DOUBLE_EQ(view->cooling().temperature(), GraphCooling::kStartTemperature);
    EXPECT_EQ(nodeAt(0), kept);
    EXPECT_TRUE(view->graph().nodes[0].item.isFavorite());
}

TEST_F(KnowledgeGraphViewTest, CoolingStopsTheFrameTickerAndAHiddenViewDoesNoWork) {
    view->setItems({});
    view->tickFrame();
    EXPECT_FALSE(view->isTicking()) << "nothing to lay out";
    view->setItems({knowledgePage("solo")});
    view->tickFrame();
    EXPECT_FALSE(view->isTicking()) << "a lone page is settled at once";

    view->setItems({knowledgePage("a"), knowledgePage("b"), knowledgePage("c")});
    EXPECT_TRUE(view->isTicking());
    // Hiding only suspends an unfinished run, so showing the view again resumes the ticker without
    // new items.
    view->hide();
    EXPECT_FALSE(view->isTicking());
    view->show();
    EXPECT_TRUE(view->isTicking());
}

TEST_F(KnowledgeGraphViewTest, TheKeyboardWalksThePagesOpensFlipsZoomsAndPans) {
    view->setItems({knowledgePage("a"), knowledgePage("b")});
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_EQ(view->focusedNode(), 0);
    // The first Tab focused index 0, so this one moves to b, the page that Return and F then act
    // on.
    QTest::keyClick(view, Qt::Key_Tab);
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_F);
    EXPECT_EQ(opened, QStringList{"b"});
    EXPECT_EQ(toggled, QStringList{"b"});
    const double zoom = view->zoom();
    QTest::keyClick(view, Qt::Key_Plus);
    EXPECT_NEAR(view->zoom(), zoom * 1.3, kNear);
    const QPointF t = view->translation();
    QTest::keyClick(view, Qt::Key_Left);
    // Left looks further left on the plane, so the content shifts right and x grows.
    EXPECT_GT(view->translation().x(), t.x());
    QTest::keyClick(view, Qt::Key_0);
    EXPECT_DOUBLE_EQ(view->zoom(), 0.8);
}

TEST_F(KnowledgeGraphViewTest, LabelsAreLaidOutOncePerNodeAndParentLabelsReadOnEveryLook) {
    view->setItems(
        {knowledgePage("parent"), knowledgePage("child", {.id = {}, .parentId = QString("parent")})});
    (void)view->grab();
    // Two nodes give two layouts on the first grab; the second grab must reuse them, so the count
    // stays at 2.
    EXPECT_EQ(view->painter().labelLayouts(), 2);
    (void)view->grab();
    EXPECT_EQ(view->painter().labelLayouts(), 2);

    struct Case {
        const char *name;
        AppTheme theme;
        QColor parentLabel;
    };
    const AppTheme light = AppThemeBuilder::lightTheme();
    const Case cases[] = {
        {"light", light, light.colors.textPrimary},
        {"dark", AppThemeBuilder::darkTheme(), QColor(Qt::white)},
        {"black", AppThemeBuilder::blackTheme(), QColor(Qt::white)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KnowledgeGraphView::colorsFor(c.theme).parentLabel, c.parentLabel);
    }
}

TEST_F(KnowledgeGraphViewTest, AtAnInterfaceScaleThePlaneGrowsWithItAndClicksStillFindTheirNode) {
    scope.setScale(1.25);
    processPendingEvents();
    view->setItems({knowledgePage("solo")});
    view->resetView();
    // View coordinates remain window pixels at any interface scale, so the middle is still (400,
    // 300).
    EXPECT_LT(QLineF(view->toWorld(QPointF(400, 300)), QPointF(2500, 2500)).length(), kNear);
    // 10 world units at zoom 0.8 and scale 1.25 are 10 pixels.
    EXPECT_NEAR(QLineF(view->toView(QPointF(2500, 2500)), view->toView(QPointF(2510, 2500))).length(), 10,
                kNear);
    QTest::mouseClick(view, Qt::LeftButton, {}, at(nodeAt(0)));
    EXPECT_EQ(opened, QStringList{"solo"});
}

TEST(GraphPainterTest, AfterAZoomLabelsAreSetAgainAFewPerFrameUntilAllAreSharp) {
    QList<KnowledgeItem> pages;
    for (int i = 0; i < 150; ++i)
        pages << knowledgePage(QString("p%1").arg(i));
    KnowledgeGraph graph = buildKnowledgeGraph(pages);
    GraphPainter painter;
    // The painter is told the node count before the first paint.
    painter.reset(int(graph.nodes.size()));
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    const GraphPainter::Colors colors = KnowledgeGraphView::colorsFor(AppThemeBuilder::lightTheme());
    auto paintAt = [&](double zoom) {
        QTransform transform;
        // Places the plane centre (2500, 2500) on the image middle at any zoom. The farthest node
        // is about 98 units out (8 * sqrt(149)), so every node lies inside the image at both zooms
        // used here.
        transform.translate(400 - 2500 * zoom, 300 - 2500 * zoom).scale(zoom, zoom);
        QPainter p(&image);
        p.setTransform(transform);
        painter.paint(p, graph, colors, transform.inverted().mapRect(QRectF(image.rect())));
    };
    paintAt(1);
    EXPECT_FALSE(painter.wantsAnotherFrame()) << "a first paint sets every label";
    EXPECT_EQ(painter.labelLayouts(), 150);
    paintAt(1.1);
    EXPECT_TRUE(painter.wantsAnotherFrame());
    // The paint just done counts as the first frame. The 150 labels then go in batches of 48, 48,
    // 48 and 6, which makes four frames, and the limit of 10 stops a painter that never finishes.
    int frames = 1;
    while (painter.wantsAnotherFrame() && frames < 10) {
        paintAt(1.1);
        ++frames;
    }
    EXPECT_FALSE(painter.wantsAnotherFrame());
    EXPECT_EQ(frames, 4) << "150 labels, 48 a frame";
    // 150 from the first paint plus 150 after the zoom: each label is set again just once.
    EXPECT_EQ(painter.labelLayouts(), 300);
}
