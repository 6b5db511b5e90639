/*
 * Floats a pixmap over the overlay host as a child widget that lets mouse events through. The
 * position always comes from three stored values, the pointer, the hot spot and the image, so
 * moveTo and setImage change their part and call place() again. finish hides the widget at once
 * and leaves the deletion to the event loop, which lets it be called from a signal.
 */
#include "shared/widgets/overlays/drag_feedback_overlay.h"

#include "shared/widgets/overlays/overlay_host.h"

#include <QCursor>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

DragFeedbackOverlay::DragFeedbackOverlay(QWidget *host) : QWidget(host) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

DragFeedbackOverlay *DragFeedbackOverlay::show(QWidget *context, const QPixmap &image, QPoint hotSpot) {
    auto *host = OverlayHost::of(context);
    auto *feedback = new DragFeedbackOverlay(host);
    feedback->m_image = image;
    feedback->m_hotSpot = hotSpot;
    feedback->m_pointer = host->mapFromGlobal(QCursor::pos());
    feedback->place();
    // Not a child of the context, so it would outlive a view closed mid-drag.
    connect(context, &QObject::destroyed, feedback, &DragFeedbackOverlay::finish);
    host->holdFeedback(feedback);
    return feedback;
}

QPixmap DragFeedbackOverlay::blankImage(const QWidget *context, QSizeF logicalSize) {
    const qreal ratio = context ? context->devicePixelRatioF() : 1.0;
    // Rounded up so no part of the drawing is cut: 100.5x40 at ratio 1.5 gives 151x60 device
    // pixels. The minimum of 1 keeps an empty size from producing a null pixmap, which could not
    // be painted on.
    QPixmap image(QSize(std::max(1, int(std::ceil(logicalSize.width() * ratio))),
                        std::max(1, int(std::ceil(logicalSize.height() * ratio)))));
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

void DragFeedbackOverlay::moveTo(QPoint globalPos) {
    if (!parentWidget()) return;
    m_pointer = parentWidget()->mapFromGlobal(globalPos);
    place();
}

void DragFeedbackOverlay::setImage(const QPixmap &image, QPoint hotSpot) {
    m_image = image;
    m_hotSpot = hotSpot;
    place();
    update();
}

void DragFeedbackOverlay::setOpacity(qreal opacity) {
    // NaN has no order for std::clamp to work with, so non-finite values become fully opaque
    // first.
    opacity = std::clamp(std::isfinite(opacity) ? opacity : 1.0, 0.0, 1.0);
    if (opacity == m_opacity) return;
    m_opacity = opacity;
    update();
}

void DragFeedbackOverlay::finish() {
    hide();
    deleteLater();
}

QPoint DragFeedbackOverlay::globalHotSpot() const {
    return parentWidget() ? parentWidget()->mapToGlobal(pos() + m_hotSpot) : pos() + m_hotSpot;
}

// With the pointer at (300, 200) and a hot spot of (20, 10), the top-left corner lands at (280,
// 190).
void DragFeedbackOverlay::place() {
    const QSizeF size = m_image.deviceIndependentSize();
    // A move of a widget without a mask repaints only where it was and where it is.
    setGeometry(
        QRect(m_pointer - m_hotSpot, QSize(int(std::ceil(size.width())), int(std::ceil(size.height())))));
}

void DragFeedbackOverlay::paintEvent(QPaintEvent *) {
    if (m_image.isNull() || m_opacity <= 0.0) return;
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.drawPixmap(QPointF(0, 0), m_image);
}
