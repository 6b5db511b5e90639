/*
 * Checks that copying a canvas node overrides just the geometry fields that are passed and carries
 * over identity, colour and payload, and that a scene counts as empty by its nodes and edges
 * alone. One shared geometry feeds a shape, an ink stroke and a block card, so the expected values
 * of all three trace back to the same numbers.
 */
#include "features/knowledge_base/domain/canvas/canvas_scene.h"

#include "features/knowledge_base/domain/canvas/block_node.h"
#include "features/knowledge_base/domain/canvas/ink_node.h"
#include "features/knowledge_base/domain/canvas/shape_node.h"
#include "features/knowledge_base/domain/document/text_block.h"

#include <gtest/gtest.h>

namespace {

TEST(CanvasSceneTest, NodeCopiesKeepIdentityColourAndPayload) {
    const CanvasNodeGeometry geometry{
        .id = u"n"_qs, .x = 1, .y = 2, .width = 30, .height = 40, .z = 3, .colorValue = 0xFF00FF00};
    const auto shape = ShapeNode::create(ShapeKind::diamond, geometry, u"t"_qs, 0xFF0000FF);
    const auto movedShape = shape->copyWith({.x = 10, .z = 9}, u"new"_qs);
    EXPECT_EQ(movedShape->id(), u"n"_qs);
    EXPECT_EQ(movedShape->colorValue(), 0xFF00FF00);
    EXPECT_EQ(movedShape->kind(), ShapeKind::diamond);
    EXPECT_EQ(movedShape->fillColorValue(), 0xFF0000FF);
    EXPECT_EQ(movedShape->text(), u"new"_qs);
    EXPECT_EQ(movedShape->rect(), QRectF(10, 2, 30, 40));
    EXPECT_EQ(movedShape->z(), 9);

    const auto ink = InkNode::create({{0, 0}, {5, 5}}, geometry, 2.5);
    const auto resized = ink->copyWith({.width = 100});
    EXPECT_EQ(resized->points(), ink->points());
    EXPECT_EQ(resized->strokeWidth(), 2.5);
    // Only the width changes, so the centre is x 1 + 100 / 2 = 51 and y 2 + 40 / 2 = 22.
    EXPECT_EQ(resized->center(), QPointF(51, 22));

    const auto block = TextBlock::create(u"x"_qs);
    const auto card = BlockNode::create(block, geometry);
    EXPECT_EQ(card->copyWith({.y = 7})->block(), block);
    // Without a given id each create call makes a fresh one, even for the same block.
    EXPECT_NE(BlockNode::create(block, {})->id(), BlockNode::create(block, {})->id());
}

TEST(CanvasSceneTest, EmptinessCountsNodesAndEdgesOnly) {
    EXPECT_TRUE(CanvasScene::defaultScene()->isEmpty());
    EXPECT_TRUE(CanvasScene::create({}, {}, 3.0, {4, 5})->isEmpty());
    EXPECT_FALSE(CanvasScene::create({}, {CanvasEdge(u"a"_qs, u"b"_qs)})->isEmpty());
    const CanvasEdge edge(u"a"_qs, u"b"_qs);
    EXPECT_EQ(edge.arrow(), EdgeArrow::end);
    EXPECT_EQ(edge.fromAnchor(), EdgeAnchor::automatic);
    EXPECT_FALSE(edge.dashed());
}

} // namespace
