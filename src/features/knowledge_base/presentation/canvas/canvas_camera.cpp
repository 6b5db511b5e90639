/*
 * Does the arithmetic between the screen and the canvas plane: it converts points and movements,
 * zooms about a point, limits panning and fits nodes onto the plane. Stored numbers enter through
 * fromStored, which makes them finite and negates the offset; zooming and panning then build a new
 * camera from the current scale and translation.
 */
#include "features/knowledge_base/presentation/canvas/canvas_camera.h"

#include <algorithm>
#include <cmath>

namespace {

double clampScale(double scale) {
    // NaN fails the comparison, so it becomes 1.0 as negative infinity does; std::clamp would let
    // NaN through.
    if (!std::isfinite(scale)) return scale > 0 ? CanvasCamera::kMaxScale : 1.0;
    return std::clamp(scale, CanvasCamera::kMinScale, CanvasCamera::kMaxScale);
}

double finiteOr0(double value) {
    return std::isfinite(value) ? value : 0.0;
}

// The translation along one axis held to the range that keeps the plane under the viewport,
// widened to include where it already is.
double panAxis(double current, double wanted, double viewportLength, double planeLength) {
    const double high = 0;
    // With a viewport of 1000 and a plane of 20000 the range is -19000 to 0. A view already at 50
    // may return towards 0 but not reach 80.
    const double low = std::min(0.0, viewportLength - planeLength);
    return std::clamp(wanted, std::min(low, current), std::max(high, current));
}

} // namespace

CanvasCamera CanvasCamera::fromStored(double zoom, QPointF offset) {
    return CanvasCamera(clampScale(zoom), QPointF(-finiteOr0(offset.x()), -finiteOr0(offset.y())));
}

QPointF CanvasCamera::toScene(QPointF viewportPoint) const {
    if (m_scale == 0) return viewportPoint;
    return (viewportPoint - m_translation) / m_scale;
}

QPointF CanvasCamera::sceneDelta(QPointF viewportDelta) const {
    if (m_scale == 0) return viewportDelta;
    return viewportDelta / m_scale;
}

CanvasCamera CanvasCamera::zoomedAbout(double factor, QPointF viewportPoint) const {
    const QPointF anchor = toScene(viewportPoint);
    const double scale = clampScale(m_scale * factor);
    // Solves viewportPoint = anchor * scale + t for t, with the clamped scale, so the anchor also
    // holds still at the zoom limits.
    return CanvasCamera(scale, viewportPoint - anchor * scale);
}

CanvasCamera CanvasCamera::pannedBy(QPointF viewportDelta, QSizeF viewport) const {
    const QPointF wanted = m_translation + viewportDelta;
    const double plane = kPlaneSize * m_scale;
    return CanvasCamera(m_scale, QPointF(panAxis(m_translation.x(), wanted.x(), viewport.width(), plane),
                                         panAxis(m_translation.y(), wanted.y(), viewport.height(), plane)));
}

QPointF CanvasCamera::keptOnPlane(QPointF topLeft, QSizeF size) {
    const auto axis = [](double position, double length) {
        return std::clamp(position, 0.0, std::max(0.0, kPlaneSize - length));
    };
    return {axis(topLeft.x(), size.width()), axis(topLeft.y(), size.height())};
}

QSizeF CanvasCamera::sizeOnPlane(QPointF topLeft, QSizeF size, double minimum) {
    const auto axis = [minimum](double position, double length) {
        // The minimum is applied last, so it wins even where the node then passes the plane's
        // edge.
        return std::max(minimum, std::min(length, kPlaneSize - position));
    };
    return {axis(topLeft.x(), size.width()), axis(topLeft.y(), size.height())};
}
