/*
 * Holds a pen stroke as an immutable canvas node: the points and width are set once in the
 * constructor, and create hands the node out as a shared pointer to const.
 */
#pragma once

#include "features/knowledge_base/domain/canvas/canvas_node.h"

#include <QList>

// A freehand stroke; points are relative to the node's top-left corner, in drawing order.
class InkNode final : public CanvasNode {
public:
    static constexpr CanvasNodeKind kKind = CanvasNodeKind::ink;

    InkNode(QList<QPointF> points, const CanvasNodeGeometry &geometry, double strokeWidth = 3.0)
        : CanvasNode(geometry), m_points(std::move(points)), m_strokeWidth(strokeWidth) {}
    static std::shared_ptr<const InkNode> create(QList<QPointF> points, const CanvasNodeGeometry &geometry,
                                                 double strokeWidth = 3.0) {
        return std::make_shared<const InkNode>(std::move(points), geometry, strokeWidth);
    }

    CanvasNodeKind nodeKind() const override { return kKind; }
    const QList<QPointF> &points() const { return m_points; }
    double strokeWidth() const { return m_strokeWidth; }

    // Takes geometry changes only. Because points are relative to the corner, moving the node
    // needs no change to them: point (5, 5) lies at (105, 45) when the corner is at (100, 40).
    std::shared_ptr<const InkNode> copyWith(const NodeGeometryChanges &changes) const;

private:
    QList<QPointF> m_points;
    double m_strokeWidth;
};
