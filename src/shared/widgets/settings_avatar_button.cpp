/*
 * Draws a round tinted button with a settings icon and reports `tapped` for a left click or for
 * Return, Enter or Space. The press and release handlers share `m_pressed`, which also tells the
 * painting whether to lay the highlight over the circle.
 */
#include "shared/widgets/settings_avatar_button.h"

#include "app/theme/fade_level.h"
#include "shared/utils/app_icon.h"
#include "shared/widgets/icon_fonts.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

SettingsAvatarButton::SettingsAvatarButton(QColor color, QWidget *parent)
    : KitWidget(parent), m_color(std::move(color)) {
    // Takes the keyboard by Tab as well as by click, which the key handling and the focus ring
    // depend on.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SettingsAvatarButton::setColor(const QColor &color) {
    m_color = color;
    update();
}

void SettingsAvatarButton::setSize(double diameter) {
    m_diameter = diameter;
    // The size policy is fixed, so a layout gives the button its hint and must be told when that
    // changes.
    updateGeometry();
}

QSize SettingsAvatarButton::sizeHint() const {
    return QSize(ipx(m_diameter), ipx(m_diameter));
}

void SettingsAvatarButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The largest circle that fits, centred: 48 by 40 gives a diameter of 40, 4 in from the left.
    const double side = std::min(width(), height());
    const QRectF circle((width() - side) / 2, (height() - side) / 2, side, side);
    painter.setPen(Qt::NoPen);
    painter.setBrush(faded(m_color, FadeLevel::faint));
    painter.drawEllipse(circle);
    if (m_pressed) {
        painter.setBrush(colors().pressedHighlight);
        painter.drawEllipse(circle);
    }
    IconFonts::paint(painter, circle, AppIcons::kSettingsOutlined, m_color, px(20));
    if (hasFocus()) {
        painter.setPen(QPen(faded(m_color, FadeLevel::half), px(1.5)));
        painter.setBrush(Qt::NoBrush);
        // Drawn inward by more than half the pen's width, so the ring stays within the circle.
        painter.drawEllipse(circle.adjusted(px(1), px(1), -px(1), -px(1)));
    }
}

void SettingsAvatarButton::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    m_pressed = true;
    update();
}

void SettingsAvatarButton::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || !m_pressed) return;
    // Cleared before the signal goes out, so whoever handles `tapped` finds the button already
    // released.
    m_pressed = false;
    update();
    // Letting go outside the button cancels the tap.
    if (rect().contains(event->position().toPoint())) emit tapped();
}

void SettingsAvatarButton::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit tapped();
        return;
    }
    // Other keys keep the base class's handling.
    KitWidget::keyPressEvent(event);
}
