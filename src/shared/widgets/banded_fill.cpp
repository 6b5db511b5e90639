#include "shared/widgets/banded_fill.h"

#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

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

// Paints `draw` once per band of `rows` device rows over `rect` (widened by the partly covered
// columns at its sides), each band clipped to its rows; bands the painter cannot reach are left out.
template <typename Draw>
void inClippedBands(QPainter &painter, const QTransform &device, const QRectF &rect, int rows, Draw draw) {
    const int first = int(std::floor(rect.top() * device.m22() + device.dy()));
    const int last = int(std::ceil(rect.bottom() * device.m22() + device.dy()));
    if (last - first <= rows) {
        draw();
        return;
    }
    const auto [reachTop, reachBottom] = paintableRows(painter);
    const double margin = 2 / std::abs(device.m11());
    for (int row = std::max(first, reachTop); row < std::min(last, reachBottom); row += rows) {
        const double top = logicalY(device, row);
        painter.save();
        painter.setClipRect(QRectF(rect.left() - margin, top, rect.width() + 2 * margin,
                                   logicalY(device, std::min(last, row + rows)) - top),
                            Qt::IntersectClip);
        draw();
        painter.restore();
    }
}

} // namespace

std::pair<int, int> paintableRows(const QPainter &painter) {
    int top = std::numeric_limits<int>::min();
    int bottom = std::numeric_limits<int>::max();
    const QPaintEngine *engine = painter.paintEngine();
    const QPaintDevice *target = painter.device();
    if (engine && !engine->systemClip().isEmpty()) {
        const QRect paintRegion = engine->systemClip().boundingRect();
        top = paintRegion.top();
        bottom = paintRegion.bottom() + 1;
    } else if (target && target->devType() != QInternal::Widget) {
        // A widget's painter may be redirected to a window's surface; an image is its own.
        top = 0;
        bottom = int(std::ceil(target->height() * std::max(1.0, target->devicePixelRatioF())));
    }
    if (painter.hasClipping()) {
        const QRectF clip = painter.deviceTransform().mapRect(painter.clipBoundingRect());
        top = std::max(top, int(std::floor(clip.top())));
        bottom = std::min(bottom, int(std::ceil(clip.bottom())));
    }
    return {top, bottom};
}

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
    if (last - first <= kMostSpans) {
        painter.fillRect(r, color);
        return;
    }
    // Only the rows the painter can reach: a line as tall as a long timeline is mostly clipped.
    const auto [reachTop, reachBottom] = paintableRows(painter);
    const int start = std::max(first, reachTop);
    const int end = std::min(last, reachBottom);
    if (start >= end) return;
    double top = start == first ? r.top() : logicalY(device, start);
    for (int row = start + kMostSpans; row < end; row += kMostSpans) {
        const double bottom = logicalY(device, row);
        painter.fillRect(QRectF(r.left(), top, r.width(), bottom - top), color);
        top = bottom;
    }
    painter.fillRect(
        QRectF(r.left(), top, r.width(), (end == last ? r.bottom() : logicalY(device, end)) - top), color);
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
    const int rows = std::max(1, (last - first + bands - 1) / bands);
    inClippedBands(painter, device, r, bands <= 1 ? last - first : rows,
                   [&] { painter.drawRoundedRect(rect, xRadius, yRadius); });
}

} // namespace BandedFill
