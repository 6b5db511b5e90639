/*
 * A small container that paints a rounded, bordered fill behind its child widgets; callers add
 * those through row(), and the insets and gap follow the interface scale.
 */
#include "features/settings/presentation/widgets/settings_page/components/settings_value_box.h"

#include <QHBoxLayout>
#include <QPainter>

SettingsValueBox::SettingsValueBox(QWidget *parent) : KitWidget(parent), m_row(new QHBoxLayout(this)) {
    environmentChanged();
}

void SettingsValueBox::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colors().border, 1));
    painter.setBrush(colors().subtleFill);
    const double r = px(10);
    // The half-pixel inset keeps the 1-wide border inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
}

void SettingsValueBox::environmentChanged() {
    m_row->setContentsMargins(ipx(12), ipx(6), ipx(8), ipx(6));
    m_row->setSpacing(ipx(6));
    KitWidget::environmentChanged();
}
