/*
 * Paints a round button and turns a left click inside its circle, or a confirming key, into
 * tapped(). The circle is worked out from the current widget size on demand, and painting and hit
 * testing share it, so what looks clickable is what reacts. A press arms m_pressed, which also
 * shows the highlight, and the next release disarms it before deciding on the tap. The setters
 * store a value and ask for a repaint; a new diameter also tells the layout.
 */
#include "features/activities/presentation/widgets/activities_page/nav_icon_button.h"

#include "shared/widgets/icon_fonts.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

NavIconButton::NavIconButton(AppIcon icon, QWidget *parent) : KitWidget(parent), m_icon(icon) {
    setObjectName(QStringLiteral("NavIconButton"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void NavIconButton::setIcon(AppIcon icon) {
    if (m_icon == icon) return;
    m_icon = icon;
    update();
}

void NavIconButton::setSize(double diameter) {
    if (m_diameter == diameter) return;
    m_diameter = diameter;
    updateGeometry();
    update();
}

// The size hint depends on the diameter alone, so a new icon size needs a repaint but no new
// layout.
void NavIconButton::setIconSize(double size) {
    m_iconSize = size;
    update();
}

void NavIconButton::setBackgroundColor(std::optional<QColor> color) {
    m_background = std::move(color);
    update();
}

void NavIconButton::setIconColor(std::optional<QColor> color) {
    m_iconColor = std::move(color);
    update();
}

void NavIconButton::setBorderColor(std::optional<QColor> color) {
    m_border = std::move(color);
    update();
}

// The largest centred circle that fits. A widget laid out at 40 by 36 gets a circle 36 wide
// starting at x = 2.
QRectF NavIconButton::circle() const {
    const double side = std::min(width(), height());
    return QRectF(QRectF(rect()).center() - QPointF(side / 2, side / 2), QSizeF(side, side));
}

// Compares squared distances, so no root is needed. With a diameter of 36, the point (3, 3) is 15
// off on both axes: 450 is more than 324, so the corner misses.
bool NavIconButton::insideCircle(QPointF position) const {
    const QPointF d = position - circle().center();
    const double radius = circle().width() / 2;
    return d.x() * d.x() + d.y() * d.y() <= radius * radius;
}

void NavIconButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = circle();
    painter.setBrush(m_background.value_or(colors().surfaceVariant));
    if (m_border) {
        // The pen straddles its path, so the ellipse shrinks by half the pen width to keep the
        // whole border inside the box.
        painter.setPen(QPen(*m_border, px(1)));
        painter.drawEllipse(box.adjusted(px(0.5), px(0.5), -px(0.5), -px(0.5)));
    } else {
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(box);
    }
    // Goes over the fill and border but under the icon, which keeps its own colour while pressed.
    if (m_pressed) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors().pressedHighlight);
        painter.drawEllipse(box);
    }
    IconFonts::paint(painter, box, m_icon, m_iconColor.value_or(colors().textPrimary), px(m_iconSize));
    if (hasFocus()) {
        painter.setPen(QPen(colors().accentOrange, px(1.5)));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(box.adjusted(px(1), px(1), -px(1), -px(1)));
    }
}

void NavIconButton::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || !insideCircle(event->position())) {
        // Ignoring the event hands a press in a corner, or with another button, on to the parent
        // widget.
        event->ignore();
        return;
    }
    m_pressed = true;
    update();
}

void NavIconButton::mouseReleaseEvent(QMouseEvent *event) {
    if (!m_pressed) return;
    // Cleared whatever happens next, so dragging off the circle and letting go cancels the tap and
    // removes the highlight.
    m_pressed = false;
    update();
    if (event->button() == Qt::LeftButton && insideCircle(event->position())) emit tapped();
}

void NavIconButton::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit tapped();
        return;
    }
    KitWidget::keyPressEvent(event);
}
