/*
 * Turns canvas geometry into QPainter calls for connectors, the dot grid, shape outlines and ink.
 * Pure functions work out border points, dash pieces, arrow heads, grid spacing and outlines, and
 * the paint functions pass the results to the painter. An edge goes from two node rectangles to
 * two border points, then to a line, optional heads and an optional label, drawn in that order so
 * that later parts cover earlier ones. Nothing is stored between calls, but the connector and ink
 * functions leave their pen and brush set on the caller's painter.
 */
#include "features/knowledge_base/presentation/canvas/canvas_painters.h"

#include "app/theme/app_typography.h"
#include "app/theme/fade_level.h"
#include "features/knowledge_base/domain/canvas/canvas_edge.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace CanvasPainters {

namespace {

constexpr double kLabelFontSize = 12;
constexpr QRgb kLabelPlate = 0xCC000000;

QColor argb(qint64 value) {
    return QColor::fromRgba(static_cast<QRgb>(value));
}

// Uses the pen the caller has set. Dashes are separate lines rather than a pen style, so their
// lengths stay in painter units whatever the pen width.
void drawSegment(QPainter &painter, QPointF from, QPointF to, bool dashed) {
    if (!dashed) {
        painter.drawLine(from, to);
        return;
    }
    const auto pieces = dashPieces(from, to);
    painter.drawLines(pieces.constData(), static_cast<int>(pieces.size()));
}

void drawLabel(QPainter &painter, const QString &label, QPointF centre) {
    QFont font(AppTypography::kTextFamily);
    font.setPixelSize(kLabelFontSize);
    const QFontMetricsF metrics(font);
    const QSizeF text(metrics.horizontalAdvance(label), metrics.height());
    // The plate is the text size plus 5 on the left and right and 2 above and below, centred on
    // the point; the text is then drawn at that same (5, 2) offset.
    const QRectF plate(centre.x() - (text.width() + 10) / 2, centre.y() - (text.height() + 4) / 2,
                       text.width() + 10, text.height() + 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(kLabelPlate));
    painter.drawRoundedRect(plate, 4, 4);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(plate.topLeft() + QPointF(5, 2), text),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, label);
}

} // namespace

// Scales the vector from the centre until it meets the nearer pair of sides. For a 100 by 40
// rectangle centred on (0, 0) and a target of (200, 40), 200 * 20 is at least 40 * 50, so a
// vertical side is hit: t = 50 / 200 and the result is (50, 10).
QPointF borderPoint(const QRectF &rect, QPointF towards) {
    const QPointF c = rect.center();
    const QPointF d = towards - c;
    // Without a direction both divisors below would be zero.
    if (d.x() == 0 && d.y() == 0) return c;
    const double hw = std::abs(rect.width()) / 2;
    const double hh = std::abs(rect.height()) / 2;
    const double t =
        std::abs(d.x()) * hh >= std::abs(d.y()) * hw ? hw / std::abs(d.x()) : hh / std::abs(d.y());
    return c + d * t;
}

QList<QLineF> dashPieces(QPointF from, QPointF to) {
    const double length = QLineF(from, to).length();
    QList<QLineF> pieces;
    // Written as a negation so that a NaN length also gives no pieces; a zero length would make
    // the division below invalid.
    if (!(length > 0)) return pieces;
    const QPointF unit = (to - from) / length;
    pieces.reserve(static_cast<qsizetype>(length / kDashPeriod) + 1);
    // A length of 30 gives 0 to 7, 12 to 19 and 24 to 30, the last piece cut from 31 by the min.
    for (double k = 0; k < length; k += kDashPeriod)
        pieces.append(QLineF(from + unit * k, from + unit * std::min(k + kDash, length)));
    return pieces;
}

// Both barbs lie kArrowLength back from the tip, turned kArrowSpread radians to either side of the
// line's direction. If the points coincide, atan2 gives 0 and the head points right.
QPolygonF arrowHead(QPointF from, QPointF tip) {
    const double theta = std::atan2(tip.y() - from.y(), tip.x() - from.x());
    return QPolygonF(
        {tip, tip - kArrowLength * QPointF(std::cos(theta - kArrowSpread), std::sin(theta - kArrowSpread)),
         tip - kArrowLength * QPointF(std::cos(theta + kArrowSpread), std::sin(theta + kArrowSpread))});
}

std::optional<GridGeometry> gridGeometry(const CanvasCamera &camera) {
    const double s = camera.scale();
    const double spacing = kGridStep * s;
    // A scale of 0.25 gives exactly 8 and still has a grid; anything smaller, or NaN, has none.
    if (!(spacing >= kMinGridSpacing)) return std::nullopt;
    const auto first = [spacing](double t) {
        double start = std::fmod(t, spacing);
        // fmod keeps the sign of a negative translation; bring it into [0, spacing) first.
        if (start < 0) start += spacing;
        // Moves the start one step back, so the dots begin at or before the viewport edge. With a
        // spacing of 32, a translation of 40 leaves 8 and becomes -24, while -10 becomes 22 and
        // then -10 again; an exact 0 stays.
        if (start > 0) start -= spacing;
        return start;
    };
    const QPointF t = camera.translation();
    return GridGeometry{spacing, QPointF(first(t.x()), first(t.y())), std::clamp(s * 1.2, 0.8, 2.0)};
}

