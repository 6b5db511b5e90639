#pragma once

#include "features/knowledge_base/presentation/graph/graph_node.h"
#include "features/knowledge_base/presentation/graph/grid_background.h"

#include <QColor>
#include <QList>
#include <QStaticText>

class QPainter;

// Paints the graph's plane: background, dot grid, edges, then each node with its glow, its
// favourite ring, its dot and its label. Labels are laid out once per node and reused until the
// graph is rebuilt.
class GraphPainter {
public:
    struct Colors {
        QColor background;
        QColor gridLine;
        // Parent labels: white on the dark looks, the primary text colour on the light one.
        QColor parentLabel;
        bool operator==(const Colors &) const = default;
    };
    static constexpr QRgb kGold = 0xFFFFD700;
    static constexpr QRgb kLabelColor = 0xFF6E6E73;
    static constexpr double kLabelWidth = 90;

    // A new graph: the labels are laid out again on the next paint.
    void reset(int nodeCount);
    // `painter` maps world units; `visibleWorld` is the part of the plane on screen and
    // `deviceScale` the device pixels per world unit.
    void paint(QPainter &painter, const KnowledgeGraph &graph, const Colors &colors, double deviceScale,
               const QRectF &visibleWorld);

    int labelLayouts() const { return m_layouts; }
    const GridBackground &grid() const { return m_grid; }

private:
    QStaticText &labelOf(const GraphNode &node, int index);

    GridBackground m_grid;
    QList<std::optional<QStaticText>> m_labels;
    int m_layouts = 0;
};
