/*
 * Draws a round button with an icon and reports taps through two signals: tapDown when a press
 * begins and tapped when it completes. The mouse handlers share the pressed flag, which the paint
 * event shows as a highlight, and use the same circle test at both ends of a tap. Keys send both
 * signals at once without setting the flag.
 */
#include "shared/widgets/circle_icon_button.h"

#include "shared/widgets/icon_fonts.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

CircleIconButton::CircleIconButton(AppIcon icon, QWidget *parent) : KitWidget(parent), m_icon(icon) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CircleIconButton::setIcon(AppIcon icon) {
    m_icon = icon;
    update();
}

void CircleIconButton::setSize(double diameter) {
    m_diameter = diameter;
    updateGeometry();
    update();
}

void CircleIconButton::setIconSize(double size) {
    m_iconSize = size;
    update();
}

void CircleIconButton::setBackgroundColor(std::optional<QColor> color) {
    m_background = std::move(color);
    update();
}

void CircleIconButton::setIconColor(std::optional<QColor> color) {
    m_iconColor = std::move(color);
    update();
}

QSize CircleIconButton::sizeHint() const {
    return QSize(ipx(m_diameter), ipx(m_diameter));
}

// Compares squared distances, so no root is needed. In a 40 by 40 button the point (4, 4) is 16
// from the centre on both axes: 512 is more than 400, so the corner is outside.
bool CircleIconButton::insideCircle(QPointF position) const {
    const QPointF centre = QRectF(rect()).center();
    const double radius = std::min(width(), height()) / 2.0;
    const QPointF d = position - centre;
    return d.x() * d.x() + d.y() * d.y() <= radius * radius;
}

void CircleIconButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    // The largest centred circle that fits, so a layout that stretches the widget does not turn it
    // into an ellipse.
    const QRectF circle(QRectF(rect()).center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    painter.setPen(QPen(colors().border, px(1)));
    painter.setBrush(m_background.value_or(colors().glassSurface));
    // The outline is centred on its path, so half its width is taken off to keep it inside the
    // circle.
    painter.drawEllipse(circle.adjusted(px(0.5), px(0.5), -px(0.5), -px(0.5)));
    if (m_pressed) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors().pressedHighlight);
        painter.drawEllipse(circle);
    }
    const QColor iconColor =
        isEnabled() ? m_iconColor.value_or(theme().components.iconColor) : colors().textTertiary;
    IconFonts::paint(painter, circle, m_icon, iconColor, px(m_iconSize));
    if (hasFocus()) {
        painter.setPen(QPen(theme().primary, px(1.5)));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle.adjusted(px(1), px(1), -px(1), -px(1)));
    }
}

void CircleIconButton::mousePressEvent(QMouseEvent *event) {
    // A press in a corner is ignored and goes on to the parent, as if the button were not there.
    if (event->button() != Qt::LeftButton || !insideCircle(event->position())) {
        event->ignore();
        return;
    }
    m_pressed = true;
    update();
    emit tapDown(event->globalPosition());
}

void CircleIconButton::mouseReleaseEvent(QMouseEvent *event) {
    // Without a press that began inside the circle, a release does nothing.
    if (event->button() != Qt::LeftButton || !m_pressed) return;
    m_pressed = false;
    update();
    // Dragging off the circle before letting go cancels the tap, though tapDown has already been
    // sent.
    if (insideCircle(event->position())) emit tapped();
}

void CircleIconButton::changeEvent(QEvent *event) {
    // A button that takes no press neither invites one nor looks as if it would take it.
    if (event->type() == QEvent::EnabledChange) {
        // Forgets a press in progress, so its release sends no tap even if the button is enabled
        // again by then.
        m_pressed = false;
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
    KitWidget::changeEvent(event);
}

void CircleIconButton::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        // A key has no pointer position, so the button's centre stands in for it, in global
        // coordinates as with the mouse.
        emit tapDown(mapToGlobal(QRectF(rect()).center()));
        emit tapped();
        return;
    }
    KitWidget::keyPressEvent(event);
}
