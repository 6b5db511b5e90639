#include "platform/qt_window_control.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindowStateChangeEvent>

#include <algorithm>

QtWindowControl::QtWindowControl(QWidget *window) : m_window(window) {
    m_window->installEventFilter(this);
}

namespace {

QScreen *screenOf(const QWidget *window) {
    return window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

// The top left of a frame of `size` centred in `area`, never above or left of it.
QPoint centredIn(const QRect &area, QSize size) {
    QRect frame(QPoint(), size);
    frame.moveCenter(area.center());
    return QPoint(std::max(frame.left(), area.left()), std::max(frame.top(), area.top()));
}

} // namespace

void QtWindowControl::prepare(QSizeF size, bool centre, QSizeF minimumSize) {
    if (!m_window) return;
    m_window->setMinimumSize(minimumSize.toSize());
    QScreen *screen = centre ? screenOf(m_window) : nullptr;
    if (screen == nullptr) {
        m_window->resize(size.toSize());
        return;
    }
    // The frame is not known before the window manager has framed the window: the content takes
    // the usable area for now, and the frame is fitted once it is known.
    const QRect area = screen->availableGeometry();
    m_window->resize(size.toSize().boundedTo(area.size()).expandedTo(minimumSize.toSize()));
    m_window->move(centredIn(area, m_window->size()));
    m_fitWhenFramed = true;
}

void QtWindowControl::fitFramed() {
    if (!m_fitWhenFramed || !m_window || !m_window->isVisible()) return;
    const QRect frame = m_window->frameGeometry();
    const QSize margins = frame.size() - m_window->size();
    // Not framed yet.
    if (margins.width() <= 0 && margins.height() <= 0) return;
    m_fitWhenFramed = false;
    // Maximised or in full screen the window manager places it.
    if (m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    QScreen *screen = screenOf(m_window);
    if (screen == nullptr) return;
    const QRect area = screen->availableGeometry();
    if (area.contains(frame)) return;
    const QSize content =
        m_window->size().boundedTo(area.size() - margins).expandedTo(m_window->minimumSize());
    m_window->resize(content);
    m_window->move(centredIn(area, content + margins));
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
    if (m_fitWhenFramed && (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                            event->type() == QEvent::Show || event->type() == QEvent::WindowActivate))
        QMetaObject::invokeMethod(this, &QtWindowControl::fitFramed, Qt::QueuedConnection);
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
