/*
 * Places one-pixel border lines by rounding edges to the physical grid: a logical length times the
 * ratio counts pixels, and dividing by the ratio goes back to logical units.
 */
#include "shared/utils/hairline.h"

#include <cmath>

namespace Hairline {

double snapToPixel(double value, double effectiveDpr) {
    return std::round(value * effectiveDpr) / effectiveDpr;
}

QList<QRectF> boxLines(QSizeF size, double effectiveDpr, Sides sides, bool snap, QPointF translation) {
    const double r = effectiveDpr;
    const double w = 1.0 / r;
    // The edge is rounded in surface coordinates, then shifted back into the box's own. A right
    // edge at 100.3 with ratio 2 and offset 0 becomes floor(200.6) / 2 = 100, so its line covers
    // 99.5 to 100.
    const auto snapped = [&](double edge, double offset) {
        return snap ? std::floor((edge + offset) * r) / r - offset : edge;
    };
    QList<QRectF> lines;
    if (sides.top) {
        const double y1 = snapped(w, translation.y());
        lines.append(QRectF(QPointF(0, y1 - w), QPointF(size.width(), y1)));
    }
    if (sides.left) {
        const double x1 = snapped(w, translation.x());
        lines.append(QRectF(QPointF(x1 - w, 0), QPointF(x1, size.height())));
    }
    if (sides.right) {
        const double x1 = snapped(size.width(), translation.x());
        lines.append(QRectF(QPointF(x1 - w, 0), QPointF(x1, size.height())));
    }
    if (sides.bottom) {
        const double y1 = snapped(size.height(), translation.y());
        lines.append(QRectF(QPointF(0, y1 - w), QPointF(size.width(), y1)));
    }
    return lines;
}

} // namespace Hairline
