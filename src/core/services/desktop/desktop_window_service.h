#pragma once

#include "core/async/stream_controller.h"
#include "core/async/subscription.h"
#include "core/services/desktop/window_placement.h"

#include <qcoro/qcorotask.h>

#include <QObject>

class Clock;
class DesktopSessionStore;
class WindowControl;

// Opens the main window where it was left and saves its placement as it moves, resizes,
// maximises and enters or leaves full screen. UI thread only.
class DesktopWindowService {
public:
    static constexpr std::chrono::milliseconds kCaptureDelay{400};
    static constexpr double kMinimumWidth = 720;
    static constexpr double kMinimumHeight = 560;

    DesktopWindowService(DesktopSessionStore &store, WindowControl &window, Clock &clock);

    // The start-up step: restore, show and focus the window, then follow it.
    void init();

    bool isFullScreen() const { return m_isFullScreen; }
    bool isMaximized() const { return m_isMaximized; }
    // The current value on listen, then every change.
    Stream<bool> watchFullScreen() const { return m_fullScreen.stream(); }
    Stream<bool> watchMaximized() const { return m_maximized.stream(); }

private:
    void onWindowEvent(int event);
    void setFullScreen(bool value);
    void setMaximized(bool value);
    void captureNow();
    QCoro::Task<> save(WindowPlacement placement);

    DesktopSessionStore &m_store;
    WindowControl &m_window;
    Clock &m_clock;
    QObject m_context;
    Subscription m_captureTimer;
    bool m_isFullScreen = false;
    bool m_isMaximized = false;
    StreamController<bool> m_fullScreen{StreamController<bool>::Replay::latest};
    StreamController<bool> m_maximized{StreamController<bool>::Replay::latest};
};
