#include "features/knowledge_base/presentation/graph/grid_background.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

void GridBackground::buildTile(const QColor &color, int tilePixels) {
    m_color = color;
    m_tilePixels = tilePixels;
    m_tile = QPixmap(tilePixels, tilePixels);
    m_tile.fill(Qt::transparent);
    QPainter painter(&m_tile);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const double unit = tilePixels / kStep;
    const double r = std::max(kDotRadius * unit, 0.5);
    painter.drawEllipse(QPointF(tilePixels / 2.0, tilePixels / 2.0), r, r);
    ++m_builds;
}

void GridBackground::paint(QPainter &painter, const QColor &color, double deviceScale,
                           const QRectF &visibleWorld) {
    // Tiles in steps of a factor of two keep a dot crisp without drawing one per frame of a zoom.
    const double wanted = kStep * std::max(deviceScale, 0.01);
    const int tilePixels = std::max(4, int(std::pow(2.0, std::ceil(std::log2(wanted)))));
    if (color != m_color || tilePixels != m_tilePixels || m_tile.isNull()) buildTile(color, tilePixels);

    const double half = kStep / 2;
    const QRectF dots(-half, -half, kDots * kStep, kDots * kStep);
    const QRectF area = dots.intersected(visibleWorld);
    if (area.isEmpty()) return;
    QBrush brush(m_tile);
    QTransform texture;
    texture.translate(-half, -half);
    texture.scale(kStep / tilePixels, kStep / tilePixels);
    brush.setTransform(texture);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(area, brush);
    painter.restore();
}
