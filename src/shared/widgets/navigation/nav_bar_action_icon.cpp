/*
 * Shows one icon that runs the `m_onTap` callback on a left click or an activating key. Size
 * changes go through `environmentChanged`, which turns logical measurements into a fixed widget
 * size.
 */
#include "shared/widgets/navigation/nav_bar_action_icon.h"

#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/navigation/nav_bar_focus.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

NavBarActionIcon::NavBarActionIcon(QWidget *parent) : KitWidget(parent) {
    setCursor(Qt::PointingHandCursor);
    NavBarFocus::makeReachable(this);
    environmentChanged();
}

void NavBarActionIcon::setIcon(AppIcon icon) {
    m_icon = icon;
    update();
}

void NavBarActionIcon::setMetrics(double iconSize, double width, double height) {
    m_iconSize = iconSize;
    m_width = width;
    m_height = height;
    environmentChanged();
}

void NavBarActionIcon::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    IconFonts::paint(painter, rect(), m_icon, colors().navIconInactive, px(m_iconSize), std::nullopt, 700);
    if (hasFocus()) NavBarFocus::paintRing(painter, rect(), this);
}

void NavBarActionIcon::keyPressEvent(QKeyEvent *event) {
    // An activating key is consumed even when no callback is set.
    if (NavBarFocus::activates(*event)) {
        if (m_onTap) m_onTap();
        return;
    }
    KitWidget::keyPressEvent(event);
}

void NavBarActionIcon::focusInEvent(QFocusEvent *event) {
    KitWidget::focusInEvent(event);
    // The focus ring is part of the painting, so gaining or losing focus needs a repaint.
    update();
}

void NavBarActionIcon::focusOutEvent(QFocusEvent *event) {
    KitWidget::focusOutEvent(event);
    update();
}

void NavBarActionIcon::mouseReleaseEvent(QMouseEvent *event) {
    // Qt sends the release to the widget that was pressed, so dragging off the icon before letting
    // go cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
        m_onTap();
}

void NavBarActionIcon::environmentChanged() {
    // Recomputed here so the size follows a change of scale.
    setFixedSize(ipx(m_width), ipx(m_height));
    KitWidget::environmentChanged();
}
