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

QRectF NavIconButton::circle() const {
    const double side = std::min(width(), height());
    return QRectF(QRectF(rect()).center() - QPointF(side / 2, side / 2), QSizeF(side, side));
}

void NavIconButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = circle();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors().surfaceVariant);
    painter.drawEllipse(box);
    if (m_pressed) {
        painter.setBrush(colors().pressedHighlight);
        painter.drawEllipse(box);
    }
    IconFonts::paint(painter, box, m_icon, colors().textPrimary, px(18));
    if (hasFocus()) {
        painter.setPen(QPen(colors().accentOrange, px(1.5)));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(box.adjusted(px(1), px(1), -px(1), -px(1)));
    }
}

void NavIconButton::mousePressEvent(QMouseEvent *event) {
    const QPointF d = event->position() - circle().center();
    const double radius = circle().width() / 2;
    if (event->button() != Qt::LeftButton || d.x() * d.x() + d.y() * d.y() > radius * radius) {
        event->ignore();
        return;
    }
    m_pressed = true;
    update();
}

void NavIconButton::mouseReleaseEvent(QMouseEvent *event) {
    if (!m_pressed) return;
    m_pressed = false;
    update();
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit tapped();
}

void NavIconButton::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit tapped();
        return;
    }
    KitWidget::keyPressEvent(event);
}
