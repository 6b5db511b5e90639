/*
 * Runs the whole program inside a GoogleTest fixture and drives it with mouse, wheel and key
 * events against a real X server. SetUp builds the window and the platform, hands both to
 * `tarnelAppMain` and waits for a first screen. The helpers then poll conditions while the event
 * loop runs, send input and read pixels back from the screen. Input goes to the top-level window
 * at a point mapped from a widget, so Qt decides which widget receives it. TearDown closes the
 * window through the event loop and then destroys what SetUp built.
 */
#include "journey_app.h"

#include "app/shell/main_page.h"
#include "app/splash/animated_app_splash.h"
#include "app/tarnel_app.h"
#include "core/database/database_location.h"
#include "core/platform/app_entry_point.h"
#include "features/auth/presentation/pages/login_page.h"
#include "platform/linux_platform.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/animations/page_navigator.h"
#include "shared/widgets/overlays/anchored_menu.h"
#include "shared/widgets/overlays/modal_bottom_sheet.h"
#include "support/rest_activity.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QIcon>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

extern "C" int tarnelAppMain(QMainWindow *window, const PlatformServices *platform);

// Stops the start when the program's event loop runs no timer for a long time (it blocks, or
// spins on posted events), with a line that says so, instead of waiting for the journey's limit.
class EventLoopWatchdog {
public:
    // The check is a strict "greater than" made once a second, so the stop comes when the last
    // beat is more than 45000 ms old, up to about a second late.
    static constexpr auto kLimit = std::chrono::seconds(45);

