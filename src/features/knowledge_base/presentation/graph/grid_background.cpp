/*
 * Draws the part of a dot lattice that falls in the visible area, working in device pixels. Dots
 * under 0.75 pixels in radius become single filled pixels; larger ones are copies of one cached
 * pixmap, rebuilt when the colour, size or pixel ratio changes. The caller's transform is read
 * before it is reset, and restored at the end.
 */
#include "features/knowledge_base/presentation/graph/grid_background.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

void GridBackground::buildDot(const QColor &color, double radius, double dpr) {
    m_color = color;
    m_radius = radius;
    // Leaves at least one clear pixel on each side for the smoothed edge: radius 1.6 gives 4 + 2 =
    // 6.
    const int size = int(std::ceil(radius * 2)) + 2;
    m_dot = QPixmap(size, size);
    m_dot.fill(Qt::transparent);
    QPainter painter(&m_dot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QPointF(size / 2.0, size / 2.0), radius, radius);
    painter.end();
    m_dot.setDevicePixelRatio(dpr);
    ++m_builds;
}

void GridBackground::paint(QPainter &painter, const QColor &color, const QRectF &visibleWorld,
                           double devicePixelRatio) {
    // Device pixels from here on.
    const QTransform world = painter.transform() * QTransform::fromScale(devicePixelRatio, devicePixelRatio);
    const double unit = std::hypot(world.m11(), world.m12());
    const double dpr = devicePixelRatio;
    // Widened by the radius so that a dot cut by the edge still counts: with left at 56, ceil(54.5
    // / 55) = 1 keeps the dot at 55, which reaches 56.5.
    const int firstX = std::max(0, int(std::ceil((visibleWorld.left() - kDotRadius) / kStep)));
    const int lastX = std::min(kDots - 1, int(std::floor((visibleWorld.right() + kDotRadius) / kStep)));
    const int firstY = std::max(0, int(std::ceil((visibleWorld.top() - kDotRadius) / kStep)));
    const int lastY = std::min(kDots - 1, int(std::floor((visibleWorld.bottom() + kDotRadius) / kStep)));
    if (firstX > lastX || firstY > lastY) return;

    painter.save();
    painter.resetTransform();
    const double radius = kDotRadius * unit;
    if (radius < 0.75) {
        // Smaller than a pixel: one faint pixel each, as a dot that size would cover.
        QColor faint = color;
        // The alpha is scaled by the dot's area in pixels, with a floor: radius 0.5 gives 0.785,
        // radius 0.2 gives 0.15.
        faint.setAlphaF(float(color.alphaF() * std::clamp(radius * radius * 3.14, 0.15, 1.0)));
        for (int y = firstY; y <= lastY; ++y)
            for (int x = firstX; x <= lastX; ++x) {
                const QPointF at = world.map(QPointF(x * kStep, y * kStep));
                painter.fillRect(QRectF(std::floor(at.x()) / dpr, std::floor(at.y()) / dpr, 1 / dpr, 1 / dpr),
                                 faint);
            }
    } else {
        if (color != m_color || std::abs(radius - m_radius) > 0.01 || m_dot.isNull() ||
            m_dot.devicePixelRatio() != dpr)
            buildDot(color, radius, dpr);
        const double half = m_dot.width() / 2.0;
        for (int y = firstY; y <= lastY; ++y)
            for (int x = firstX; x <= lastX; ++x) {
                const QPointF at = world.map(QPointF(x * kStep, y * kStep));
                // Rounding in device pixels before dividing by dpr puts the copy on whole pixels,
                // so it stays sharp.
                painter.drawPixmap(QPointF(std::round(at.x() - half), std::round(at.y() - half)) / dpr,
                                   m_dot);
            }
    }
    painter.restore();
}
