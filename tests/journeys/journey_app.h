#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

class LinuxPlatform;
class MainPage;
class QWindow;
class TarnelApp;

// One start of the program as it ships, as a test fixture: the runner's steps (the main window,
// the Linux platform, `tarnelAppMain`) in a home that the journey gave through the environment,
// on the display, session bus and keyring the wrappers set up. Closing the window at the end
// quits the program its own way. Each fixture runs in a process of its own (see JourneyHome).
class EventLoopWatchdog;

class JourneyScene : public ::testing::Test {
protected:
    JourneyScene();
    ~JourneyScene() override;
    void SetUp() override;
    void TearDown() override;

    QMainWindow &window() { return *m_window; }
    QWindow *windowHandle() const;
    TarnelApp *app() const;

    // Whether the program's standard folders lie in the journey's home.
    static QString home();
    static QString databasePath();

    // Waits (bounded) until the splash lets input through and a routed screen is up.
    void waitUntilStarted();
    // The login screen, then "continue without an account", then the main page.
    MainPage *continueAsGuest();
    // The main page once it shows the desktop tabs.
    MainPage *mainPage();

    // Polls `condition` while the program runs, up to `limit` (a guard against hangs).
    static bool eventually(const std::function<bool()> &condition,
                           std::chrono::milliseconds limit = std::chrono::seconds(60));
    // Lets the program run for `time` with the event loop asleep between events.
    static void idle(std::chrono::milliseconds time);
    // Whether `widget` and what it stands in have finished coming in: no page it lies in still
    // plays its entrance, the dialog or menu holding it has grown or faded in, and the sheet
    // holding it has risen to the window's bottom. What takes input only then is waited for on this, not for
    // a time.
    static bool cameIn(QWidget *widget);

    // Waits (bounded) until a press at `at` would reach `widget` rather than something over it.
    static bool reachable(QWidget *widget, QPointF at);
    // Input as the window system delivers it: to the window, at a point of `widget`.
    void click(QWidget *widget, QPointF at, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = {});
    void click(QWidget *widget) { click(widget, QRectF(widget->rect()).center()); }
    void doubleClick(QWidget *widget, QPointF at);
    void press(QWidget *widget, QPointF at);
    void moveTo(QWidget *widget, QPointF at);
    void release(QWidget *widget, QPointF at);
    // Press, move there in `steps` steps, release.
    void drag(QWidget *widget, QPointF from, QPointF to, int steps = 12);
    // One notch of a mouse wheel is 120; negative scrolls down.
    void wheel(QWidget *widget, QPointF at, int angleDelta, Qt::Orientation orientation = Qt::Vertical);
    void key(int key, Qt::KeyboardModifiers modifiers = {});
    void type(const QString &text);

    // The part of the window a widget has: its rectangle cut by its ancestors' (in window
    // coordinates); empty when hidden or pushed out of view.
    static QRect roomInWindow(QWidget *widget);
    // The widget and its ancestors with their geometry and visible region, for failure messages.
    static std::string describe(QWidget *widget);

    // What the screen shows in `widget`'s room in the window, from the X server: its own
    // painting and whatever floats over it, as the user sees it.
    QImage onScreen(QWidget *widget);
    // The share of the image's pixels that differ from its most frequent colour.
    static double paintedShare(const QImage &image);

private:
    std::unique_ptr<EventLoopWatchdog> m_watchdog;
    std::unique_ptr<QMainWindow> m_window;
    std::unique_ptr<LinuxPlatform> m_platform;
};

// Finds the first visible widget of type T under `root` that `accept` takes.
template <typename T>
T *findVisible(QWidget *root, const std::function<bool(T *)> &accept = {}) {
    if (!root) return nullptr;
    for (T *candidate : root->findChildren<T *>()) {
        if (candidate->isVisibleTo(root->window()) && candidate->isVisible() &&
            (!accept || accept(candidate)))
            return candidate;
    }
    return nullptr;
}
