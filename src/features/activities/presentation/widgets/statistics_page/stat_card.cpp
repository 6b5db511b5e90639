/*
 * Wraps one child in a padded, rounded card, with the padding recomputed from the interface scale
 * whenever the environment changes.
 */
#include "features/activities/presentation/widgets/statistics_page/stat_card.h"

#include <QPainter>
#include <QVBoxLayout>

StatCard::StatCard(QWidget *child, QWidget *parent) : KitWidget(parent), m_layout(new QVBoxLayout(this)) {
    m_layout->addWidget(child);
    environmentChanged();
}

void StatCard::environmentChanged() {
    const int inset = ipx(16);
    m_layout->setContentsMargins(inset, inset, inset, inset);
    update();
}

void StatCard::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colors().border, 1));
    painter.setBrush(colors().surface);
    // Half a pixel inwards puts the centre of the one-pixel pen inside the widget, so the outer
    // half is not clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), px(20), px(20));
}
