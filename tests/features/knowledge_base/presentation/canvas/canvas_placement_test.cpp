#include "features/knowledge_base/presentation/canvas/canvas_placement.h"

#include <gtest/gtest.h>

namespace {

// A view of 1000 × 600 scene units; the new node is a 180 × 120 shape unless a case says else.
const QRectF kShown(0, 0, 1000, 600);
const QPointF kMiddle(410, 240);

TEST(CanvasPlacementTest, ANewNodeGoesToTheMiddleUnlessItWouldHideANodeThere) {
    struct Case {
        const char *name;
        QSizeF size;
        QList<QRectF> nodes;
        QPointF expected;
    };
    const Case cases[] = {
        {"an empty view", {180, 120}, {}, kMiddle},
        {"the last shape stands in the middle",
         {180, 120},
         {{kMiddle, QSizeF(180, 120)}},
         kMiddle + QPointF(32, 32)},
        {"two stand there already",
         {180, 120},
         {{kMiddle, QSizeF(180, 120)}, {kMiddle + QPointF(32, 32), QSizeF(180, 120)}},
         kMiddle + QPointF(64, 64)},
        {"a card beneath stays seen around the shape", {180, 120}, {{300, 230, 400, 140}}, kMiddle},
        {"a card would hide the shape beneath it", {400, 140}, {{kMiddle, QSizeF(180, 120)}}, {332, 262}},
        {"a node elsewhere in view is no obstacle", {180, 120}, {{0, 0, 180, 120}}, kMiddle},
        {"larger than the view", {2000, 1000}, {{400, 200, 100, 100}}, {-500, -200}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CanvasPlacement::topLeftFor(c.size, kShown, c.nodes, 32), c.expected);
    }
}

TEST(CanvasPlacementTest, StepsStayInTheShownPartOfThePlane) {
    // Zoomed in and scrolled: the view shows 250 × 200 units from (4000, 3000); steps are 8 units.
    const QRectF shown(4000, 3000, 250, 200);
    QList<QRectF> nodes;
    for (int i = 0; i < 6; ++i) {
        const QPointF at = CanvasPlacement::topLeftFor({180, 120}, shown, nodes, 8);
        EXPECT_TRUE(shown.contains(QRectF(at, QSizeF(180, 120)))) << i;
        nodes.append(QRectF(at, QSizeF(180, 120)));
    }
    EXPECT_EQ(nodes[0].topLeft(), QPointF(4035, 3040));
    EXPECT_EQ(nodes[4].topLeft() - nodes[0].topLeft(), QPointF(32, 32));
    // Past the last place in view the next one falls back to the middle.
    EXPECT_EQ(nodes[5].topLeft(), nodes[0].topLeft());
}

} // namespace
