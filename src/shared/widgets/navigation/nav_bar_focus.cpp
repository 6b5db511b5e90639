/*
 * Holds the keyboard behaviour the bar buttons share: how they gain focus, which key presses count
 * as a tap and how the focus ring is drawn.
 */
#include "shared/widgets/navigation/nav_bar_focus.h"

#include "shared/widgets/ui_scope.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace NavBarFocus {

void makeReachable(QWidget *button) {
    button->setFocusPolicy(Qt::TabFocus);
}

bool activates(const QKeyEvent &event) {
    const int key = event.key();
    // A held key keeps sending presses; dropping the repeats gives one tap for each time it is
    // pushed down.
    return !event.isAutoRepeat() && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space);
}

void paintRing(QPainter &painter, const QRectF &box, const QWidget *button) {
    const double scale = UiScope::scaleFor(button);
    const double line = 1.5 * scale;
    const QRectF ring = box.adjusted(3 * scale, 3 * scale, -3 * scale, -3 * scale);
    // At scale 1 a box of 54 by 54 leaves a ring of 48 by 48 with radius 14; the cap matters once
    // a side falls below 28.
    const double radius = std::min(14 * scale, std::min(ring.width(), ring.height()) / 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(UiScope::themeFor(button).primary, line));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(ring, radius, radius);
    painter.restore();
}

} // namespace NavBarFocus
