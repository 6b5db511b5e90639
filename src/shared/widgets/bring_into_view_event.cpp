/*
 * Registers one event type and delivers it synchronously along a widget's chain of parents.
 */
#include "shared/widgets/bring_into_view_event.h"

#include <QCoreApplication>

#include <algorithm>

QEvent::Type BringIntoViewEvent::eventType() {
    // Registered once, on the first call; later calls return the same type.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void BringIntoViewEvent::send(QWidget *target) {
    if (!target) return;
    // Guarded pointers, because a handler may delete ancestors still waiting in the list.
    QList<QPointer<QWidget>> ancestors;
    for (QWidget *w = target->parentWidget(); w; w = w->parentWidget())
        ancestors.append(w);
    std::ranges::reverse(ancestors);
    QPointer<QWidget> alive(target);
    for (const QPointer<QWidget> &ancestor : std::as_const(ancestors)) {
        // Uncovering a page can end the screen that holds `target`.
        if (!alive) return;
        if (!ancestor) continue;
        BringIntoViewEvent event(target);
        QCoreApplication::sendEvent(ancestor, &event);
    }
}
