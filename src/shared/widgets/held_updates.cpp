/*
 * Tells Qt's passing hold on a widget's updates from one the program set, and lifts those left
 * behind.
 */
#include "shared/widgets/held_updates.h"

#include <QEvent>
#include <QWidget>

namespace HeldUpdates {

bool isHeldForTheMoment(const QWidget *widget, const QEvent *event) {
    const QEvent::Type type = event->type();
    // Qt sets WA_ForceUpdatesDisabled when setUpdatesEnabled(false) is called on the widget
    // itself, so its absence marks an inherited hold.
    return (type == QEvent::Resize || type == QEvent::Move) && !widget->updatesEnabled() &&
           !widget->testAttribute(Qt::WA_ForceUpdatesDisabled);
}

void release(QWidget *root) {
    if (!root) return;
    QList<QWidget *> widgets{root};
    widgets += root->findChildren<QWidget *>();
    // Parents come before their children, and a released widget releases its own subtree.
    for (QWidget *widget : std::as_const(widgets)) {
        if (widget->isWindow() || widget->updatesEnabled() ||
            widget->testAttribute(Qt::WA_ForceUpdatesDisabled))
            continue;
        const QWidget *parent = widget->parentWidget();
        // Under a parent still on hold the widget stays held too.
        if (parent && parent->updatesEnabled()) widget->setUpdatesEnabled(true);
    }
}

} // namespace HeldUpdates
