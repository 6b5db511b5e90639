/*
 * Checks the conversion between a document's block list and its canvas of cards, in both
 * directions. Entering is tried on plain documents and on one that already carries a scene;
 * leaving is tried on hand-built scenes whose cards disagree with the stored blocks. The scene
 * stays attached after an exit, which is how a later entry can restore shapes, edges and geometry.
 */
#include "features/knowledge_base/domain/canvas/canvas_conversion.h"

#include "features/knowledge_base/domain/canvas/block_node.h"
#include "features/knowledge_base/domain/canvas/canvas_scene.h"
#include "features/knowledge_base/domain/canvas/shape_node.h"
#include "features/knowledge_base/domain/document/block_serializer.h"
#include "features/knowledge_base/domain/document/document_builders.h"

#include <gtest/gtest.h>

using namespace doc_test;

namespace {

// The index must be in range and name a block card, because the result of as<BlockNode>() is
// dereferenced unchecked. Keep the document alive while using the reference.
const BlockNode &card(const DocumentPtr &document, int index) {
    return *document->canvas()->nodes().at(index)->as<BlockNode>();
}

TEST(CanvasConversionTest, ConvertingToTheCurrentModeReturnsTheSameDocument) {
    const auto doc = document({para(u"a"_qs)});
    EXPECT_EQ(exitCanvas(doc), doc);
    const auto canvas = enterCanvas(doc);
    EXPECT_EQ(enterCanvas(canvas), canvas);
}

TEST(CanvasConversionTest, FirstEntryStacksTheBlocksInAColumn) {
    const auto doc = document({para(u"a"_qs), para(u"b"_qs), para(u"c"_qs)});
    const auto entered = enterCanvas(doc);
    EXPECT_EQ(entered->mode(), EditorMode::canvas);
    const auto &scene = *entered->canvas();
    ASSERT_EQ(scene.nodes().size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The step of 164 is the card height of 140 plus a gap of 24, so the third card starts at
        // y 328.
        EXPECT_EQ(card(entered, i).rect(), QRectF(0, 164.0 * i, 400, 140));
        EXPECT_EQ(card(entered, i).z(), i);
        EXPECT_FALSE(card(entered, i).colorValue());
    }
    EXPECT_NE(card(entered, 0).id(), card(entered, 1).id());
    EXPECT_EQ(scene.zoom(), 1.0);
    EXPECT_EQ(scene.offset(), QPointF());
    EXPECT_EQ(entered->blocks(), doc->blocks());
}

TEST(CanvasConversionTest, ReentryKeepsGeometryAndPlacesNewBlocks) {
    // Has the same id as the first paragraph of the document below but older text, so the
    // re-entered card must show the document's text.
    const auto a = para(u"a"_qs, u"old"_qs);
    const auto c = para(u"c"_qs);
    // The card ng wraps a block that the document lacks, so re-entry has to drop it together with
    // its edge. The z of 5 on na gives way to block order.
    const auto scene = CanvasScene::create(
        {BlockNode::create(
             a, {.id = u"na"_qs, .x = 0, .y = 0, .width = 400, .height = 140, .z = 5, .colorValue = 7}),
         BlockNode::create(c, {.id = u"nc"_qs, .x = 30, .y = 500, .width = 300, .height = 200}),
         BlockNode::create(para(u"gone"_qs), {.id = u"ng"_qs}),
         ShapeNode::create(ShapeKind::ellipse, {.id = u"s"_qs})},
        {CanvasEdge(u"na"_qs, u"s"_qs), CanvasEdge(u"ng"_qs, u"s"_qs), CanvasEdge(u"nc"_qs, u"na"_qs)}, 2.0,
        {5, 6});
    const auto doc = EditorDocument::create({para(u"a"_qs, u"new"_qs), para(u"b"_qs), c}, {.canvas = scene});
    const auto entered = enterCanvas(doc);
    const auto &nodes = entered->canvas()->nodes();
    ASSERT_EQ(nodes.size(), 4);
    EXPECT_EQ(card(entered, 0).id(), u"na"_qs);
    EXPECT_EQ(card(entered, 0).colorValue(), 7);
    EXPECT_EQ(card(entered, 0).z(), 0);
    EXPECT_EQ(card(entered, 0).block()->as<TextBlock>()->text(), u"new"_qs);
    // The new card sits 24 below the bottom of a's card at y 140, although c's card further down
    // ends at y 700.
    EXPECT_EQ(card(entered, 1).rect(), QRectF(0, 164, 400, 140));
    EXPECT_EQ(card(entered, 1).z(), 1);
    EXPECT_EQ(card(entered, 2).id(), u"nc"_qs);
    EXPECT_EQ(card(entered, 2).rect(), QRectF(30, 500, 300, 200));
    EXPECT_EQ(card(entered, 2).z(), 2);
    EXPECT_EQ(nodes[3]->id(), u"s"_qs);
    const auto &edges = entered->canvas()->edges();
    ASSERT_EQ(edges.size(), 2);
    EXPECT_EQ(edges[0].from(), u"na"_qs);
    EXPECT_EQ(edges[1].from(), u"nc"_qs);
    EXPECT_EQ(entered->canvas()->zoom(), 2.0);
    EXPECT_EQ(entered->canvas()->offset(), QPointF(5, 6));
}

TEST(CanvasConversionTest, ExitSortsCardsByYThenX) {
    // The cards are listed out of reading order. b and c share y 10, so x 0 against 300 decides
    // between them, and the shape yields no block.
    const auto scene = CanvasScene::create({BlockNode::create(para(u"c"_qs), {.x = 300, .y = 10}),
                                            BlockNode::create(para(u"b"_qs), {.x = 0, .y = 10}),
                                            BlockNode::create(para(u"a"_qs), {.x = 0, .y = 0}),
                                            ShapeNode::create(ShapeKind::sticky, {}, u"note"_qs)},
                                           {});
    // z has no card in the scene, so its absence from the result shows that the cards replace the
    // stored blocks.
    const auto doc = EditorDocument::create({para(u"z"_qs)}, {.mode = EditorMode::canvas, .canvas = scene});
    const auto exited = exitCanvas(doc);
    EXPECT_EQ(exited->mode(), EditorMode::document);
    EXPECT_EQ(shape(exited), u"a b c"_qs);
    EXPECT_EQ(exited->canvas(), scene);
}

TEST(CanvasConversionTest, ExitWithOnlyShapesKeepsThemForTheNextEntry) {
    const auto scene = CanvasScene::create({ShapeNode::create(ShapeKind::diamond, {.id = u"s"_qs})}, {});
    const auto doc = EditorDocument::create({para(u"z"_qs)}, {.mode = EditorMode::canvas, .canvas = scene});
    const auto exited = exitCanvas(doc);
    ASSERT_EQ(exited->blocks().size(), 1);
    // With no cards to convert, the exit leaves one empty paragraph instead of an empty block
    // list.
    EXPECT_EQ(exited->blocks()[0]->as<TextBlock>()->text(), QString());
    const auto stored = BlockSerializer::deserialize(BlockSerializer::serialize(*exited));
    ASSERT_TRUE(stored);
    const auto reentered = enterCanvas(*stored);
    ASSERT_EQ(reentered->canvas()->nodes().size(), 2);
    EXPECT_EQ(reentered->canvas()->nodes()[1]->id(), u"s"_qs);
}

} // namespace
