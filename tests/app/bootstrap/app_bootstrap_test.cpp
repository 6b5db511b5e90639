/*
 * Runs the whole start-up over fakes and checks what it leaves behind: log lines, the locator's
 * count, and calls to the secure store and the window. Each run gets a fresh AppFixture, whose
 * switches must be set before start-up and whose records are read after it. The cases cover a full
 * start, early steps that fail without stopping it, a locator failure that does stop it, the
 * wrapper that catches a step's exceptions, and the delayed LAN start.
 */
#include "app/bootstrap/app_bootstrap.h"

#include "app/app_test_support.h"
#include "core/api/sync_coordinator.h"
#include "core/lan_sync/lan_sync_service.h"
#include "core/services/notification/notification_service.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThreadPool>

#include <stdexcept>

namespace {

// Runs start-up to its end; answers whether it threw.
bool runBootstrap(AppFixture &app) {
    bool threw = false;
    // A coroutine lambda reads its captures through the closure object, so the closure stays a
    // named local until the task has ended.
    auto attempt = [&]() -> QCoro::Task<bool> {
        try {
            auto run = AppBootstrap::run(app.locator, app.environment());
            co_await run;
        } catch (...) {
            threw = true;
        }
        // The value carries nothing; the outcome travels in `threw`.
        co_return true;
    };
    AppFixture::run(attempt());
    return threw;
}

TEST(AppBootstrapTest, AFullStartLogsNothingAndEndsWithTheWindowShown) {
    AppFixture app;
    EXPECT_FALSE(runBootstrap(app));

    EXPECT_EQ(app.linesOf(QStringLiteral("Bootstrap")), QStringList());
    // The failing early steps below must reach the same count, while a failed locator leaves 0.
    EXPECT_EQ(app.locator.count(), 64);
    // First-run cleanup wiped the store and remembered the run.
    EXPECT_EQ(app.platform.secureStore.deleteAllCalls, 1);
    EXPECT_EQ(app.platform.preferences.values.value(QStringLiteral("has_run_before")), true);
    EXPECT_TRUE(app.locator.get<NotificationService>().isInitialized());
    EXPECT_TRUE(app.locator.isBuilt<SyncCoordinator>());
    EXPECT_TRUE(app.platform.window.calls.contains(QStringLiteral("show")));
}

TEST(AppBootstrapTest, FailingStepsAreLoggedByNameAndTheLaterStepsStillRun) {
    struct Case {
        const char *name;
        std::function<void(AppFixture &)> breakIt;
        QString line;
    };
    // The first case still delivers a usable path and only adds a warning; the second makes the
    // secure store itself fail.
    const QList<Case> cases{
        {"location", [](AppFixture &app) { app.locationWarning = QStringLiteral("copy failed"); },
         QStringLiteral("⚠️ [Bootstrap] Failed to initialize database location")},
        {"first run", [](AppFixture &app) { app.platform.secureStore.failing = true; },
         QStringLiteral("⚠️ [Bootstrap] Failed to initialize first-run cleanup")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AppFixture app;
        c.breakIt(app);
        EXPECT_FALSE(runBootstrap(app));
        const QStringList lines = app.linesOf(QStringLiteral("Bootstrap"));
        ASSERT_FALSE(lines.isEmpty());
        // Only the first line is compared, so further Bootstrap lines do not fail a case.
        EXPECT_EQ(lines.first(), c.line);
        EXPECT_EQ(app.locator.count(), 64);
        EXPECT_TRUE(app.platform.window.calls.contains(QStringLiteral("show")));
    }
}

TEST(AppBootstrapTest, AFailedLocatorIsLoggedAsAnErrorAndStopsStartUp) {
    AppFixture app;
    // The database factory now returns null, which has to surface as an exception from start-up.
    app.failDatabase = true;
    EXPECT_TRUE(runBootstrap(app));

    const QStringList lines = app.linesOf(QStringLiteral("Bootstrap"));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), QStringLiteral("❌ [Bootstrap] Failed to initialize dependencies"));
    EXPECT_TRUE(app.logged.filter(QStringLiteral("StackTrace: ")).size() == 1);
    EXPECT_EQ(app.locator.count(), 0);
    // No wipe and no window call: nothing after the locator step may run.
    EXPECT_EQ(app.platform.secureStore.deleteAllCalls, 0);
    EXPECT_TRUE(app.platform.window.calls.isEmpty());
}

TEST(AppBootstrapTest, InitSafelyCatchesThrowsBeforeAndAfterTheFirstSuspension) {
    AppFixture app;
    int ran = 0;
    auto steps = [&]() -> QCoro::Task<bool> {
        // Without co_await or co_return this lambda is a plain function, so it throws while being
        // called, before a task exists.
        co_await AppBootstrap::initSafely(QStringLiteral("sync"),
                                          []() -> QCoro::Task<> { throw std::runtime_error("at once"); });
        co_await AppBootstrap::initSafely(QStringLiteral("notifications"), [&]() -> QCoro::Task<> {
            co_await AppBootstrap::initSafely(QStringLiteral("inner"), [&]() -> QCoro::Task<> {
                ++ran;
                co_return;
            });
            // Thrown inside a real coroutine, after the inner step has finished, and not derived
            // from std::exception, so a handler for that type alone would miss it.
            throw 42;
        });
        co_return true;
    };
    AppFixture::run(steps());
    EXPECT_EQ(ran, 1);
    // Exactly two lines: the inner step succeeded and logs nothing.
    EXPECT_EQ(app.linesOf(QStringLiteral("Bootstrap")),
              (QStringList{QStringLiteral("⚠️ [Bootstrap] Failed to initialize sync"),
                           QStringLiteral("⚠️ [Bootstrap] Failed to initialize notifications")}));
    EXPECT_TRUE(app.logged.contains(QStringLiteral("Error: at once")));
}

} // namespace

namespace {

// Start-up reads the stored sync mode: LAN sync starts on the clock, 2.5 s after the sync step,
// and only in a mode other than cloud.
TEST(AppBootstrapTest, LanSyncStartsLaterOnlyOutsideCloudMode) {
    for (const char *mode : {"cloud", "hybrid"}) {
        SCOPED_TRACE(mode);
        AppFixture app;
        // Otherwise this would count as a first run, whose cleanup wipes the secure store holding
        // the mode set next.
        app.platform.preferences.values.insert(QStringLiteral("has_run_before"), true);
        app.platform.secureStore.entries.insert(QStringLiteral("sync_mode"), QString::fromLatin1(mode));
        ASSERT_FALSE(runBootstrap(app));
        EXPECT_EQ(app.linesOf(QStringLiteral("Bootstrap")), QStringList());
        LanSyncService &lan = app.locator.get<LanSyncService>();
        // The manual clock has not moved, so the delay is still pending in both modes.
        EXPECT_FALSE(lan.isRunning());

        app.clock.advance(SyncCoordinator::kLanStartDelay);
        database_test::settle(app.locator.get<AppDatabase>());
        // Expects false for cloud and true for hybrid.
        EXPECT_EQ(lan.isRunning(), std::string_view(mode) != "cloud");
        auto stop = [&lan]() -> QCoro::Task<bool> {
            auto stopping = lan.stop();
            co_await stopping;
            co_return true;
        };
        AppFixture::run(stop());
        // The identity key of a start is made in a worker; let that start see the stop and end.
        QThreadPool::globalInstance()->waitForDone();
        // Handling one event can post another, so a single round might leave some behind.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    }
}

} // namespace
