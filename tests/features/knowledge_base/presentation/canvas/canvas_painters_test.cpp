/*
 * Checks the canvas drawing helpers in two ways. Geometry such as edge ends, dashes, arrow heads
 * and the grid is compared as numbers, without painting. Shapes, ink and edges are painted on a
 * transparent image, where the alpha of chosen pixels tells whether anything was drawn there.
 */
#include "features/knowledge_base/presentation/canvas/canvas_painters.h"

#include "features/knowledge_base/domain/canvas/canvas_edge.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

void expectNear(QPointF actual, QPointF expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
}

// A QImage made from a size starts with undefined pixels. Filling it with transparent gives alpha
// 0 wherever nothing is painted, which the pixel checks rely on.
QImage canvasImage(int w = 200, int h = 120) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

TEST(CanvasPaintersTest, BorderPointsLeaveTheRectangleTowardsTheOtherCentre) {
    // The centre is (50, 25). Towards (300, 25) the direction is (250, 0), cut by 50/250 to end at
    // (100, 25). A target at the centre gives no direction to scale.
    const QRectF box(0, 0, 100, 50);
    const struct {
        QPointF towards;
        QPointF expected;
    } cases[] = {
        {{300, 25}, {100, 25}},                        // side by side: the middle of the facing side
        {{-300, 25}, {0, 25}},  {{50, 200}, {50, 50}}, // below: the middle of the bottom
        {{150, 75}, {100, 50}}, // the corner diagonal goes through a vertical side (ties included)
        {{50, 25}, {50, 25}},   // the same centre: the centre
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.towards.x());
        expectNear(CanvasPainters::borderPoint(box, c.towards), c.expected);
    }
}

TEST(CanvasPaintersTest, DashesFallEveryTwelveAndTheLastIsCutAtTheEnd) {
    const auto pieces = CanvasPainters::dashPieces({10, 5}, {40, 5});
    ASSERT_EQ(pieces.size(), 3);
    // Each dash is 7 long with a gap of 5. The line is 30 long, so the third dash would run from
    // 24 to 31 and is cut at 30.
    const double expected[][2] = {{0, 7}, {12, 19}, {24, 30}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(pieces[i].p1().x() - 10, expected[i][0], 1e-9);
        EXPECT_NEAR(pieces[i].p2().x() - 10, expected[i][1], 1e-9);
    }
    // A line without length has no direction and gives no dashes.
    EXPECT_TRUE(CanvasPainters::dashPieces({3, 3}, {3, 3}).isEmpty());
    // 24 long: the third dash would start at the end, so there are two.
    EXPECT_EQ(CanvasPainters::dashPieces({0, 0}, {0, 24}).size(), 2);
}

TEST(CanvasPaintersTest, ArrowHeadsOpenHalfARadianEitherSideBackFromTheTip) {
    const auto head = CanvasPainters::arrowHead({0, 0}, {100, 0});
    ASSERT_EQ(head.size(), 3);
    expectNear(head[0], {100, 0});
    // The tip comes first, then two ends 11 away from it. This one lies at about (90.35, 5.27),
    // the last at the same x with y negated, so the order of the points matters too.
    expectNear(head[1], {100 - 11 * std::cos(-0.5), -11 * std::sin(-0.5)});
    expectNear(head[2], {100 - 11 * std::cos(0.5), -11 * std::sin(0.5)});
}

TEST(CanvasPaintersTest, TheGridScalesWithTheZoomAndStartsAtOrBeforeTheEdge) {
    // Spacing is 32 times the zoom, and the expected radii match 1.2 times the zoom held between
    // 0.8 and 2. For a translation of -40 the remainder is 24, and one spacing back gives -8; -64
    // leaves no remainder, so the first dot stays at 0.
    const struct {
        double zoom;
        QPointF translation;
        std::optional<double> spacing;
        double radius;
        QPointF first;
    } cases[] = {
        {0.24, {}, std::nullopt, 0, {}},
        {1, {}, 32, 1.2, {0, 0}},
        {4, {}, 128, 2.0, {0, 0}},
        {0.5, {}, 16, 0.8, {0, 0}},
        // A negative translation is brought into [0, spacing) before stepping back one spacing.
        {1, {-40, -64}, 32, 1.2, {-8, 0}},
        {1, {10, 70}, 32, 1.2, {-22, -26}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.zoom);
        const auto grid = CanvasPainters::gridGeometry(CanvasCamera(c.zoom, c.translation));
        // Once both sides agree on whether there is a grid, a grid that exists also means an
        // expected spacing to read.
        ASSERT_EQ(grid.has_value(), c.spacing.has_value());
        if (!grid) continue;
        EXPECT_DOUBLE_EQ(grid->spacing, *c.spacing);
        EXPECT_DOUBLE_EQ(grid->radius, c.radius);
        expectNear(grid->first, c.first);
    }
}

TEST(CanvasPaintersTest, ShapesSkipAClearFillAndAOnePointStrokeIsADot) {
    const QColor stroke(Qt::black);
    for (const bool clearFill : {true, false}) {
        QImage image = canvasImage();
        QPainter painter(&image);
        CanvasPainters::paintShape(painter, ShapeKind::ellipse, {200, 120}, stroke,
                                   clearFill ? QColor(255, 0, 0, 0) : QColor(Qt::red));
        painter.end();
        EXPECT_EQ(qAlpha(image.pixel(100, 60)), clearFill ? 0 : 255);
        // The leftmost point of the ellipse, where the stroke shows whether or not the fill is
        // clear.
        EXPECT_GT(qAlpha(image.pixel(0, 60)), 0);
    }
    QImage dot = canvasImage();
    QPainter painter(&dot);
    // A single point becomes a dot 10 across, so (50, 50) is covered and (57, 50) lies outside its
    // radius of 5. The empty stroke must draw nothing, and live ink with one point leaves no mark
    // either.
    CanvasPainters::paintInk(painter, {{50, 50}}, 10, Qt::blue);
    CanvasPainters::paintInk(painter, {}, 10, Qt::blue);
    CanvasPainters::paintLiveInk(painter, {{150, 50}}, Qt::blue);
    painter.end();
    EXPECT_EQ(dot.pixelColor(50, 50), QColor(Qt::blue));
    EXPECT_EQ(qAlpha(dot.pixel(57, 50)), 0);
    EXPECT_EQ(qAlpha(dot.pixel(150, 50)), 0);
}

TEST(CanvasPaintersTest, AnEdgeWithAMissingEndIsSkippedAndTheOthersAreDrawn) {
    QImage image = canvasImage();
    QPainter painter(&image);
    const QHash<QString, QRectF> rects{{"a", QRectF(0, 40, 40, 40)}, {"b", QRectF(160, 40, 40, 40)}};
    // The edge with the unknown end comes first, so giving up on it instead of skipping it would
    // leave the second one undrawn.
    CanvasPainters::paintEdges(painter,
                               {CanvasEdge("a", "gone"), CanvasEdge("a", "b", {.arrow = EdgeArrow::none})},
                               rects, Qt::black);
    painter.end();
    // Horizontal, from the middle of a's right side to the middle of b's left side.
    EXPECT_GT(qAlpha(image.pixel(100, 60)), 0);
    // Ten pixels above the line the image must still be empty.
    EXPECT_EQ(qAlpha(image.pixel(100, 50)), 0);
}