    // The beat starts at construction time, so the limit also covers a program that blocks before
    // its first timer fires.
    EventLoopWatchdog() : m_beat(now()) {
        // The journey's own: not counted among what the program does at rest.
        m_heartbeat.setObjectName(QString::fromLatin1(RestActivity::kUncounted));
        // Fires in the event loop of the thread that built the watchdog. At 250 ms there are about
        // 180 beats within the limit, so a loop that is merely slow does not trip it.
        QObject::connect(&m_heartbeat, &QTimer::timeout, &m_heartbeat, [this] { m_beat = now(); });
        m_heartbeat.start(250);
        m_thread = std::thread([this] {
            std::unique_lock lock(m_mutex);
            // The predicate is tested before the first wait as well, so a stop set early is not
            // lost. A second that passes without a stop gives false and runs the check; a stop
            // gives true and ends the thread.
            while (!m_stopping.wait_for(lock, std::chrono::seconds(1), [this] { return m_stop; })) {
                if (now() - m_beat.load() >
                    std::chrono::duration_cast<std::chrono::milliseconds>(kLimit).count()) {
                    std::fprintf(stderr,
                                 "journey: the program's event loop ran no timer for %lld s; stopping it\n",
                                 static_cast<long long>(kLimit.count()));
                    // Ends the process without destructors or exit handlers, which could wait for
                    // the stuck main thread. stderr is unbuffered, so the line above is already
                    // out.
                    std::_Exit(3);
                }
            }
        });
    }
    ~EventLoopWatchdog() {
        {
            // Set under the mutex the thread waits with; otherwise the notification could fall
            // between its test of the flag and its sleep, and be missed.
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_stopping.notify_all();
        // The join has to come before the members go: the thread still uses them, and destroying a
        // joinable std::thread terminates the process.
        m_thread.join();
    }

private:
    static qint64 now() {
        // The steady clock, so a change of the system time neither trips the watchdog nor holds it
        // off.
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    QTimer m_heartbeat;
    // Written by the heartbeat without the mutex and read by the thread, hence atomic.
    std::atomic<qint64> m_beat;
    std::mutex m_mutex;
    std::condition_variable m_stopping;
    bool m_stop = false;
    std::thread m_thread;
};

namespace {

QPoint inWindow(QWidget *widget, QPointF at) {
    return widget->mapTo(widget->window(), at.toPoint());
}

} // namespace

// Defined here, where EventLoopWatchdog and LinuxPlatform are complete types: the header only
// declares them, and a unique_ptr needs the full type to delete it.
JourneyScene::JourneyScene() = default;
JourneyScene::~JourneyScene() = default;

QString JourneyScene::home() {
    return qEnvironmentVariable("TARNEL_JOURNEY_HOME");
}

// Empty when no database folder can be resolved.
QString JourneyScene::databasePath() {
    const auto folder = resolveDatabaseDirectory();
    return folder ? *folder + u'/' + QLatin1StringView(kDatabaseFileName) : QString();
}

// The skip and the assertions return from here at once. GoogleTest still calls TearDown, which
// tells from the null `m_window` that nothing was started.
void JourneyScene::SetUp() {
    if (home().isEmpty()) GTEST_SKIP() << "a start of a journey: runs only when a journey starts it";
    ASSERT_EQ(QGuiApplication::platformName(), u"xcb") << "a journey needs the real X server";
    // Comes before the window and the program, so that a start-up which blocks is caught too.
    m_watchdog = std::make_unique<EventLoopWatchdog>();
    // The runner's steps, in its order (linux/runner/main.cpp).
    m_window = std::make_unique<QMainWindow>();
    m_window->setWindowTitle(QString());
    m_window->resize(1280, 800);
    m_window->setWindowIcon(QIcon(QStringLiteral(":/assets/logo/tarnel_logo.png")));
    m_platform = std::make_unique<LinuxPlatform>(m_window.get());
    ASSERT_EQ(tarnelAppMain(m_window.get(), &m_platform->services()), 0);
    waitUntilStarted();
}

void JourneyScene::TearDown() {
    if (!m_window) return;
    // Called for its side effect: with TARNEL_JOURNEY_SHOTS set, a failed journey leaves a picture
    // of its last state. The returned image is dropped.
    if (HasFailure()) onScreen(m_window.get());
    // The user closes the window: the program quits as it does for them, through its event loop.
    QPointer<QMainWindow> window(m_window.get());
    // The zero timer fires once `exec` below is running, so the quit that follows the close has a
    // loop to end.
    QTimer::singleShot(0, window, [window] { window->close(); });
    bool hung = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // After 60 s the loop is ended by force, so that teardown goes on and the expectation below
    // reports the hang. EventLoopWatchdog does not step in here, because its heartbeat keeps
    // running in this loop.
    QObject::connect(&watchdog, &QTimer::timeout, qApp, [&hung] {
        hung = true;
        QCoreApplication::exit(1);
    });
    watchdog.start(std::chrono::seconds(60));
    QApplication::exec();
    EXPECT_FALSE(hung) << "closing the window did not quit the program";
    // The platform was built on the window, so it goes first. The watchdog goes last and so covers
    // both destructions.
    m_platform.reset();
    m_window.reset();
    m_watchdog.reset();
    // Opening for writing creates the file, which marks that the fixture got this far; a skipped
    // start returned above and leaves none.
    QFile ran(qEnvironmentVariable("TARNEL_JOURNEY_RAN"));
    EXPECT_TRUE(ran.open(QIODevice::WriteOnly));
}

// Null until the window has a native handle, so input helpers are for use after the start.
QWindow *JourneyScene::windowHandle() const {
    return m_window->windowHandle();
}

TarnelApp *JourneyScene::app() const {
    return qobject_cast<TarnelApp *>(m_window->centralWidget());
}

// The condition is tested first, then again between rounds of event processing, so it may run many
// times and should be cheap to repeat.
bool JourneyScene::eventually(const std::function<bool()> &condition, std::chrono::milliseconds limit) {
    return QTest::qWaitFor(condition, int(limit.count()));
}

// A nested loop sleeps until the next event, where QTest::qWait would keep waking up to poll.
void JourneyScene::idle(std::chrono::milliseconds time) {
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

// Walks up the parents and answers false at the first container still in motion. The walk goes on
// past a window to its parent, so a dialog over a page waits for the page too. A null widget gives
// false.
bool JourneyScene::cameIn(QWidget *widget) {
    for (QWidget *at = widget; at; at = at->parentWidget()) {
        if (auto *navigator = qobject_cast<PageNavigator *>(at); navigator && navigator->isTransitioning())
            return false;
        if (auto *dialog = qobject_cast<FadeScaleDialog *>(at); dialog && dialog->transitionValue() < 1)
            return false;
        if (auto *menu = qobject_cast<AnchoredMenu *>(at); menu && menu->opacity() < 1) return false;
        // `at` is here the sheet's direct child, the part that rises. Both rectangles are in the
        // sheet's coordinates: in a sheet 800 high, a child 300 high at y 500 has its bottom at
        // 799, equal to the sheet's; at y 520 it is 819, still coming in.
        if (auto *sheet = qobject_cast<ModalBottomSheet *>(at->parentWidget());
            sheet && at->geometry().bottom() != sheet->rect().bottom())
            return false;
    }
    return widget != nullptr;
}

// The order matters: the splash step uses `app()` without a null check, which the first assertion
// has made good.
void JourneyScene::waitUntilStarted() {
    ASSERT_TRUE(eventually([this] { return app() != nullptr; })) << "start-up did not build the root widget";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get(), 60'000));
    ASSERT_TRUE(eventually([this] {
        auto *splash = app()->findChild<AnimatedAppSplash *>();
        return splash && splash->passesInput() && !splash->isOverlayShown();
    })) << "the splash never let input through";
    ASSERT_TRUE(eventually([this] {
        return findVisible<LoginPage>(m_window.get()) || findVisible<MainPage>(m_window.get());
    })) << "neither the login screen nor the main page came up";
}

// Null when no login screen came up. The failure is recorded with EXPECT, since ASSERT cannot be
// used in a function that returns a value.
MainPage *JourneyScene::continueAsGuest() {
    LoginPage *login = nullptr;
    EXPECT_TRUE(eventually([&] { return (login = findVisible<LoginPage>(m_window.get())) != nullptr; }))
        << "a fresh home opens on the login screen";
    if (!login) return nullptr;
    QPushButton *guest = login->guestButton();
    click(guest, QRectF(guest->rect()).center());
    return mainPage();
}

// On a timeout the last page seen is returned after the failure: null, or a page still without its
// tab bar.
MainPage *JourneyScene::mainPage() {
    MainPage *page = nullptr;
    EXPECT_TRUE(eventually([&] {
        page = findVisible<MainPage>(m_window.get());
        return page && page->tabBar() != nullptr;
    })) << "the main page with its tabs did not come up";
    return page;
}

bool JourneyScene::reachable(QWidget *widget, QPointF at) {
    const QPointer<QWidget> target(widget);
    // A user waits for a screen that is still coming in (a route's fade, a closing dialog) before
    // clicking what it shows; a journey does the same, bounded, so it clicks what it means to.
    return eventually([&] {
        // Events handled during the wait may delete the widget, hence the QPointer.
        if (!target) return false;
        QWidget *window = target->window();
        QWidget *hit = window->childAt(inWindow(target, at));
        if (!hit) hit = window;
        // A child counts, such as a label on a button. So does an ancestor, because `childAt`
        // passes over widgets that let the mouse through. A sibling or an overlay on top does not.
        return hit == target || target->isAncestorOf(hit) || hit->isAncestorOf(target);
    });
}

void JourneyScene::click(QWidget *widget, QPointF at, Qt::MouseButton button,
                         Qt::KeyboardModifiers modifiers) {
    reachable(widget, at);
    // The move goes first so that enter and hover events precede the press.
    QTest::mouseMove(windowHandle(), inWindow(widget, at));
    QTest::mouseClick(windowHandle(), button, modifiers, inWindow(widget, at));
    QCoreApplication::processEvents();
}

// Does not wait for the widget to be reachable, unlike `click`; the caller sees to that.
void JourneyScene::doubleClick(QWidget *widget, QPointF at) {
    QTest::mouseMove(windowHandle(), inWindow(widget, at));
    QTest::mouseDClick(windowHandle(), Qt::LeftButton, {}, inWindow(widget, at));
    QCoreApplication::processEvents();
}

void JourneyScene::press(QWidget *widget, QPointF at) {
    // A plate takes the pointer, its shadow included, until it has gone.
    reachable(widget, at);
    // The button stays down after this, so a `release` has to follow.
    QTest::mouseMove(windowHandle(), inWindow(widget, at));
    QTest::mousePress(windowHandle(), Qt::LeftButton, {}, inWindow(widget, at));
}

void JourneyScene::moveTo(QWidget *widget, QPointF at) {
    QTest::mouseMove(windowHandle(), inWindow(widget, at));
}

void JourneyScene::release(QWidget *widget, QPointF at) {
    QTest::mouseRelease(windowHandle(), Qt::LeftButton, {}, inWindow(widget, at));
    QCoreApplication::processEvents();
}

void JourneyScene::drag(QWidget *widget, QPointF from, QPointF to, int steps) {
    press(widget, from);
    // A pause past a click's length, as a hand makes before it moves.
    QTest::qWait(50);
    // The division is made in double, as integers would give 0 up to the last step. From x 0 to
    // 120 in 12 steps the pointer moves 10 at a time and ends on `to` exactly.
    for (int step = 1; step <= steps; ++step) {
        moveTo(widget, from + (to - from) * (double(step) / steps));
        QTest::qWait(16);
    }
    release(widget, to);
}

void JourneyScene::wheel(QWidget *widget, QPointF at, int angleDelta, Qt::Orientation orientation) {
    // Through the X server, as a mouse's wheel comes: only a wheel the window system delivers is
    // passed up by Qt from a widget that does not take it to the one that scrolls.
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    ASSERT_FALSE(xdotool.isEmpty()) << "a journey's wheel needs xdotool (scripts/install-deps)";
    reachable(widget, at);
    // xdotool takes screen coordinates, not the window coordinates of the other helpers.
    const QPoint global = widget->mapToGlobal(at.toPoint());
    // X's wheel buttons: 4 up, 5 down, 6 left, 7 right; a click is one notch of 120. The server
    // takes the move and the clicks in order, so the move needs no wait (`--sync` would wait
    // forever when the pointer is already there).
    const int button = orientation == Qt::Vertical ? (angleDelta > 0 ? 4 : 5) : (angleDelta > 0 ? 6 : 7);
    // Whole notches, at least one: 240 and 300 both give 2, and 60 gives 1.
    const int notches = std::max(1, std::abs(angleDelta) / 120);
    struct Counter : QObject {
        int wheels = 0;
        bool eventFilter(QObject *, QEvent *event) override {
            if (event->type() == QEvent::Wheel) ++wheels;
            return false;
        }
    } counter;
    // In place before xdotool starts, so no notch goes uncounted. The filter returns false, which
    // lets the events through.
    windowHandle()->installEventFilter(&counter);
    QProcess process;
    process.start(xdotool,
                  {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
                   QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(notches),
                   QStringLiteral("--delay"), QStringLiteral("8"), QString::number(button)});
    // Polled rather than waited for with a blocking call, so the program keeps handling events
    // meanwhile.
    EXPECT_TRUE(eventually([&] { return process.state() == QProcess::NotRunning; }))
        << "xdotool did not finish";
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // The end of xdotool only means that the clicks were sent; the events reach the window in
    // their own time.
    EXPECT_TRUE(eventually([&] { return counter.wheels >= notches; }))
        << "the window got " << counter.wheels << " of " << notches << " wheel notches";
    windowHandle()->removeEventFilter(&counter);
}

void JourneyScene::key(int key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(windowHandle(), Qt::Key(key), modifiers);
    QCoreApplication::processEvents();
}

// For Latin-1 text only: `toLatin1` gives 0 for other characters.
void JourneyScene::type(const QString &text) {
    for (const QChar character : text)
        QTest::keyClick(windowHandle(), character.toLatin1());
    QCoreApplication::processEvents();
}

QImage JourneyScene::onScreen(QWidget *widget) {
    // What has been painted reaches the X server at the next flush.
    QCoreApplication::processEvents();
    idle(std::chrono::milliseconds(100));
    // TARNEL_JOURNEY_SHOTS names a folder that keeps what the window showed at each look.
    if (const QString shots = qEnvironmentVariable("TARNEL_JOURNEY_SHOTS"); !shots.isEmpty()) {
        // Runs on through the process, so the number in the file name gives the order of the
        // looks. The picture shows the whole window, even when the widget has no room in it.
        static int shot = 0;
        widget->window()
            ->screen()
            ->grabWindow(widget->window()->winId())
            .save(QStringLiteral("%1/%2-%3-%4.png")
                      .arg(shots, QString::fromLatin1(
                                      ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                      .arg(++shot)
                      .arg(QString::fromLatin1(widget->metaObject()->className())));
    }
    const QRect room = roomInWindow(widget);
    if (room.isEmpty()) return {};
    QScreen *screen = widget->window()->screen();
    // The 32-bit format is what `paintedShare` needs to read a line as QRgb values.
    return screen->grabWindow(widget->window()->winId(), room.x(), room.y(), room.width(), room.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// In a window 800 high, a row 50 high at y 780 keeps a height of 20.
QRect JourneyScene::roomInWindow(QWidget *widget) {
    if (!widget || !widget->isVisible()) return {};
    QWidget *window = widget->window();
    QRect room(widget->mapTo(window, QPoint(0, 0)), widget->size());
    for (QWidget *ancestor = widget->parentWidget(); ancestor && ancestor != window;
         ancestor = ancestor->parentWidget())
        room &= QRect(ancestor->mapTo(window, QPoint(0, 0)), ancestor->size());
    return room & window->rect();
}

// Geometry is relative to the parent, the room to the window, so the two positions on a line
// usually differ. The list ends at the window.
std::string JourneyScene::describe(QWidget *widget) {
    std::string out;
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        const QRect g = w->geometry();
        const QRect v = roomInWindow(w);
        out += "\n  " + std::string(w->metaObject()->className()) + " " + w->objectName().toStdString() +
               " at " + std::to_string(g.x()) + "," + std::to_string(g.y()) + " " +
               std::to_string(g.width()) + "x" + std::to_string(g.height()) +
               (w->isVisible() ? "" : " hidden") + ", room in the window " + std::to_string(v.x()) + "," +
               std::to_string(v.y()) + " " + std::to_string(v.width()) + "x" + std::to_string(v.height());
        if (w->isWindow()) break;
    }
    return out;
}

// Takes the most frequent colour as the background: 100 pixels with 90 of one colour give 0.1, and
// a flat or empty image gives 0.
double JourneyScene::paintedShare(const QImage &image) {
    if (image.isNull() || image.width() * image.height() == 0) return 0;
    QHash<QRgb, qint64> counts;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            ++counts[line[x]];
    }
    qint64 most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        most = std::max(most, it.value());
    const qint64 all = qint64(image.width()) * image.height();
    return double(all - most) / double(all);
}
