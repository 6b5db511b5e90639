#include "features/activities/presentation/widgets/activities_page/scale_in_effect.h"

#include <QPainter>

ScaleInEffect::ScaleInEffect(QObject *parent) : QGraphicsEffect(parent) {}

void ScaleInEffect::set(double scale, QPointF origin, double opacity) {
    m_scale = scale;
    m_origin = origin;
    m_opacity = opacity;
    setEnabled(scale != 1.0 || opacity < 1.0);
    update();
}

void ScaleInEffect::draw(QPainter *painter) {
    QPoint offset;
    // Only the exposed part is rendered: a view laid out at full height may be very tall.
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    painter->save();
    painter->setOpacity(painter->opacity() * m_opacity);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->translate(m_origin);
    painter->scale(m_scale, m_scale);
    painter->translate(-m_origin);
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}
