/*
 * Paints a round icon button and turns a left click or a press of Return, Enter or Space into the
 * tapped signal, leaving what a tap opens to whoever connects to it.
 */
#include "features/activities/presentation/widgets/activities_page/templates_button_mobile.h"

#include "app/theme/fade_level.h"
#include "shared/widgets/icon_fonts.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

TemplatesButtonMobile::TemplatesButtonMobile(QWidget *parent) : KitWidget(parent) {
    setObjectName(QStringLiteral("TemplatesButtonMobile"));
    // Focus comes by Tab and not by a click, so the ring in paintEvent marks keyboard use.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

void TemplatesButtonMobile::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = colors().accentOrange;
    const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(hasFocus() ? QPen(accent, px(1.5)) : QPen(Qt::NoPen));
    painter.setBrush(faded(accent, FadeLevel::faint));
    painter.drawEllipse(circle);
    IconFonts::paint(painter, circle, AppIcon::symbol(0xE871), accent, px(18));
}

void TemplatesButtonMobile::mouseReleaseEvent(QMouseEvent *event) {
    // Dragging off the button before letting go cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit tapped();
}

void TemplatesButtonMobile::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit tapped();
        return;
    }
    KitWidget::keyPressEvent(event);
}
