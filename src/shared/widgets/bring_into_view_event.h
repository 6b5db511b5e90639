#pragma once

#include <QEvent>
#include <QPointer>
#include <QWidget>

// Asks the parts of a window that show one of several things (a tab among tabs, the top page of a
// stack) to show the one that holds `target`. Each ancestor of `target` gets it, the outermost
// first, so a tab comes to the front before its stack uncovers the page; a part that shows it
// already, or cannot, leaves it. UI thread.
class BringIntoViewEvent final : public QEvent {
public:
    static QEvent::Type eventType();

    explicit BringIntoViewEvent(QWidget *target) : QEvent(eventType()), m_target(target) {}
    QWidget *target() const { return m_target; }

    // Sends the event to the ancestors of `target`.
    static void send(QWidget *target);

private:
    QPointer<QWidget> m_target;
};
