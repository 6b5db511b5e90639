#include "app/lifecycle/app_lifecycle.h"

#include "app/app_test_support.h"
#include "app/lifecycle/lifecycle_hooks.h"
#include "core/api/sync_coordinator.h"
#include "core/database/daos/activities_dao.h"
#include "core/database/daos/sync_queue_dao.h"
#include "core/services/notification/notification_service.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotimer.h>

#include <memory>

namespace {

// Only the changes of the decided state are reported, each once.
struct Recorder {
    AppLifecycle::Hooks hooks() {
        return {.paused = [this] { events << QStringLiteral("paused"); },
                .resumed = [this] { events << QStringLiteral("resumed"); },
                .quitting = {}};
    }
    QStringList events;
};

// A guard against hangs, not a time limit.
bool eventually(const std::function<bool()> &condition) {
    return QTest::qWaitFor(condition, 30'000);
}

void activate(QWidget &window) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 30'000));
    ASSERT_TRUE(eventually([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }));
}

// Minimising does not always take the focus away; a program whose every window is minimised
// is paused all the same.
TEST(AppLifecycleTest, PausesWhenEveryWindowIsMinimisedAndResumesWhenOneIsBack) {
    QWidget window;
    window.resize(240, 160);
    activate(window);
    Recorder recorder;
    AppLifecycle lifecycle(recorder.hooks());

    window.showMinimized();
    ASSERT_TRUE(eventually([&] { return !recorder.events.isEmpty(); }));
    EXPECT_EQ(recorder.events, QStringList{QStringLiteral("paused")});
    EXPECT_TRUE(lifecycle.isPaused());
    window.showNormal();
    activate(window);
    ASSERT_TRUE(eventually([&] { return recorder.events.size() == 2; }));
    EXPECT_EQ(recorder.events.last(), QStringLiteral("resumed"));
    EXPECT_FALSE(lifecycle.isPaused());
}

// Focus as a window manager moves it: no window of ours active is a pause, one active again a
// resume, each reported once however many state changes come in between.
TEST(RealWindowLifecycle, PausesWhenNoWindowOfOursIsActiveAndResumesWhenOneIs) {
    if (QGuiApplication::platformName() != u"xcb") GTEST_SKIP() << "needs a real X server";
    QWidget window;
    window.resize(240, 160);
    activate(window);
    Recorder recorder;
    AppLifecycle lifecycle(recorder.hooks());

    window.hide();
    ASSERT_TRUE(eventually([] { return QGuiApplication::applicationState() != Qt::ApplicationActive; }));
    ASSERT_TRUE(eventually([&] { return !recorder.events.isEmpty(); }));
    EXPECT_EQ(recorder.events, QStringList{QStringLiteral("paused")});
    activate(window);
    ASSERT_TRUE(eventually([&] { return recorder.events.size() == 2; }));
    EXPECT_EQ(recorder.events.last(), QStringLiteral("resumed"));
    window.showMinimized();
    ASSERT_TRUE(eventually([&] { return recorder.events.size() == 3; }));
    EXPECT_EQ(recorder.events.last(), QStringLiteral("paused"));
    window.showNormal();
    activate(window);
    ASSERT_TRUE(eventually([&] { return recorder.events.size() == 4; }));
    EXPECT_EQ(recorder.events.last(), QStringLiteral("resumed"));
}

struct QuitWork {
    bool told = false;
    bool finished = false;
};

QCoro::Task<> untilTold(std::shared_ptr<QuitWork> work) {
    while (!work->told)
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    work->finished = true;
}

// Quitting runs the hook while the event loop still serves it, and waits for it; a hook that
// never ends (a dead server) holds the quit for the grace only.
TEST(AppLifecycleTest, QuitWaitsForTheQuitWorkButNoLongerThanTheGrace) {
    for (const bool ends : {true, false}) {
        SCOPED_TRACE(ends ? "work ends" : "work hangs");
        auto work = std::make_shared<QuitWork>();
        int paused = 0;
        AppLifecycle lifecycle({.paused = [&paused] { ++paused; },
                                .resumed = {},
                                .quitting =
                                    [work, ends] {
                                        // Served by the quit's own loop: the main loop has ended.
                                        QTimer::singleShot(0, qApp, [work, ends] { work->told = ends; });
                                        return untilTold(work);
                                    }},
                               std::chrono::milliseconds(200));
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        EXPECT_EQ(work->finished, ends);
        EXPECT_TRUE(lifecycle.isPaused());
        EXPECT_EQ(paused, 0) << "quit goes to the quit work, not to the pause hook";
        work->told = true;
        EXPECT_TRUE(eventually([&] { return work->finished; }));
    }
}

// The services' side: resume clears the badge and re-plans, pause sends what is queued, and quit
// stores what is still in its queue batch.
TEST(AppLifecycleTest, TheHooksReachSyncAndNotifications) {
    AppFixture app;
    app.initLocator();
    ASSERT_TRUE(AppFixture::run([&]() -> QCoro::Task<bool> {
        co_await app.locator.get<NotificationService>().init();
        co_await app.locator.get<SyncCoordinator>().init();
        co_return true;
    }()));
    database_test::settle(app.locator.get<AppDatabase>());
    const AppLifecycle::Hooks hooks = lifecycleHooks(app.locator);
    const qsizetype badgeClears = app.platform.channel.calls.count(QStringLiteral("clearBadge"));
    hooks.resumed();
    database_test::settle(app.locator.get<AppDatabase>());
    EXPECT_EQ(app.platform.channel.calls.count(QStringLiteral("clearBadge")), badgeClears + 1);

    AppDatabase &database = app.locator.get<AppDatabase>();
    const auto edit = [&](const char *id) {
        ActivityModel model;
        model.id = QString::fromLatin1(id);
        model.title = QStringLiteral("Last edit");
        model.createdAt = app.clock.now();
        model.updatedAt = app.clock.now();
        EXPECT_TRUE(AppFixture::run(database.activitiesDao().putActivity(model)));
        database_test::settle(database);
    };
    const auto queued = [&] { return AppFixture::run(database.syncQueueDao().getAll()).value().size(); };
    edit("paused");
    hooks.paused();
    database_test::settle(database);
    EXPECT_EQ(queued(), 1) << "a pause stores what waits in the queue batch";

    edit("quit");
    ASSERT_TRUE(AppFixture::run([&]() -> QCoro::Task<bool> {
        co_await hooks.quitting();
        co_return true;
    }()));
    EXPECT_EQ(queued(), 2);
}

} // namespace
