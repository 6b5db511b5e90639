#include "features/knowledge_base/presentation/graph/graph_painter.h"

#include "app/theme/app_typography.h"
#include "app/theme/fade_level.h"

#include <QPainter>
#include <QTextOption>

namespace {

// Below this many device pixels a label is not legible; it is left out of the frame.
constexpr double kMinLabelPixels = 2.5;

// Labels are set at twice their size and drawn at half, so 10.5 and 9.5 stay exact.
constexpr double kLabelOversample = 2;

QFont labelFont(bool parent) {
    TextStyle style;
    style.size = parent ? 10.5 : 9.5;
    style.weight = parent ? 600 : 400;
    return style.font(kLabelOversample);
}

} // namespace

void GraphPainter::reset(int nodeCount) {
    m_labels = QList<std::optional<QStaticText>>(nodeCount);
}

QStaticText &GraphPainter::labelOf(const GraphNode &node, int index) {
    if (index >= m_labels.size()) m_labels.resize(index + 1);
    std::optional<QStaticText> &label = m_labels[index];
    if (!label) {
        label.emplace(node.label);
        label->setTextWidth(kLabelWidth * kLabelOversample);
        QTextOption option(Qt::AlignHCenter);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        label->setTextOption(option);
        label->setTextFormat(Qt::PlainText);
        label->setPerformanceHint(QStaticText::AggressiveCaching);
        ++m_layouts;
    }
    return *label;
}

void GraphPainter::paint(QPainter &painter, const KnowledgeGraph &graph, const Colors &colors,
                         double deviceScale, const QRectF &visibleWorld) {
    const QRectF plane(0, 0, 5000, 5000);
    painter.fillRect(plane.intersected(visibleWorld.adjusted(-1, -1, 1, 1)), colors.background);
    m_grid.paint(painter, colors.gridLine, deviceScale, visibleWorld);
    painter.setRenderHint(QPainter::Antialiasing);

    // Edges, batched by colour: the source is always a parent, so they share one colour.
    QList<QLineF> lines;
    lines.reserve(graph.edges.size());
    for (const GraphEdge &edge : graph.edges) {
        const QLineF line(graph.nodes[edge.source].position, graph.nodes[edge.target].position);
        if (!visibleWorld.intersects(QRectF(line.p1(), line.p2()).normalized().adjusted(-2, -2, 2, 2)))
            continue;
        lines << line;
    }
    if (!lines.isEmpty()) {
        painter.setPen(QPen(faded(QColor::fromRgba(GraphNode::kParentColor), FadeLevel::medium), 1.8));
        painter.drawLines(lines);
    }

    const bool labels = 9.5 * deviceScale >= kMinLabelPixels;
    const QColor gold = QColor::fromRgba(kGold);
    const QRectF cull = visibleWorld.adjusted(-kLabelWidth, -30, kLabelWidth, 30);
    const QTransform base = painter.transform();
    QFont parentFont = labelFont(true);
    QFont otherFont = labelFont(false);
    for (int i = 0; i < graph.nodes.size(); ++i) {
        const GraphNode &node = graph.nodes[i];
        if (!cull.contains(node.position)) continue;
        const double r = node.radius();
        const QColor color = QColor::fromRgba(node.color());
        const QPointF c = node.position;
        painter.setPen(Qt::NoPen);
        if (node.isParent) {
            painter.setBrush(faded(color, FadeLevel::faint));
            painter.drawEllipse(c, r + 10, r + 10);
            painter.setBrush(faded(color, FadeLevel::wash));
            painter.drawEllipse(c, r + 4, r + 4);
        }
        if (node.item.isFavorite()) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(faded(gold, FadeLevel::half), 2));
            painter.drawEllipse(c, r + 6, r + 6);
            painter.setPen(Qt::NoPen);
            painter.setBrush(faded(gold, FadeLevel::faint));
            painter.drawEllipse(c, r + 10, r + 10);
        }
        painter.setBrush(color);
        painter.drawEllipse(c, r, r);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(withAlpha(Qt::white, node.isParent ? 0.35 : 0.18), node.isParent ? 1.5 : 0.8));
        painter.drawEllipse(c, r, r);
        if (!labels || node.label.isEmpty()) continue;
        QStaticText &label = labelOf(node, i);
        painter.setFont(node.isParent ? parentFont : otherFont);
        painter.setPen(node.isParent ? colors.parentLabel : QColor::fromRgba(kLabelColor));
        painter.setTransform(QTransform(base)
                                 .translate(c.x() - kLabelWidth / 2, c.y() + r + 4)
                                 .scale(1 / kLabelOversample, 1 / kLabelOversample));
        painter.drawStaticText(QPointF(0, 0), label);
        painter.setTransform(base);
    }
}
