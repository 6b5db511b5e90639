/*
 * Shows a separator by filling the whole widget with the border colour, so the fixed size set in
 * environmentChanged is what gives the line its thickness and length.
 */
#include "shared/widgets/navigation/nav_bar_divider.h"

#include <QPainter>

NavBarDivider::NavBarDivider(bool vertical, double length, QWidget *parent)
    : KitWidget(parent), m_vertical(vertical), m_length(length) {
    environmentChanged();
}

void NavBarDivider::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), colors().glassBorder);
}

void NavBarDivider::environmentChanged() {
    // A small scale could round the line to 0 pixels and make it vanish.
    const int thickness = std::max(1, ipx(1));
    if (m_vertical)
        setFixedSize(thickness, ipx(m_length));
    else
        setFixedSize(ipx(m_length), thickness);
    KitWidget::environmentChanged();
}