QPainterPath shapePath(ShapeKind kind, QSizeF size) {
    QPainterPath path;
    const QRectF area(QPointF(0, 0), size);
    switch (kind) {
    case ShapeKind::rectangle:
    case ShapeKind::sticky:
        // The inset is half of the 1.8 pen in paintShape, so the stroke stays inside the node's
        // rectangle.
        path.addRoundedRect(area.adjusted(0.9, 0.9, -0.9, -0.9), 8, 8);
        break;
    case ShapeKind::ellipse:
        path.addEllipse(area);
        break;
    case ShapeKind::diamond: {
        const QPointF c = area.center();
        path.moveTo(c.x(), area.top());
        path.lineTo(area.right(), c.y());
        path.lineTo(c.x(), area.bottom());
        path.lineTo(area.left(), c.y());
        path.closeSubpath();
        break;
    }
    }
    return path;
}

void paintEdge(QPainter &painter, const CanvasEdge &edge, const QRectF &from, const QRectF &to,
               const QColor &lineColor) {
    // Each end aims at the other node's centre, so the line lies on the segment between the
    // centres and stops at the borders.
    const QPointF start = borderPoint(from, to.center());
    const QPointF end = borderPoint(to, from.center());
    const QColor color = edge.colorValue() ? argb(*edge.colorValue()) : lineColor;
    painter.setPen(QPen(color, kEdgeWidth, Qt::SolidLine, Qt::RoundCap));
    drawSegment(painter, start, end, edge.dashed());
    if (edge.arrow() != EdgeArrow::none) {
        // The head is a plain fill; keeping the line's pen would widen it by half the pen on each
        // side.
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPolygon(arrowHead(start, end));
        if (edge.arrow() == EdgeArrow::both) painter.drawPolygon(arrowHead(end, start));
    }
    if (!edge.label().isEmpty()) drawLabel(painter, edge.label(), (start + end) / 2);
}

void paintEdges(QPainter &painter, const QList<CanvasEdge> &edges, const QHash<QString, QRectF> &rects,
                const QColor &lineColor) {
    for (const auto &edge : edges) {
        const auto from = rects.constFind(edge.from());
        const auto to = rects.constFind(edge.to());
        if (from == rects.cend() || to == rects.cend()) continue;
        paintEdge(painter, edge, *from, *to, lineColor);
    }
}

void paintConnectionPreview(QPainter &painter, QPointF from, QPointF to, const QColor &lineColor) {
    painter.setPen(QPen(faded(lineColor, FadeLevel::medium), kEdgeWidth, Qt::SolidLine, Qt::RoundCap));
    drawSegment(painter, from, to, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(lineColor);
    painter.drawPolygon(arrowHead(from, to));
}

void paintGrid(QPainter &painter, const CanvasCamera &camera, const QRectF &area, const QColor &color) {
    const auto grid = gridGeometry(camera);
    if (!grid) return;
    // One tile holds one dot; the brush repeats it, so the cost does not grow with the dot count.
    const double dpr = painter.device()->devicePixelRatioF() * painter.transform().m11();
    // The tile needs whole device pixels, so its size is rounded up and the brush transform below
    // scales it back to the exact spacing. With a spacing of 33.3 at ratio 1 the tile is 34
    // pixels, scaled by 33.3 / 34, and the rounding does not add up across the view.
    const int tile = std::max(1, static_cast<int>(std::ceil(grid->spacing * dpr)));
    QPixmap pixmap(tile, tile);
    pixmap.fill(Qt::transparent);
    {
        // The enclosing block ends this painter before the pixmap is handed to the brush.
        QPainter tilePainter(&pixmap);
        tilePainter.setRenderHint(QPainter::Antialiasing);
        tilePainter.setPen(Qt::NoPen);
        tilePainter.setBrush(color);
        // The radius is in tile pixels here; the brush scale brings it back to grid->radius.
        const double r = grid->radius * tile / grid->spacing;
        // A dot at the tile's corner, split over the four corners so the tiles join it again.
        for (const QPointF corner : {QPointF(0, 0), QPointF(tile, 0), QPointF(0, tile), QPointF(tile, tile)})
            tilePainter.drawEllipse(corner, r, r);
    }
    QBrush brush(pixmap);
    QTransform transform;
    // Puts a tile corner, where the dots are, on the first grid point.
    transform.translate(grid->first.x(), grid->first.y());
    transform.scale(grid->spacing / tile, grid->spacing / tile);
    brush.setTransform(transform);
    painter.fillRect(area, brush);
}

void paintShape(QPainter &painter, ShapeKind kind, QSizeF size, const QColor &stroke, const QColor &fill) {
    const QPainterPath path = shapePath(kind, size);
    if (fill.alpha() != 0) painter.fillPath(path, fill);
    painter.strokePath(path, QPen(stroke, 1.8));
}

void paintInk(QPainter &painter, const QList<QPointF> &points, double width, const QColor &color) {
    if (points.isEmpty()) return;
    // A polyline needs two points, so a single tap is drawn as a dot as wide as the stroke.
    if (points.size() == 1) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(points.first(), width / 2, width / 2);
        return;
    }
    painter.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(points.constData(), static_cast<int>(points.size()));
}

void paintLiveInk(QPainter &painter, const QList<QPointF> &points, const QColor &color) {
    // Unlike paintInk, a stroke with a single point shows nothing while it is being drawn.
    if (points.size() < 2) return;
    painter.setPen(QPen(color, kLiveInkWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(points.constData(), static_cast<int>(points.size()));
}

} // namespace CanvasPainters
