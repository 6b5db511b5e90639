/*
 * Restores the main window from the stored placement, then turns window events into saved
 * placements and two streams of state. The store has to be loaded before `init`, which reads the
 * placement from the store's memory. Moves and resizes are captured after a delay, changes of
 * state at once. Both paths end in `captureNow`, which asks the window for its present state
 * instead of relying on the event.
 */
#include "core/services/desktop/desktop_window_service.h"

#include "core/clock/clock.h"
#include "core/platform/window_control.h"
#include "core/services/desktop/desktop_session_store.h"
#include "shared/utils/logger.h"

DesktopWindowService::DesktopWindowService(DesktopSessionStore &store, WindowControl &window, Clock &clock)
    : m_store(store), m_window(window), m_clock(clock) {
    // Gives both streams a first value, so a listener that comes before `init` gets false instead
    // of nothing.
    m_fullScreen.add(false);
    m_maximized.add(false);
}

void DesktopWindowService::init() {
    const std::optional<WindowPlacement> &placement = m_store.windowPlacement();
    const QSizeF size = placement ? QSizeF(placement->width, placement->height)
                                  : QSizeF(WindowPlacement::kDefaultWidth, WindowPlacement::kDefaultHeight);
    // A position counts only when both coordinates are stored; with one missing the window is
    // centred.
    const bool centre = !placement || !placement->x || !placement->y;
    const QSizeF minimum(kMinimumWidth, kMinimumHeight);
    m_window.prepare(size, centre, minimum);
    m_window.setMinimumSize(minimum);
    if (!centre) {
        const QRectF saved(*placement->x, *placement->y, placement->width, placement->height);
        // The screens may differ from those at the time of saving, so the frame is checked against
        // the present ones.
        m_window.setFrame(WindowPlacement::keepOnScreen(saved, m_window.screenAreas()));
    }
    // The normal frame is already set at this point, and full screen wins when both flags are
    // stored.
    if (placement && placement->fullscreen)
        m_window.setFullScreen(true);
    else if (placement && placement->maximized)
        m_window.maximize();
    m_window.show();
    m_window.focus();

    // The state is read back from the window, which may not have followed the request. The
    // listener comes last, so events delivered during the steps above are not saved.
    setFullScreen(m_window.isFullScreen());
    setMaximized(m_window.isMaximized());
    m_window.setListener([this](WindowControl::Event event) { onWindowEvent(int(event)); });
}

void DesktopWindowService::onWindowEvent(int value) {
    switch (WindowControl::Event(value)) {
    case WindowControl::Event::moved:
    case WindowControl::Event::resized:
        // Each move or resize replaces the held subscription with one for a new 400 ms timer, so a
        // drag need not write a record for each step.
        m_captureTimer = m_clock.singleShot(kCaptureDelay, &m_context, [this] {
            m_captureTimer = Subscription();
            captureNow();
        });
        return;
    case WindowControl::Event::maximized:
        setMaximized(true);
        break;
    case WindowControl::Event::unmaximized:
        setMaximized(false);
        break;
    case WindowControl::Event::enteredFullScreen:
        setFullScreen(true);
        break;
    case WindowControl::Event::leftFullScreen:
        setFullScreen(false);
        break;
    }
    captureNow();
}

void DesktopWindowService::setFullScreen(bool value) {
    // Repeated events with the same value add nothing to the stream.
    if (m_isFullScreen == value) return;
    m_isFullScreen = value;
    m_fullScreen.add(value);
}

void DesktopWindowService::setMaximized(bool value) {
    if (m_isMaximized == value) return;
    m_isMaximized = value;
    m_maximized.add(value);
}

// The stored frame is always the last normal one, so a window closed maximised or in full
// screen first comes back at its normal frame.
void DesktopWindowService::captureNow() {
    // Nothing stored yet: no position, and the default size.
    WindowPlacement placement = m_store.windowPlacement().value_or(WindowPlacement{});
    // In full screen or maximised only the flags change. A stored 1000 x 700 frame stays 1000 x
    // 700 while the window fills a larger screen.
    if (m_window.isFullScreen()) {
        placement.fullscreen = true;
        placement.maximized = false;
    } else if (m_window.isMaximized()) {
        placement.maximized = true;
        placement.fullscreen = false;
    } else {
        const QRectF frame = m_window.frame();
        placement = WindowPlacement{.x = frame.left(),
                                    .y = frame.top(),
                                    .width = frame.width(),
                                    .height = frame.height(),
                                    .maximized = false,
                                    .fullscreen = false};
    }
    save(placement);
}

// `captureNow` does not wait for this task, so the placement is taken by value to live in the
// coroutine, and a failed write is logged here.
QCoro::Task<> DesktopWindowService::save(WindowPlacement placement) {
    auto saved = co_await m_store.saveWindowPlacement(std::move(placement));
    if (!saved)
        Logger(QStringLiteral("DesktopWindowService"))
            .warning(u"Failed to persist window placement", saved.error());
}
