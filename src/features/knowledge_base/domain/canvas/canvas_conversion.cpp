/*
 * Converts a page between an ordered block list and a canvas of freely placed cards. Entering
 * makes one card per block, reusing the geometry of an earlier card that holds the same block id,
 * and then carries over the other nodes and the edges that still have both ends. Leaving reads the
 * cards back into a list by their position. The block id links the two forms, so it has to survive
 * edits made in either mode.
 */
#include "features/knowledge_base/domain/canvas/canvas_conversion.h"

#include "features/knowledge_base/domain/canvas/block_node.h"
#include "features/knowledge_base/domain/canvas/canvas_scene.h"
#include "features/knowledge_base/domain/document/text_block.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

constexpr double kNewCardWidth = 400;
constexpr double kNewCardHeight = 140;
constexpr double kCardGap = 24;

} // namespace

DocumentPtr enterCanvas(const DocumentPtr &document) {
    if (document->mode() == EditorMode::canvas) return document;
    const ScenePtr scene = document->canvas() ? document->canvas() : CanvasScene::defaultScene();

    QHash<QString, const BlockNode *> nodeOfBlock; // the later of two nodes for one block wins
    for (const auto &node : scene->nodes()) {
        if (const auto *blockNode = node->as<BlockNode>())
            nodeOfBlock.insert(blockNode->block()->id(), blockNode);
    }

    QList<NodePtr> nodes;
    QSet<QString> nodeIds;
    // Where the next new card goes, in a column at x 0. Three new blocks on an empty scene get y
    // 0, 164 and 328, a card height of 140 plus the gap of 24 each time.
    double nextFreeY = 0;
    const BlockList &blocks = document->blocks();
    for (int i = 0; i < blocks.size(); ++i) {
        const BlockPtr &block = blocks[i];
        NodePtr node;
        // `value` gives a null pointer for a block without an earlier card. A found card lends its
        // id and place, but the block comes from the list, which may have been edited since.
        if (const BlockNode *old = nodeOfBlock.value(block->id())) {
            node = BlockNode::create(block, {.id = old->id(),
                                             .x = old->x(),
                                             .y = old->y(),
                                             .width = old->width(),
                                             .height = old->height(),
                                             .z = i,
                                             .colorValue = old->colorValue()});
            // `max` keeps the column from moving back up when an old card lies higher than those
            // already placed.
            nextFreeY = std::max(nextFreeY, old->y() + old->height() + kCardGap);
        } else {
            node = BlockNode::create(
                block, {.x = 0, .y = nextFreeY, .width = kNewCardWidth, .height = kNewCardHeight, .z = i});
            nextFreeY += kNewCardHeight + kCardGap;
        }
        nodeIds.insert(node->id());
        nodes.append(std::move(node));
    }
    // Shapes and ink have no counterpart in the block list, so they are kept as they are. Cards
    // whose block has left the list are not carried over.
    for (const auto &node : scene->nodes()) {
        if (node->as<BlockNode>()) continue;
        nodeIds.insert(node->id());
        nodes.append(node);
    }
    QList<CanvasEdge> edges;
    for (const auto &edge : scene->edges()) {
        // Drops the edges of cards that are gone; reused cards kept their ids, so their edges
        // still match.
        if (nodeIds.contains(edge.from()) && nodeIds.contains(edge.to())) edges.append(edge);
    }
    return document->copyWith(
        {.canvas = scene->copyWith({.nodes = std::move(nodes), .edges = std::move(edges)}),
         .mode = EditorMode::canvas});
}

DocumentPtr exitCanvas(const DocumentPtr &document) {
    if (document->mode() == EditorMode::document) return document;
    QList<const BlockNode *> cards;
    if (document->canvas()) {
        for (const auto &node : document->canvas()->nodes()) {
            if (const auto *card = node->as<BlockNode>()) cards.append(card);
        }
    }
    // Stable, so cards at one spot keep their scene order.
    std::stable_sort(cards.begin(), cards.end(), [](const BlockNode *a, const BlockNode *b) {
        // Height decides first and x only breaks an exact tie: a card at (500, 10) comes before
        // one at (0, 11).
        if (a->y() != b->y()) return a->y() < b->y();
        return a->x() < b->x();
    });
    BlockList blocks;
    for (const auto *card : cards)
        blocks.append(card->block());
    // Also covers a page without a canvas, so the resulting list has at least one block.
    if (blocks.isEmpty()) blocks.append(TextBlock::create(QString()));
    return document->copyWith({.blocks = std::move(blocks), .mode = EditorMode::document});
}
