/*
 * Checks the arithmetic between scene and viewport coordinates, and the limits on zoom, panning
 * and node placement. A camera holds a scale and a translation in viewport pixels, and the stored
 * offset is that translation with its sign turned. The expected limits follow from a plane 20000
 * units wide and high.
 */
#include "features/knowledge_base/presentation/canvas/canvas_camera.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

void expectNear(QPointF actual, QPointF expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
}

} // namespace

TEST(CanvasCameraTest, AStoredCameraMapsTheSceneAsZoomTimesPointMinusOffset) {
    const auto camera = CanvasCamera::fromStored(2, {100, 50});
    expectNear(camera.toViewport({0, 0}), {-100, -50});
    // Worked through: 2 * 100 - 100 = 100 and 2 * 50 - 50 = 50, so this point maps to itself.
    expectNear(camera.toViewport({100, 50}), {100, 50});
    expectNear(camera.toScene({100, 50}), {100, 50});
    EXPECT_EQ(camera.storedZoom(), 2);
    EXPECT_EQ(camera.storedOffset(), QPointF(100, 50));
    // A distance is only divided by the scale; the offset plays no part.
    expectNear(camera.sceneDelta({10, -4}), {5, -2});
}

TEST(CanvasCameraTest, StoredZoomsOutsideTheBoundsAreHeldToThem) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Zero and negative zooms rise to 0.2, which also keeps the scale usable as a divisor. NaN
    // fails every ordered comparison, so holding it to the bounds can't settle it, and it has a
    // result of its own, 1.
    const struct {
        double stored;
        double shown;
    } cases[] = {{0.01, 0.2}, {-3, 0.2}, {0, 0.2}, {9, 4.0}, {inf, 4.0}, {nan, 1.0}, {1.5, 1.5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_DOUBLE_EQ(CanvasCamera::fromStored(c.stored, {}).scale(), c.shown);
    }
    EXPECT_EQ(CanvasCamera::fromStored(1, {nan, 7}).storedOffset(), QPointF(0, 7));
}

TEST(CanvasCameraTest, ZoomKeepsThePointUnderTheAnchorAndStaysInBounds) {
    const struct {
        double scale;
        double factor;
        double expected;
    } cases[] = {{3.5, 1.2, 4.0}, {0.22, 1 / 1.2, 0.2}, {1, 1.2, 1.2}, {1, 1 / 1.2, 1 / 1.2}, {4, 1.2, 4}};
    const QPointF anchor(500, 300);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scale);
        const CanvasCamera camera(c.scale, {-37, 12});
        // Taken before the zoom, then mapped with the new camera. At 3.5 * 1.2 = 4.2 the scale is
        // held at 4, so the translation has to follow the scale reached, not the factor asked for,
        // or the point would drift.
        const QPointF under = camera.toScene(anchor);
        const auto zoomed = camera.zoomedAbout(c.factor, anchor);
        EXPECT_NEAR(zoomed.scale(), c.expected, 1e-12);
        expectNear(zoomed.toViewport(under), anchor);
    }
}

TEST(CanvasCameraTest, PanningKeepsThePlaneUnderTheViewportButMayComeBackFromOutside) {
    const QSizeF viewport(1000, 600);
    // Inside: held at the plane's top-left edge and its far edge.
    EXPECT_EQ(CanvasCamera(1, {-10, -10}).pannedBy({50, 30}, viewport).translation(), QPointF(0, 0));
    // The far limit is the viewport width less the plane: 1000 - 20000 = -19000, and the drag
    // asked for -19090.
    EXPECT_EQ(CanvasCamera(1, {-18990, 0}).pannedBy({-100, 0}, viewport).translation(), QPointF(-19000, 0));
    EXPECT_EQ(CanvasCamera(1, {-100, -100}).pannedBy({40, -40}, viewport).translation(), QPointF(-60, -140));
    // A view already past the edge (after a zoom about the centre) may move back but not further out.
    EXPECT_EQ(CanvasCamera(0.2, {300, 0}).pannedBy({20, 0}, viewport).translation(), QPointF(300, 0));
    // 250 is still past the edge at 0; the view moves by the drag alone and doesn't jump to the
    // limit.
    EXPECT_EQ(CanvasCamera(0.2, {300, 0}).pannedBy({-50, 0}, viewport).translation(), QPointF(250, 0));
}

TEST(CanvasCameraTest, NodesAreHeldOnThePlaneAndSizedNoFurtherThanItsFarEdges) {
    // Each coordinate is held between 0 and 20000 less the size, such as 20000 - 400 = 19600. For
    // a node larger than the plane that upper limit is negative, and 0 wins.
    const struct {
        const char *name;
        QPointF wanted;
        QSizeF size;
        QPointF kept;
    } places[] = {
        {"inside", {500, 664}, {400, 140}, {500, 664}},
        {"above the origin", {20, -725}, {400, 140}, {20, 0}},
        {"left of the origin", {-300, 40}, {400, 140}, {0, 40}},
        {"past the far corner", {19900, 19950}, {400, 140}, {19600, 19860}},
        {"larger than the plane", {-5, 10}, {30000, 140}, {0, 10}},
        {"a point", {-3, 20001}, {0, 0}, {0, 20000}},
    };
    for (const auto &c : places) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CanvasCamera::keptOnPlane(c.wanted, c.size), c.kept);
    }
    EXPECT_EQ(CanvasCamera::sizeOnPlane({19800, 100}, {300, 60}, 48), QSizeF(200, 60));
    // Only 10 units are left below 19990, so the minimum of 48 wins over the far edge.
    EXPECT_EQ(CanvasCamera::sizeOnPlane({100, 19990}, {300, 60}, 48), QSizeF(300, 48));
    EXPECT_EQ(CanvasCamera::sizeOnPlane({100, 100}, {20, 500}, 48), QSizeF(48, 500));
}
