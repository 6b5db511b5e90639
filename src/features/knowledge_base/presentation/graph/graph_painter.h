#pragma once

#include "features/knowledge_base/presentation/graph/graph_node.h"
#include "features/knowledge_base/presentation/graph/grid_background.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QStaticText>

#include <array>
#include <optional>

class QPainter;

// Paints the graph's plane: background, dot grid, edges, then each node with its glow, its
// favourite ring, its dot and its label. Labels are laid out once per node and zoom, and reused
// until the graph is rebuilt or the zoom changes.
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
    // `painter` maps world units to the device's logical pixels, of which `devicePixelRatio`
    // make one; `visibleWorld` is the part of the plane on screen.
    void paint(QPainter &painter, const KnowledgeGraph &graph, const Colors &colors,
               const QRectF &visibleWorld, double devicePixelRatio = 1);

    int labelLayouts() const { return m_layouts; }
    // Some labels of the last frame were stretched from an older zoom: another frame sharpens them.
    bool wantsAnotherFrame() const { return m_refining; }
    // Node pictures drawn: four per zoom at most.
    int spriteBuilds() const { return m_spriteBuilds; }
    const GridBackground &grid() const { return m_grid; }

private:
    QStaticText &labelOf(const GraphNode &node, int index, double unit, const QFont &font);
    const QPixmap &sprite(bool parent, bool favorite, double unit, double dpr);
    const QPixmap &labelPicture(int index, const QStaticText &label, const QFont &font, const QColor &color,
                                double unit, double dpr);

    GridBackground m_grid;
    QList<std::optional<QStaticText>> m_labels;
    int m_layouts = 0;
    double m_labelUnit = 0;
    struct LabelPicture {
        QPixmap pixmap;
        double unit = 0;
    };
    QHash<int, LabelPicture> m_labelPictures;
    bool m_refining = false;
    qsizetype m_labelPictureBytes = 0;
    QColor m_labelPictureColor;
    double m_labelPictureDpr = 1;
    std::array<QPixmap, 4> m_sprites;
    double m_spriteUnit = 0;
    double m_spriteDpr = 1;
    int m_spriteBuilds = 0;
};
