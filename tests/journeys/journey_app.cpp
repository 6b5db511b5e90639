#include "journey_app.h"

#include "app/shell/main_page.h"
#include "app/splash/animated_app_splash.h"
#include "app/tarnel_app.h"
#include "core/database/database_location.h"
#include "core/platform/app_entry_point.h"
#include "features/auth/presentation/pages/login_page.h"
#include "platform/linux_platform.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QIcon>
#include <QPushButton>
#include <QScreen>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <ctime>

extern "C" int tarnelAppMain(QMainWindow *window, const PlatformServices *platform);

namespace {

QPoint inWindow(QWidget *widget, QPointF at) {
    return widget->mapTo(widget->window(), at.toPoint());
}

} // namespace

QString JourneyScene::home() {
    return qEnvironmentVariable("TARNEL_JOURNEY_HOME");
}

QString JourneyScene::databasePath() {
    const auto folder = resolveDatabaseDirectory();
    return folder ? *folder + u'/' + QLatin1StringView(kDatabaseFileName) : QString();
}

void JourneyScene::SetUp() {
    if (home().isEmpty()) GTEST_SKIP() << "a start of a journey: runs only when a journey starts it";
    ASSERT_EQ(QGuiApplication::platformName(), u"xcb") << "a journey needs the real X server";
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
    // The user closes the window: the program quits as it does for them, through its event loop.
    QPointer<QMainWindow> window(m_window.get());
    QTimer::singleShot(0, window, [window] { window->close(); });
    bool hung = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, qApp, [&hung] {
        hung = true;
        QCoreApplication::exit(1);
    });
    watchdog.start(std::chrono::seconds(60));
    QApplication::exec();
    EXPECT_FALSE(hung) << "closing the window did not quit the program";
    m_platform.reset();
    m_window.reset();
    QFile ran(qEnvironmentVariable("TARNEL_JOURNEY_RAN"));
    EXPECT_TRUE(ran.open(QIODevice::WriteOnly));
}

QWindow *JourneyScene::windowHandle() const {
    return m_window->windowHandle();
}

TarnelApp *JourneyScene::app() const {
    return qobject_cast<TarnelApp *>(m_window->centralWidget());
}

bool JourneyScene::eventually(const std::function<bool()> &condition, std::chrono::milliseconds limit) {
    return QTest::qWaitFor(condition, int(limit.count()));
}

void JourneyScene::idle(std::chrono::milliseconds time) {
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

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

MainPage *JourneyScene::continueAsGuest() {
    LoginPage *login = nullptr;
    EXPECT_TRUE(eventually([&] { return (login = findVisible<LoginPage>(m_window.get())) != nullptr; }))
        << "a fresh home opens on the login screen";
    if (!login) return nullptr;
    QPushButton *guest = login->guestButton();
    click(guest, QRectF(guest->rect()).center());
    return mainPage();
}

MainPage *JourneyScene::mainPage() {
    MainPage *page = nullptr;
    EXPECT_TRUE(eventually([&] {
        page = findVisible<MainPage>(m_window.get());
        return page && page->tabBar() != nullptr;
    })) << "the main page with its tabs did not come up";
    return page;
}

void JourneyScene::click(QWidget *widget, QPointF at, Qt::MouseButton button,
                         Qt::KeyboardModifiers modifiers) {
    QTest::mouseMove(windowHandle(), inWindow(widget, at));
    QTest::mouseClick(windowHandle(), button, modifiers, inWindow(widget, at));
    QCoreApplication::processEvents();
}

void JourneyScene::doubleClick(QWidget *widget, QPointF at) {
    QTest::mouseMove(windowHandle(), inWindow(widget, at));
    QTest::mouseDClick(windowHandle(), Qt::LeftButton, {}, inWindow(widget, at));
    QCoreApplication::processEvents();
}

void JourneyScene::press(QWidget *widget, QPointF at) {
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
    for (int step = 1; step <= steps; ++step) {
        moveTo(widget, from + (to - from) * (double(step) / steps));
        QTest::qWait(16);
    }
    release(widget, to);
}

void JourneyScene::wheel(QWidget *widget, QPointF at, int angleDelta, Qt::Orientation orientation) {
    QTest::mouseMove(windowHandle(), inWindow(widget, at));
    const QPointF local = inWindow(widget, at);
    const QPoint delta = orientation == Qt::Vertical ? QPoint(0, angleDelta) : QPoint(angleDelta, 0);
    // Marked as the window system's own event, so that Qt passes it up from a widget that does
    // not take it, as it does for a real wheel.
    QWheelEvent event(local, windowHandle()->mapToGlobal(local), QPoint(), delta, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QCoreApplication::sendEvent(windowHandle(), &event);
    QCoreApplication::processEvents();
}

void JourneyScene::key(int key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(windowHandle(), Qt::Key(key), modifiers);
    QCoreApplication::processEvents();
}

void JourneyScene::type(const QString &text) {
    for (const QChar character : text)
        QTest::keyClick(windowHandle(), character.toLatin1());
    QCoreApplication::processEvents();
}

QImage JourneyScene::onScreen(QWidget *widget) {
    // What has been painted reaches the X server at the next flush.
    QCoreApplication::processEvents();
    idle(std::chrono::milliseconds(100));
    const QRect visible = widget->visibleRegion().boundingRect();
    if (visible.isEmpty()) return {};
    const QPoint origin = widget->mapTo(widget->window(), visible.topLeft());
    QScreen *screen = widget->window()->screen();
    return screen
        ->grabWindow(widget->window()->winId(), origin.x(), origin.y(), visible.width(), visible.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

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

double JourneyScene::cpuShareAtRest(std::chrono::milliseconds time) {
    const auto cpu = [] {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    };
    const auto wall = [] {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    };
    const double cpuBefore = cpu();
    const double wallBefore = wall();
    idle(time);
    return (cpu() - cpuBefore) / (wall() - wallBefore);
}
