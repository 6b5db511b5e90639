/*
 * Covers a view with a layer that redraws the view's children at a scale read afresh on each
 * paint, without resizing the view itself.
 */
#include "shared/animations/live_scale_layer.h"

#include <QPainter>

LiveScaleLayer::LiveScaleLayer(std::function<double()> scale, std::function<QColor()> background,
                               QWidget *parent)
    : QWidget(parent), m_scale(std::move(scale)), m_background(std::move(background)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt doesn't clear beneath an opaque widget, so paintEvent must fill the whole rectangle
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
}

void LiveScaleLayer::start(QWidget *view) {
    m_view = view;
    if (!view) return stop();
    setGeometry(view->geometry());
    raise();
    show();
    update();
}

void LiveScaleLayer::stop() {
    m_view = nullptr;
    hide();
}

void LiveScaleLayer::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), m_background());
    if (!m_view) return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Both positions are taken as lying in the same parent; the difference is zero until one of
    // the two moves after start().
    const QPoint origin = m_view->pos() - pos();
    const QPointF centre = QRectF(origin, m_view->size()).center();
    const double scale = m_scale();
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);
    m_view->render(&painter, origin, QRegion(), QWidget::DrawChildren);
}
