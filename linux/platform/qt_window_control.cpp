#include "platform/qt_window_control.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindowStateChangeEvent>

QtWindowControl::QtWindowControl(QWidget *window) : m_window(window) {
    m_window->installEventFilter(this);
}

void QtWindowControl::prepare(QSizeF size, bool centre, QSizeF minimumSize) {
    if (!m_window) return;
    m_window->setMinimumSize(minimumSize.toSize());
    m_window->resize(size.toSize());
    if (!centre) return;
    QScreen *screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    QRect frame(QPoint(), m_window->size());
    frame.moveCenter(screen->availableGeometry().center());
    m_window->move(frame.topLeft());
}

void QtWindowControl::setMinimumSize(QSizeF size) {
    if (m_window) m_window->setMinimumSize(size.toSize());
}

void QtWindowControl::setFrame(QRectF frame) {
    if (!m_window) return;
    const QRect rect = frame.toRect();
    m_window->move(rect.topLeft());
    m_window->resize(rect.size());
}

// The position of the window manager's frame with the size inside it: the same kind of
// rectangle that move() and resize() take back, so a saved window comes back unchanged.
QRectF QtWindowControl::frame() const {
    return m_window ? QRectF(m_window->pos(), m_window->size()) : QRectF();
}

void QtWindowControl::maximize() {
    if (m_window) m_window->setWindowState(m_window->windowState() | Qt::WindowMaximized);
}

void QtWindowControl::unmaximize() {
    if (m_window) m_window->setWindowState(m_window->windowState() & ~Qt::WindowMaximized);
}

bool QtWindowControl::isMaximized() const {
    return m_window && m_window->isMaximized();
}

void QtWindowControl::setFullScreen(bool fullScreen) {
    if (!m_window) return;
    const Qt::WindowStates state = m_window->windowState();
    m_window->setWindowState(fullScreen ? state | Qt::WindowFullScreen : state & ~Qt::WindowFullScreen);
}

bool QtWindowControl::isFullScreen() const {
    return m_window && m_window->isFullScreen();
}

void QtWindowControl::show() {
    if (m_window) m_window->show();
}

void QtWindowControl::focus() {
    if (!m_window) return;
    m_window->raise();
    m_window->activateWindow();
}

void QtWindowControl::bringToFront(const QString &activationToken) {
    if (!m_window || !m_window->isVisible()) return;
    // Wayland lets a window take the focus only with the token that the launcher gave the start.
    if (!activationToken.isEmpty()) qputenv("XDG_ACTIVATION_TOKEN", activationToken.toUtf8());
    if (m_window->isMinimized()) m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    focus();
}

QList<QRectF> QtWindowControl::screenAreas() const {
    QList<QRectF> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas.append(QRectF(screen->availableGeometry()));
    return areas;
}

void QtWindowControl::setListener(Listener listener) {
    m_listener = std::move(listener);
}

bool QtWindowControl::eventFilter(QObject *watched, QEvent *event) {
    if (watched != m_window) return false;
    switch (event->type()) {
    case QEvent::Move:
        emitEvent(Event::moved);
        break;
    case QEvent::Resize:
        emitEvent(Event::resized);
        break;
    case QEvent::WindowStateChange: {
        const Qt::WindowStates before = static_cast<QWindowStateChangeEvent *>(event)->oldState();
        const Qt::WindowStates now = m_window->windowState();
        if ((before ^ now) & Qt::WindowFullScreen)
            emitEvent(now & Qt::WindowFullScreen ? Event::enteredFullScreen : Event::leftFullScreen);
        if ((before ^ now) & Qt::WindowMaximized)
            emitEvent(now & Qt::WindowMaximized ? Event::maximized : Event::unmaximized);
        break;
    }
    default:
        break;
    }
    return false;
}
