/*
 * Lets the owner's callback draw the widget; it is called unchecked, so never empty.
 */
#include "shared/widgets/painted_layer.h"

#include <QPainter>

PaintedLayer::PaintedLayer(std::function<void(QPainter &)> paint, QWidget *parent)
    : QWidget(parent), m_paint(std::move(paint)) {}

void PaintedLayer::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    m_paint(painter);
}
