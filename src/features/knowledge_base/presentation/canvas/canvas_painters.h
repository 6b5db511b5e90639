#pragma once

#include "features/knowledge_base/domain/canvas/canvas_enums.h"
#include "features/knowledge_base/presentation/canvas/canvas_camera.h"

#include <QColor>
#include <QHash>
#include <QLineF>
#include <QList>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>

#include <optional>

class CanvasEdge;
class QPainter;

// What the canvas draws with: the connectors, the dot grid, shapes and ink. The geometry is kept
// apart from the drawing so it can be checked without pixels.
namespace CanvasPainters {

inline constexpr double kDash = 7;
inline constexpr double kDashPeriod = 12;
inline constexpr double kArrowLength = 11;
inline constexpr double kArrowSpread = 0.5;
inline constexpr double kEdgeWidth = 1.6;
inline constexpr double kGridStep = 32;
inline constexpr double kMinGridSpacing = 8;
inline constexpr double kLiveInkWidth = 3;

// Where the ray from the rectangle's centre towards `towards` leaves it; the centre itself when
// the two coincide.
QPointF borderPoint(const QRectF &rect, QPointF towards);
// The pieces of a dashed segment: 7 long every 12, the last cut at the end; none for a zero length.
QList<QLineF> dashPieces(QPointF from, QPointF to);
// The head at `tip` of a line coming from `from`.
QPolygonF arrowHead(QPointF from, QPointF tip);

// The dots of the grid in viewport pixels: the first column and row (at or before 0) and the
// step between dots, or none when the dots would be closer than 8 pixels.
struct GridGeometry {
    double spacing = 0;
    QPointF first;
    double radius = 0;
};
std::optional<GridGeometry> gridGeometry(const CanvasCamera &camera);

// The outline of a shape over (0, 0) to `size`.
QPainterPath shapePath(ShapeKind kind, QSizeF size);

// Draws the edges whose two ends are in `rects` (id → node rectangle); the others are skipped.
void paintEdges(QPainter &painter, const QList<CanvasEdge> &edges, const QHash<QString, QRectF> &rects,
                const QColor &lineColor);
void paintEdge(QPainter &painter, const CanvasEdge &edge, const QRectF &from, const QRectF &to,
               const QColor &lineColor);
// The connection being dragged: dashed in the faded line colour, with a full-colour head.
void paintConnectionPreview(QPainter &painter, QPointF from, QPointF to, const QColor &lineColor);
// Dots over `area` (viewport pixels), as one tiled brush.
void paintGrid(QPainter &painter, const CanvasCamera &camera, const QRectF &area, const QColor &color);
void paintShape(QPainter &painter, ShapeKind kind, QSizeF size, const QColor &stroke, const QColor &fill);
void paintInk(QPainter &painter, const QList<QPointF> &points, double width, const QColor &color);
void paintLiveInk(QPainter &painter, const QList<QPointF> &points, const QColor &color);

} // namespace CanvasPainters
