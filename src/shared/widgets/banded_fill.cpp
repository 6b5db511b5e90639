#include "shared/widgets/banded_fill.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace BandedFill {
namespace {

// Below the engine's threshold of 96 spans a call, with room to spare.
constexpr int kMostSpans = 64;

// Whether only an axis-aligned scale and shift stand between the painter and its device, so a
// logical y maps to one device row.
bool mapsRows(const QTransform &device) {
    return device.type() <= QTransform::TxScale && device.m22() > 0 && device.m11() != 0;
}

double logicalY(const QTransform &device, double row) {
    return (row - device.dy()) / device.m22();
}

} // namespace

void fillRect(QPainter &painter, const QRectF &rect, const QColor &color) {
    const QTransform device = painter.deviceTransform();
    const bool blended = color.alpha() < 255 || painter.opacity() < 1;
    // Opaque fills and antialiased ones take other paths of the engine.
    if (!blended || painter.testRenderHint(QPainter::Antialiasing) || !mapsRows(device)) {
        painter.fillRect(rect, color);
        return;
    }
    const QRectF r = rect.normalized();
    // The engine rounds the mapped edges to rows; one span a row.
    const int first = qRound(r.top() * device.m22() + device.dy());
    const int last = qRound(r.bottom() * device.m22() + device.dy());
    double top = r.top();
    for (int row = first + kMostSpans; row < last; row += kMostSpans) {
        const double bottom = logicalY(device, row);
        painter.fillRect(QRectF(r.left(), top, r.width(), bottom - top), color);
        top = bottom;
    }
    painter.fillRect(QRectF(r.left(), top, r.width(), r.bottom() - top), color);
}

void drawRoundedRect(QPainter &painter, const QRectF &rect, double xRadius, double yRadius) {
    const QTransform device = painter.deviceTransform();
    if (!mapsRows(device)) {
        painter.drawRoundedRect(rect, xRadius, yRadius);
        return;
    }
    const double pen = painter.pen().style() == Qt::NoPen ? 0 : std::max(1.0, painter.pen().widthF());
    const QRectF r = rect.normalized().adjusted(-pen, -pen, pen, pen);
    const int first = int(std::floor(r.top() * device.m22() + device.dy()));
    const int last = int(std::ceil(r.bottom() * device.m22() + device.dy()));
    // About three spans a straight row (two edges and the inside) and, around each corner, one a
    // pixel of its curve; the pen doubles them.
    const double radius = std::max(xRadius * device.m11(), yRadius * device.m22());
    const double spans = (3.0 * (last - first) + 8 * radius + 8) * (pen > 0 ? 2 : 1);
    const int bands = int(std::ceil(spans / kMostSpans));
    if (bands <= 1) {
        painter.drawRoundedRect(rect, xRadius, yRadius);
        return;
    }
    const int rows = std::max(1, (last - first + bands - 1) / bands);
    // Sideways the bands reach past the shape's partly covered columns.
    const double margin = 2 / std::abs(device.m11());
    for (int row = first; row < last; row += rows) {
        const double top = logicalY(device, row);
        painter.save();
        painter.setClipRect(QRectF(r.left() - margin, top, r.width() + 2 * margin,
                                   logicalY(device, std::min(last, row + rows)) - top),
                            Qt::IntersectClip);
        painter.drawRoundedRect(rect, xRadius, yRadius);
        painter.restore();
    }
}

} // namespace BandedFill
