#pragma once

#include "features/knowledge_base/domain/entities/knowledge_item.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <cstdint>

// One page of the graph, in world units of the 5000 x 5000 plane; velocity in units per step.
struct GraphNode {
    static constexpr double kParentRadius = 14;
    static constexpr double kRadius = 9;
    static constexpr std::uint32_t kParentColor = 0xFF7C5CFF;
    static constexpr std::uint32_t kColor = 0xFF64D2FF;

    KnowledgeItem item;
    // The title when the node was built: a renamed page keeps it until the next build.
    QString label;
    bool isParent = false;
    QPointF position;
    QPointF velocity;

    double radius() const { return isParent ? kParentRadius : kRadius; }
    std::uint32_t color() const { return isParent ? kParentColor : kColor; }
};

// From the parent page's node to the child page's node, as indices into the node list.
struct GraphEdge {
    int source = 0;
    int target = 0;

    bool operator==(const GraphEdge &) const = default;
};

struct KnowledgeGraph {
    static constexpr QPointF kCentre{2500, 2500};

    QList<GraphNode> nodes;
    QList<GraphEdge> edges;
};
