/*
 * Wraps a shared page block in canvas geometry so that a scene can place and stack it; a change
 * yields a new node through `copyWith`.
 */
#pragma once

#include "features/knowledge_base/domain/canvas/canvas_node.h"
#include "features/knowledge_base/domain/document/editor_block.h"

// A page block shown as a card on the canvas.
class BlockNode final : public CanvasNode {
public:
    // `CanvasNode::as` compares this with `nodeKind()` before its static cast, so the two must
    // agree.
    static constexpr CanvasNodeKind kKind = CanvasNodeKind::block;

    BlockNode(BlockPtr block, const CanvasNodeGeometry &geometry)
        : CanvasNode(geometry), m_block(std::move(block)) {}
    static std::shared_ptr<const BlockNode> create(BlockPtr block, const CanvasNodeGeometry &geometry) {
        return std::make_shared<const BlockNode>(std::move(block), geometry);
    }

    CanvasNodeKind nodeKind() const override { return kKind; }
    const BlockPtr &block() const { return m_block; }

    // A null `block` keeps the present one; id and colour carry over.
    std::shared_ptr<const BlockNode> copyWith(const NodeGeometryChanges &changes,
                                              BlockPtr block = nullptr) const;

private:
    BlockPtr m_block;
};
