/*
 * Turns a page list into nodes and edges, carrying positions over from the previous graph by page
 * id. All nodes are placed and indexed before the first edge is made, because a child may come
 * before its parent in the list. A page is marked as a parent when some listed page names its id.
 */
#include "features/knowledge_base/presentation/graph/knowledge_graph_builder.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <utility>

namespace {

constexpr double kGoldenAngle = 2.399963229728653;
constexpr double kSpiralStep = 8;

QPointF spiralPosition(int index) {
    const double angle = index * kGoldenAngle;
    // The square root keeps the points evenly dense: index 0 is the centre itself, index 4 lies 16
    // units out and index 100 lies 80.
    const double distance = kSpiralStep * std::sqrt(double(index));
    return KnowledgeGraph::kCentre + QPointF(distance * std::cos(angle), distance * std::sin(angle));
}

} // namespace

KnowledgeGraph buildKnowledgeGraph(const QList<KnowledgeItem> &pages, const KnowledgeGraph &previous) {
    QHash<QString, QPointF> kept;
    for (const GraphNode &node : previous.nodes)
        kept.insert(node.item.id(), node.position);

    QSet<QString> parents;
    for (const KnowledgeItem &page : pages) {
        if (page.parentId() && !page.parentId()->isEmpty()) parents.insert(*page.parentId());
    }
    // Two nodes on one point push each other nowhere, so a new node never lands on a kept one.
    QSet<std::pair<qreal, qreal>> keptPositions;
    // Only pages still listed hold their place; the spots of removed pages are free again.
    for (const KnowledgeItem &page : pages) {
        if (auto it = kept.constFind(page.id()); it != kept.constEnd())
            keptPositions.insert({it->x(), it->y()});
    }

    KnowledgeGraph graph;
    graph.nodes.reserve(pages.size());
    QHash<QString, int> indexById;
    int spiral = 0;
    for (const KnowledgeItem &page : pages) {
        GraphNode node{.item = page, .label = page.title(), .isParent = parents.contains(page.id())};
        if (auto it = kept.constFind(page.id()); it != kept.constEnd()) {
            node.position = *it;
        } else {
            // The spiral restarts at 0 in each build and an index always yields the same doubles,
            // so exact comparison finds a kept node that has not moved since it was placed.
            do {
                node.position = spiralPosition(spiral++);
            } while (keptPositions.contains({node.position.x(), node.position.y()}));
        }
        indexById.insert(page.id(), int(graph.nodes.size()));
        graph.nodes.append(std::move(node));
    }
    for (const KnowledgeItem &page : pages) {
        if (!page.parentId() || page.parentId()->isEmpty()) continue;
        const auto parent = indexById.constFind(*page.parentId());
        // A parent outside `pages` has no node, so the child gets no edge.
        if (parent == indexById.constEnd()) continue;
        graph.edges.append({*parent, indexById.value(page.id())});
    }
    return graph;
}
