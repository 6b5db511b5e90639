#include "features/knowledge_base/presentation/graph/graph_painter.h"

#include "app/theme/app_typography.h"
#include "app/theme/fade_level.h"

#include <QPainter>
#include <QTextOption>

#include <cmath>

namespace {

// Below this many device pixels a label is not legible; it is left out of the frame.
constexpr double kMinLabelPixels = 2.5;

// Labels are laid out at the size they appear on screen (so drawing them is a plain copy of
// cached glyphs), once per node and zoom.
QFont labelFont(bool parent, double unit, double dpi) {
    QFont font(AppTypography::kTextFamily);
    font.setPointSizeF((parent ? 10.5 : 9.5) * unit * 72.0 / dpi);
    font.setWeight(parent ? QFont::DemiBold : QFont::Normal);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace

void GraphPainter::reset(int nodeCount) {
    m_labels = QList<std::optional<QStaticText>>(nodeCount);
    m_labelPictures.clear();
    m_labelPictureBytes = 0;
}

QStaticText &GraphPainter::labelOf(const GraphNode &node, int index, double unit, const QFont &font) {
    if (std::abs(unit - m_labelUnit) > 1e-6) {
        m_labels = QList<std::optional<QStaticText>>(m_labels.size());
        m_labelUnit = unit;
    }
    if (index >= m_labels.size()) m_labels.resize(index + 1);
    std::optional<QStaticText> &label = m_labels[index];
    if (!label) {
        label.emplace(node.label);
        label->setTextWidth(kLabelWidth * unit);
        QTextOption option(Qt::AlignHCenter);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        label->setTextOption(option);
        label->setTextFormat(Qt::PlainText);
        label->setPerformanceHint(QStaticText::AggressiveCaching);
        label->prepare(QTransform(), font);
        ++m_layouts;
    }
    return *label;
}

namespace {

// Glow (parents), gold ring (favourites), dot and outline of one node, in world units.
void drawNodeShape(QPainter &painter, QPointF c, double r, const QColor &color, bool parent, bool favorite) {
    const QColor gold = QColor::fromRgba(GraphPainter::kGold);
    painter.setPen(Qt::NoPen);
    if (parent) {
        painter.setBrush(faded(color, FadeLevel::faint));
        painter.drawEllipse(c, r + 10, r + 10);
        painter.setBrush(faded(color, FadeLevel::wash));
        painter.drawEllipse(c, r + 4, r + 4);
    }
    if (favorite) {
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
    painter.setPen(QPen(withAlpha(Qt::white, parent ? 0.35 : 0.18), parent ? 1.5 : 0.8));
    painter.drawEllipse(c, r, r);
}

// Nodes up to this many device pixels across are copied from a picture drawn once per zoom;
// larger ones (a few at high zoom) are drawn as shapes.
constexpr double kSpriteLimit = 512;
constexpr int kFreshLabelsPerFrame = 48;
// The label pictures are dropped beyond this many bytes (a deep zoom panned far).
constexpr qsizetype kLabelPictureBudget = 48 * 1024 * 1024;
// Half the extent of a node's picture in world units: the glow and ring reach r + 10.
constexpr double kSpriteReach = GraphNode::kParentRadius + 10 + 2;

} // namespace

const QPixmap &GraphPainter::labelPicture(int index, const QStaticText &label, const QFont &font,
                                          const QColor &color, double unit, double dpr) {
    if (m_labelPictureBytes > kLabelPictureBudget) {
        m_labelPictures.clear();
        m_labelPictureBytes = 0;
    }
    const QSizeF size = label.size();
    QPixmap picture((size * dpr).toSize() + QSize(2, 2));
    picture.fill(Qt::transparent);
    picture.setDevicePixelRatio(dpr);
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawStaticText(QPointF(0, 0), label);
    painter.end();
    m_labelPictureBytes += qsizetype(picture.width()) * picture.height() * 4;
    return m_labelPictures.insert(index, LabelPicture{picture, unit})->pixmap;
}

const QPixmap &GraphPainter::sprite(bool parent, bool favorite, double unit, double dpr) {
    if (std::abs(unit - m_spriteUnit) > 1e-6 || dpr != m_spriteDpr) {
        m_spriteDpr = dpr;
        for (QPixmap &sprite : m_sprites)
            sprite = QPixmap();
        m_spriteUnit = unit;
    }
    QPixmap &sprite = m_sprites[(parent ? 2 : 0) + (favorite ? 1 : 0)];
    if (sprite.isNull()) {
        const int size = int(std::ceil(2 * kSpriteReach * unit * dpr)) + 2;
        sprite = QPixmap(size, size);
        sprite.fill(Qt::transparent);
        QPainter painter(&sprite);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(size / 2.0, size / 2.0);
        painter.scale(unit * dpr, unit * dpr);
        drawNodeShape(painter, {0, 0}, parent ? GraphNode::kParentRadius : GraphNode::kRadius,
                      QColor::fromRgba(parent ? GraphNode::kParentColor : GraphNode::kColor), parent,
                      favorite);
        painter.end();
        sprite.setDevicePixelRatio(dpr);
        ++m_spriteBuilds;
    }
    return sprite;
}

void GraphPainter::paint(QPainter &painter, const KnowledgeGraph &graph, const Colors &colors,
                         const QRectF &visibleWorld, double devicePixelRatio) {
    const QTransform base = painter.transform();
    const double unit = std::hypot(base.m11(), base.m12());
    const QRectF plane(0, 0, 5000, 5000);
    painter.fillRect(plane.intersected(visibleWorld.adjusted(-1, -1, 1, 1)), colors.background);
    m_grid.paint(painter, colors.gridLine, visibleWorld, devicePixelRatio);
    painter.setRenderHint(QPainter::Antialiasing);

    // Edges, batched: the source is always a parent, so they share one colour.
    QList<QLineF> lines;
    lines.reserve(graph.edges.size());
    for (const GraphEdge &edge : graph.edges) {
        const QLineF line(graph.nodes[edge.source].position, graph.nodes[edge.target].position);
        if (!visibleWorld.intersects(QRectF(line.p1(), line.p2()).normalized().adjusted(-2, -2, 2, 2)))
            continue;
        lines << line;
    }
    if (!lines.isEmpty()) {
        QColor color = faded(QColor::fromRgba(GraphNode::kParentColor), FadeLevel::medium);
        const double deviceWidth = 1.8 * unit * devicePixelRatio;
        QPen pen(color, 1.8);
        if (deviceWidth <= 2) {
            // Thin lines take the one-pixel line drawer, with the alpha carrying the weight a
            // wider line would have: a stroked outline per edge costs a frame on its own.
            color.setAlphaF(float(std::min(1.0, color.alphaF() * deviceWidth)));
            pen = QPen(color, 1);
            pen.setCosmetic(true);
        }
        painter.setPen(pen);
        painter.drawLines(lines);
    }

    const bool sprites = 2 * kSpriteReach * unit * devicePixelRatio <= kSpriteLimit;
    const bool labels = 9.5 * unit * devicePixelRatio >= kMinLabelPixels;
    // After a zoom, labels are set again at most this many per frame; the others are copied
    // from their picture of the last zoom, stretched, until their turn comes.
    int freshLabels = kFreshLabelsPerFrame;
    m_refining = false;
    const QRectF cull = visibleWorld.adjusted(-kLabelWidth, -30, kLabelWidth, 30);
    const double dpi = painter.device()->logicalDpiY();
    if (colors.parentLabel != m_labelPictureColor || devicePixelRatio != m_labelPictureDpr) {
        m_labelPictureDpr = devicePixelRatio;
        m_labelPictures.clear();
        m_labelPictureBytes = 0;
        m_labelPictureColor = colors.parentLabel;
    }
    const QFont parentFont = labelFont(true, unit, dpi);
    const QFont otherFont = labelFont(false, unit, dpi);
    for (int i = 0; i < graph.nodes.size(); ++i) {
        const GraphNode &node = graph.nodes[i];
        if (!cull.contains(node.position)) continue;
        const double r = node.radius();
        const QPointF c = node.position;
        if (sprites) {
            const QPixmap &picture = sprite(node.isParent, node.item.isFavorite(), unit, devicePixelRatio);
            const QPointF at = base.map(c) * devicePixelRatio;
            const double half = picture.width() / 2.0;
            // Whole device pixels: a copy, never a resampling.
            const QPointF corner(std::round(at.x() - half), std::round(at.y() - half));
            painter.setTransform(QTransform());
            painter.drawPixmap(corner / devicePixelRatio, picture);
            painter.setTransform(base);
        } else {
            drawNodeShape(painter, c, r, QColor::fromRgba(node.color()), node.isParent,
                          node.item.isFavorite());
        }
        if (!labels || node.label.isEmpty()) continue;
        const QPointF at = base.map(QPointF(c.x() - kLabelWidth / 2, c.y() + r + 4));
        painter.setTransform(QTransform());
        // A label is set once per zoom and copied from then on: one copy costs far less than
        // drawing its glyphs one by one every frame.
        const auto known = m_labelPictures.constFind(i);
        const bool current = known != m_labelPictures.constEnd() && std::abs(known->unit - unit) < 1e-6;
        if (current) {
            painter.drawPixmap(at, known->pixmap);
        } else if (known != m_labelPictures.constEnd() && freshLabels <= 0) {
            const QSizeF size = known->pixmap.deviceIndependentSize() * (unit / known->unit);
            painter.drawPixmap(QRectF(at, size), known->pixmap, QRectF(known->pixmap.rect()));
            m_refining = true;
        } else {
            if (known != m_labelPictures.constEnd()) --freshLabels;
            const QFont &font = node.isParent ? parentFont : otherFont;
            QStaticText &label = labelOf(node, i, unit, font);
            const QColor color = node.isParent ? colors.parentLabel : QColor::fromRgba(kLabelColor);
            painter.drawPixmap(at, labelPicture(i, label, font, color, unit, devicePixelRatio));
        }
        painter.setTransform(base);
    }
}
