#include "shared/widgets/window_close_guard.h"

#include "shared/widgets/bring_into_view_event.h"

#include <QEvent>
#include <QWidget>

void WindowCloseGuard::set(QWidget *owner, std::function<bool()> mayClose) {
    new WindowCloseGuard(owner, std::move(mayClose));
}

WindowCloseGuard::WindowCloseGuard(QWidget *owner, std::function<bool()> mayClose)
    : QObject(owner), m_owner(owner), m_mayClose(std::move(mayClose)) {
    owner->installEventFilter(this);
    follow();
}

void WindowCloseGuard::follow() {
    QWidget *window = m_owner->window();
    if (window == m_window) return;
    // The owner keeps the filter that tells it moved; only a window of its own gives it up.
    if (m_window && m_window != m_owner) m_window->removeEventFilter(this);
    m_window = window;
    if (window != m_owner) window->installEventFilter(this);
}

bool WindowCloseGuard::eventFilter(QObject *watched, QEvent *event) {
    // Only these events are looked at: the owner may be in the middle of being destroyed otherwise.
    switch (event->type()) {
    case QEvent::Close:
        if (watched == m_window && m_mayClose && !m_mayClose()) {
            event->ignore();
            // The first owner that refuses takes the event, so no other one comes forward over it.
            showOwner();
            return true;
        }
        break;
    case QEvent::Show:
    case QEvent::ParentChange:
        // An ancestor moved into another window shows the owner again there.
        if (watched == m_owner) follow();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void WindowCloseGuard::showOwner() {
    QWidget *window = m_window;
    if (!window) return;
    // A window that stays for no reason in sight looks broken.
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    if (!window->isActiveWindow()) {
        window->raise();
        window->activateWindow();
    }
    BringIntoViewEvent::send(m_owner);
}
