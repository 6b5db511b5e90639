/*
 * Constructs the canvas value types and derives changed copies of them. Each `copyWith` lays the
 * given changes over the present values and passes the result to `create`, so whoever holds the
 * old pointer keeps seeing the old state.
 */
#include "features/knowledge_base/domain/canvas/canvas_scene.h"

#include "features/knowledge_base/domain/canvas/block_node.h"
#include "features/knowledge_base/domain/canvas/ink_node.h"
#include "features/knowledge_base/domain/canvas/shape_node.h"
#include "features/knowledge_base/domain/document/editor_block.h"

// Only an absent or null id is replaced by a new one. Copies pass their present id through
// `geometry()`, so edges that name the node stay attached.
CanvasNode::CanvasNode(const CanvasNodeGeometry &geometry)
    : m_id(geometry.id && !geometry.id->isNull() ? *geometry.id : newBlockId()), m_x(geometry.x),
      m_y(geometry.y), m_width(geometry.width), m_height(geometry.height), m_z(geometry.z),
      m_colorValue(geometry.colorValue) {}

// Works on its own copy of the geometry. A node at (10, 20) changed with x 50 alone ends at (50,
// 20); id and colour have no change field and pass through.
static CanvasNodeGeometry changed(CanvasNodeGeometry geometry, const NodeGeometryChanges &changes) {
    geometry.x = changes.x.value_or(geometry.x);
    geometry.y = changes.y.value_or(geometry.y);
    geometry.width = changes.width.value_or(geometry.width);
    geometry.height = changes.height.value_or(geometry.height);
    geometry.z = changes.z.value_or(geometry.z);
    return geometry;
}

std::shared_ptr<const BlockNode> BlockNode::copyWith(const NodeGeometryChanges &changes,
                                                     BlockPtr block) const {
    // `m_block` is const here and so is copied as a pointer: both cards then share one block.
    return create(block ? std::move(block) : m_block, changed(geometry(), changes));
}

std::shared_ptr<const ShapeNode> ShapeNode::copyWith(const NodeGeometryChanges &changes,
                                                     std::optional<QString> text) const {
    // Absent text keeps the present one, while an empty string that is given clears it.
    return create(m_shape, changed(geometry(), changes), text.value_or(m_text), m_fillColorValue);
}

std::shared_ptr<const InkNode> InkNode::copyWith(const NodeGeometryChanges &changes) const {
    // The points are handed on as they are, not scaled to a changed width or height.
    return create(m_points, changed(geometry(), changes), m_strokeWidth);
}

CanvasEdge::CanvasEdge(QString from, QString to, CanvasEdgeOptions options)
    : m_id(options.id && !options.id->isNull() ? *options.id : newBlockId()), m_from(std::move(from)),
      m_to(std::move(to)), m_fromAnchor(options.fromAnchor), m_toAnchor(options.toAnchor),
      m_label(std::move(options.label)), m_dashed(options.dashed), m_arrow(options.arrow),
      m_colorValue(options.colorValue) {}

CanvasScene::CanvasScene(QList<NodePtr> nodes, QList<CanvasEdge> edges, double zoom, QPointF offset)
    : m_nodes(std::move(nodes)), m_edges(std::move(edges)), m_zoom(zoom), m_offset(offset) {}

ScenePtr CanvasScene::create(QList<NodePtr> nodes, QList<CanvasEdge> edges, double zoom, QPointF offset) {
    return std::make_shared<const CanvasScene>(std::move(nodes), std::move(edges), zoom, offset);
}

ScenePtr CanvasScene::defaultScene() {
    return create({}, {});
}

// A given list replaces the present one whole. Changing the zoom alone leaves the offset: with
// offset 0, going from zoom 1 to 2 moves scene x 100 from viewport x 100 to 200, and holding it at
// 100 takes an offset of 100 in the same call.
ScenePtr CanvasScene::copyWith(const Changes &changes) const {
    return create(changes.nodes.value_or(m_nodes), changes.edges.value_or(m_edges),
                  changes.zoom.value_or(m_zoom), changes.offset.value_or(m_offset));
}
