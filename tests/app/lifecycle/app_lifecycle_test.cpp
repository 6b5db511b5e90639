#include "app/lifecycle/app_lifecycle.h"

#include "app/app_test_support.h"
#include "app/lifecycle/lifecycle_hooks.h"
#include "core/api/sync_coordinator.h"
#include "core/database/daos/activities_dao.h"
#include "core/database/daos/knowledge_dao.h"
#include "core/database/daos/sync_queue_dao.h"
#include "core/services/notification/notification_service.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"
#include "features/knowledge_base/presentation/cubit/knowledge_editor_cubit.h"
#include "features/knowledge_base/presentation/pages/knowledge_editor_page.h"
#include "platform/quit_on_signals.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotimer.h>

#include <csignal>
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

QCoro::Task<> afterMilliseconds(int milliseconds, std::function<void()> then) {
    co_await QCoro::sleepFor(std::chrono::milliseconds(milliseconds));
    then();
}

// The screens hand on what they hold, the saves are stored, and only then does the last sync
// run; saves that cannot finish hold the quit for their grace only, and say so.
TEST(AppLifecycleTest, QuitClosesTheScreensThenWaitsForTheSavesThenSyncs) {
    for (const bool savesEnd : {true, false}) {
        SCOPED_TRACE(savesEnd ? "saves end" : "saves hang");
        QStringList order;
        QStringList logged;
        auto previous = Logger::installSink([&logged](const QString &line) { logged << line; });
        auto hang = std::make_shared<QuitWork>();
        {
            AppLifecycle lifecycle({.paused = {},
                                    .resumed = {},
                                    .closing = [&order] { order << QStringLiteral("closing"); },
                                    .saving =
                                        [&order, savesEnd, hang] {
                                            order << QStringLiteral("saving");
                                            if (!savesEnd) return untilTold(hang);
                                            return afterMilliseconds(
                                                20, [&order] { order << QStringLiteral("saved"); });
                                        },
                                    .quitting =
                                        [&order] {
                                            order << QStringLiteral("quitting");
                                            return afterMilliseconds(0, [] {});
                                        }},
                                   std::chrono::milliseconds(2000));
            lifecycle.setSaveGrace(std::chrono::milliseconds(200));
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            QCoreApplication::exec();
        }
        Logger::installSink(std::move(previous));
        hang->told = true;
        EXPECT_TRUE(eventually([&] { return hang->finished || savesEnd; }));
        if (savesEnd) {
            EXPECT_EQ(order, (QStringList{u"closing"_qs, u"saving"_qs, u"saved"_qs, u"quitting"_qs}));
            EXPECT_TRUE(logged.filter(u"saves"_qs).isEmpty());
        } else {
            EXPECT_EQ(order, (QStringList{u"closing"_qs, u"saving"_qs, u"quitting"_qs}));
            EXPECT_EQ(logged.filter(u"Quit did not wait any longer for saves to finish"_qs).size(), 1);
        }
    }
}

// A logout or a kill asks for the same quit as the close button; a second signal while the
// quit waits for the saves does not cut the wait short.
TEST(AppLifecycleTest, QuitSignalsEndTheProgramThroughTheOneQuit) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        QuitOnSignals quitSignals;
        ASSERT_TRUE(quitSignals.isInstalled());
        bool saved = false;
        AppLifecycle lifecycle({.paused = {},
                                .resumed = {},
                                .closing = {},
                                .saving =
                                    [&saved, signal] {
                                        std::raise(signal);
                                        return afterMilliseconds(50, [&saved] { saved = true; });
                                    },
                                .quitting = {}});
        // A hang guard: without the handler the signal ends the test program itself.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(2); });
        guard.start(30'000);
        QTimer::singleShot(0, qApp, [signal] { std::raise(signal); });
        EXPECT_EQ(QCoreApplication::exec(), 0);
        EXPECT_TRUE(saved);
        EXPECT_TRUE(lifecycle.isPaused());
    }
}

// The program's own quit path with its real state holders: a page typed in a moment before
// quitting is stored, and its change waits in the sync queue for the next start.
TEST(AppLifecycleTest, QuittingStoresThePageTypedInAMomentBefore) {
    AppFixture app;
    app.initLocator();
    AppDatabase &database = app.locator.get<AppDatabase>();
    KnowledgeBloc &knowledge = app.locator.get<KnowledgeBloc>();
    const KnowledgeItem page({.id = u"p"_qs,
                              .title = u"Notes"_qs,
                              .createdAt = app.clock.now().addDays(-1),
                              .updatedAt = app.clock.now().addDays(-1),
                              .sortOrder = 0});
    ASSERT_TRUE(AppFixture::run(database.knowledgeDao().put(KnowledgeItemModel::fromEntity(page))));
    database_test::settle(database);
    // Made after the page was stored, so that only the edit is queued.
    app.locator.get<SyncCoordinator>();
    knowledge.add(WatchKnowledgeItemsEvent{});
    ASSERT_TRUE(eventually([&] { return std::holds_alternative<KnowledgeLoaded>(knowledge.state()); }));
    app.clock.advance(std::chrono::seconds(1));
    database_test::settle(database);
    const auto queued = [&] { return AppFixture::run(database.syncQueueDao().getAll()).value().size(); };
    ASSERT_EQ(queued(), 0);

    auto *screen = new QWidget;
    screen->setAttribute(Qt::WA_DontShowOnScreen);
    screen->resize(900, 600);
    auto *editorPage = new KnowledgeEditorPage({knowledge, app.clock}, page, {}, {}, std::nullopt, screen);
    editorPage->resize(screen->size());
    screen->show();
    // The text shows once it is read; only then can it be typed in.
    ASSERT_TRUE(eventually([&] { return !editorPage->cubit().state().isLoadingContent; }));
    // A long page, so that writing it out on a worker is still under way when the page goes.
    BlockList blocks;
    for (int line = 0; line < 2000; ++line)
        blocks.append(TextBlock::create(QStringLiteral("Line %1 typed just before quitting").arg(line)));
    editorPage->cubit().setDocument(EditorDocument::create(blocks));
    editorPage->cubit().setTitle(u"Typed just before quitting"_qs);

    AppLifecycle::Hooks hooks = lifecycleHooks(app.locator);
    hooks.closing = [screen] { delete screen; };
    AppLifecycle lifecycle(std::move(hooks));
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();

    const auto row = AppFixture::run(database.knowledgeDao().getById(u"p"_qs));
    ASSERT_TRUE(row && *row);
    EXPECT_EQ((*row)->title, u"Typed just before quitting"_qs);
    EXPECT_TRUE((*row)->content.contains(u"Line 1999 typed just before quitting"_qs));
    EXPECT_EQ(queued(), 1) << "the edit waits to reach the other devices";
}

} // namespace
