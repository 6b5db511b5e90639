#pragma once

#include "features/knowledge_base/domain/canvas/canvas_edge.h"
#include "features/knowledge_base/domain/canvas/canvas_node.h"

#include <QList>

class CanvasScene;
using ScenePtr = std::shared_ptr<const CanvasScene>;

// The canvas content of a page. A scene point p shows at viewport point zoom · p − offset.
class CanvasScene {
public:
    struct Changes {
        std::optional<QList<NodePtr>> nodes;
        std::optional<QList<CanvasEdge>> edges;
        std::optional<double> zoom;
        std::optional<QPointF> offset;
    };

    CanvasScene(QList<NodePtr> nodes, QList<CanvasEdge> edges, double zoom, QPointF offset);
    static ScenePtr create(QList<NodePtr> nodes, QList<CanvasEdge> edges, double zoom = 1.0,
                           QPointF offset = {});
    // No nodes, no edges, zoom 1, offset (0, 0): the scene of a canvas page that has none stored.
    static ScenePtr defaultScene();

    const QList<NodePtr> &nodes() const { return m_nodes; }
    const QList<CanvasEdge> &edges() const { return m_edges; }
    double zoom() const { return m_zoom; }
    const QPointF &offset() const { return m_offset; }
    // An empty scene is not stored, and with it its camera.
    bool isEmpty() const { return m_nodes.isEmpty() && m_edges.isEmpty(); }

    ScenePtr copyWith(const Changes &changes) const;

private:
    QList<NodePtr> m_nodes;
    QList<CanvasEdge> m_edges;
    double m_zoom;
    QPointF m_offset;
};
