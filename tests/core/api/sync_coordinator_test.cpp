#include "core/api/data_transformer.h"
#include "core/api/server_data_applier.h"
#include "core/api/sync_node.h"
#include "core/api/sync_queue_manager.h"
#include "core/database/daos/activities_dao.h"
#include "core/database/daos/sync_queue_dao.h"
#include "shared/utils/logger.h"
#include "stand_in_sync_server.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

#include <QTcpServer>

namespace {

using database_test::await;
using database_test::pumpUntil;

const QDateTime kT1(QDate(2026, 3, 1), QTime(10, 0));
// Nobody listens here: the push channel's attempts fail at once.
const QString kNoPush = QStringLiteral("ws://127.0.0.1:9");

ActivityModel activity(const QString &id, const QString &title) {
    ActivityModel model;
    model.id = id;
    model.title = title;
    model.createdAt = kT1;
    model.updatedAt = kT1;
    model.version = 1;
    return model;
}

QCoro::Task<bool> completes(QCoro::Task<> task) {
    co_await std::move(task);
    co_return true;
}

// Takes every line that loggers write while it lives.
struct LogCapture {
    LogCapture() {
        previous = Logger::installSink([this](const QString &line) { lines.append(line); });
    }
    ~LogCapture() { Logger::installSink(std::move(previous)); }
    QStringList lines;
    Logger::Sink previous;
};

// A server that takes the connection and never answers, as one that died mid-request.
struct SilentServer {
    SilentServer() { EXPECT_TRUE(server.listen(QHostAddress::LocalHost)); }
    QString apiBase() const { return QStringLiteral("http://127.0.0.1:%1/api/v1").arg(server.serverPort()); }
    QTcpServer server;
};

TEST(SyncCoordinatorTest, AnEditJustBeforeQuitIsStoredAndGoesOutWithTheFirstSyncOfTheNextStart) {
    QTemporaryDir folder;
    ManualClock clock;
    SilentServer silent;
    {
        SyncNode quitting(silent.apiBase(), kNoPush, clock, folder.path());
        quitting.store.entries.insert("access_token", "token");
        ASSERT_TRUE(
            await(quitting.database.activitiesDao().putActivity(activity("x", "Written at the end"))));
        database_test::settle(quitting.database);
        clock.advance(std::chrono::milliseconds(100));
        ASSERT_TRUE(await(quitting.database.syncQueueDao().getAll()).value().isEmpty())
            << "the edit is still in its queue batch";

        std::optional<bool> quit;
        auto waiter = test_support::awaitInto(completes(quitting.coordinator.prepareForQuit()), quit);
        ASSERT_TRUE(pumpUntil([&] { return silent.server.hasPendingConnections(); }))
            << "the last sync went out";
        EXPECT_EQ(await(quitting.database.syncQueueDao().getAll()).value().size(), 1);
        EXPECT_FALSE(quit.has_value()) << "quit waits for the last sync";
        clock.advance(SyncCoordinator::kQuitGrace);
        ASSERT_TRUE(pumpUntil([&] { return quit.has_value(); }))
            << "the dead server holds the quit no longer";
        // The request fails in the end; what it carried stays queued for the next start.
        delete silent.server.nextPendingConnection();
        silent.server.close();
        ASSERT_TRUE(pumpUntil([&] { return !quitting.coordinator.isSyncing(); }));
        EXPECT_EQ(await(quitting.database.syncQueueDao().getAll()).value().size(), 1);
    }

    QTemporaryDir serverFolder;
    StandInSyncServer::Options options;
    options.databasePath = serverFolder.filePath(QStringLiteral("server.sqlite"));
    StandInSyncServer server(options);
    ASSERT_TRUE(server.start());
    SyncNode next(server.apiBase(), server.pushEndpoint(), clock, folder.path());
    ASSERT_TRUE(await(next.auth.registerAccount("ada@example.org", "Ada", "correct horse")));
    await(completes(next.coordinator.init()));
    ASSERT_TRUE(pumpUntil([&] { return server.syncCalls() == 1 && !next.coordinator.isSyncing(); }));
    EXPECT_TRUE(await(next.database.syncQueueDao().getAll()).value().isEmpty());

    SyncNode other(server.apiBase(), server.pushEndpoint(), clock);
    ASSERT_TRUE(await(other.auth.login("ada@example.org", "correct horse")));
    await(completes(other.coordinator.syncAll(true)));
    const auto received = await(other.database.activitiesDao().getActivity("x")).value();
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(received->title, QStringLiteral("Written at the end"));
    next.webSocket.disconnect();
    other.webSocket.disconnect();
}

// A stop that comes while the delayed LAN start waits for the keyring (the device name) wins.
TEST(SyncCoordinatorTest, ADelayedLanStartThatStraddlesAStopStartsNothing) {
    struct Case {
        const char *name;
        std::function<QCoro::Task<>(SyncCoordinator &)> stop;
    };
    const QList<Case> cases{
        {"switched off", [](SyncCoordinator &sync) { return sync.setSyncEnabled(false); }},
        {"set to cloud", [](SyncCoordinator &sync) { return sync.setSyncMode(SyncMode::cloud); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ManualClock clock;
        SilentServer silent;
        SyncNode node(silent.apiBase(), kNoPush, clock);
        node.store.entries.insert("sync_mode", "hybrid");
        await(completes(node.coordinator.init()));
        node.store.holdingReads = true;
        clock.advance(SyncCoordinator::kLanStartDelay);
        ASSERT_FALSE(node.store.held.isEmpty()) << "the start waits for the keyring";
        std::optional<bool> stopped;
        auto waiter = test_support::awaitInto(completes(c.stop(node.coordinator)), stopped);
        node.store.releaseHeld();
        ASSERT_TRUE(pumpUntil([&] { return stopped.has_value(); }));
        database_test::settle(node.database);
        EXPECT_EQ(node.lan.starts, 0);
        EXPECT_FALSE(node.lan.isRunning());
    }
}

// Each keyring answer is a round trip (or an unlock prompt), and start-up waits for the step:
// what the step needs is asked for at once, not one answer after another.
TEST(SyncCoordinatorTest, StartAsksTheKeyringForItsKeysAtOnceAndPrewarmsBesideTheDeviceId) {
    ManualClock clock;
    SilentServer silent;
    SyncNode node(silent.apiBase(), kNoPush, clock);
    const QDateTime lastSync(QDate(2026, 3, 1), QTime(9, 15));
    node.store.entries.insert("last_sync_at", DataTransformer::dateToText(lastSync));
    node.store.entries.insert("sync_mode", "hybrid");
    node.store.entries.insert("sync_enabled", "false");
    node.store.holdingReads = true;
    bool started = false;
    auto waiter = test_support::awaitInto(node.coordinator.init(), started);
    EXPECT_EQ(node.store.held.size(), 3) << "the last sync time, the mode and the switch";

    // The three answers come; the device id's read is left waiting.
    node.store.holdingReads = false;
    node.store.heldKeys.insert("device_id");
    for (auto &answer : std::exchange(node.store.held, {}))
        answer();
    EXPECT_EQ(node.lan.prewarms, 1) << "the identity is warmed while the device id is read";
    ASSERT_TRUE(pumpUntil([&] { return started; }));
    EXPECT_EQ(node.coordinator.lastSyncAt(), lastSync);
    EXPECT_EQ(node.coordinator.syncMode(), SyncMode::hybrid);
    EXPECT_FALSE(node.coordinator.isSyncEnabled());
    node.store.releaseHeld();
    database_test::settle(node.database);
}

TEST(SyncCoordinatorTest, LanStartProblemsAreLoggedAndAnUnreadableNameFallsBackToTheDefault) {
    ManualClock clock;
    SilentServer silent;
    LogCapture log;
    SyncNode node(silent.apiBase(), kNoPush, clock);
    node.store.entries.insert("sync_mode", "lan");
    node.store.entries.insert("device_id", "0123456789");
    node.lan.prewarmFailure = QStringLiteral("keyring locked");
    await(completes(node.coordinator.init()));
    database_test::settle(node.database);
    EXPECT_TRUE(
        log.lines.contains(QStringLiteral("⚠️ [SyncCoordinator] LAN pre-warm failed: keyring locked")));

    node.store.failing = true;
    clock.advance(SyncCoordinator::kLanStartDelay);
    ASSERT_TRUE(pumpUntil([&] { return node.lan.starts == 1; }));
    // It starts, so nothing says it failed to.
    EXPECT_TRUE(
        log.lines.contains(QStringLiteral("⚠️ [SyncCoordinator] Failed to read the LAN device name")));
    EXPECT_FALSE(log.lines.filter(QStringLiteral("Failed to start LAN sync")).size());
    EXPECT_EQ(node.lan.lastName, QStringLiteral("Tarnel-012345"));
}

// Rows a paired device sent are written like local edits: queued for the server and announced to
// LAN sync, which sends them on to every paired device. Only the registry tells them from rows the
// server sent, which are neither queued nor announced.
TEST(SyncCoordinatorTest, RowsFromAPairedDeviceAreQueuedAndSentOnLikeLocalEdits) {
    ManualClock clock;
    SilentServer silent;
    SyncNode node(silent.apiBase(), kNoPush, clock);
    node.store.entries.insert("sync_mode", "lan");
    await(completes(node.coordinator.init()));
    const auto changeSet = [](const QString &id) {
        return WireJson{{"activities", WireJson::array({DataTransformer::activityToJson(activity(id, id))})}};
    };
    ServerDataApplier fromServer(node.database, node.registry, clock);
    ASSERT_TRUE(await(fromServer.applyServerData(changeSet(QStringLiteral("server-row")))));
    database_test::settle(node.database);
    clock.advance(SyncQueueManager::kBatchDelay);

    // As the app wires it: the LAN applier keeps a registry of its own that no sync queue reads.
    ServerWriteRegistry lanRegistry(clock);
    ServerDataApplier fromPeer(node.database, lanRegistry, clock);
    ASSERT_TRUE(await(fromPeer.applyServerData(changeSet(QStringLiteral("peer-row")))));
    database_test::settle(node.database);
    clock.advance(SyncQueueManager::kBatchDelay);
    ASSERT_TRUE(pumpUntil([&] { return node.lan.localChanges == 1; }));
    const auto queued = await(node.database.syncQueueDao().getAll()).value();
    ASSERT_EQ(queued.size(), 1);
    EXPECT_EQ(queued[0].second.entityId, QStringLiteral("peer-row"));
}

// A run that throws after it took the syncing flag must not end cloud sync for the session.
TEST(SyncCoordinatorTest, ARunThatThrowsIsLoggedAndLeavesSyncUsable) {
    ManualClock clock;
    SilentServer silent;
    LogCapture log;
    SyncNode node(silent.apiBase(), kNoPush, clock);
    node.connectivity.throwing = true;
    node.coordinator.scheduleAutoSync();
    clock.advance(SyncCoordinator::kDebounce);
    ASSERT_TRUE(
        pumpUntil([&] { return log.lines.contains(QStringLiteral("Error: connectivity service gone")); }));
    EXPECT_TRUE(log.lines.contains(QStringLiteral("❌ [SyncCoordinator] Background task failed")));
    EXPECT_FALSE(node.coordinator.isSyncing());

    node.connectivity.throwing = false;
    node.connectivity.online = false;
    node.coordinator.scheduleAutoSync();
    clock.advance(SyncCoordinator::kDebounce);
    ASSERT_TRUE(pumpUntil([&] { return !node.errors.isEmpty(); })) << "the next run still happens";
    EXPECT_EQ(node.errors, QStringList{QStringLiteral("No internet connection")});
}

// Back from the local network to the server: with the push channel coming up, or already up
// (signing in while on the local network brings it up), the switch brings the server's changes
// without any other device pushing.
TEST(SyncCoordinatorTest, LeavingLanOnlySyncsWhetherThePushChannelComesUpOrWasUp) {
    const struct {
        const char *name;
        SyncMode mode;
        bool channelUpBefore;
    } cases[] = {
        {"to cloud, channel comes up", SyncMode::cloud, false},
        {"to both, channel comes up", SyncMode::hybrid, false},
        {"to cloud, channel was up", SyncMode::cloud, true},
        {"to both, channel was up", SyncMode::hybrid, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir serverFolder;
        StandInSyncServer::Options options;
        options.databasePath = serverFolder.filePath(QStringLiteral("server.sqlite"));
        StandInSyncServer server(options);
        ASSERT_TRUE(server.start());
        ManualClock clock;
        SyncNode node(server.apiBase(), server.pushEndpoint(), clock);
        ASSERT_TRUE(await(node.auth.registerAccount("ada@example.org", "Ada", "correct horse")));
        node.store.entries.insert("sync_mode", "lan");
        await(completes(node.coordinator.init()));
        clock.advance(SyncCoordinator::kLanStartDelay);
        ASSERT_TRUE(pumpUntil([&] { return node.lan.isRunning(); }));
        if (c.channelUpBefore) {
            // As after a login: the channel is wired and connected whatever the mode.
            node.coordinator.wirePushChannel();
            await(completes(node.webSocket.connect()));
            ASSERT_TRUE(pumpUntil([&] { return node.webSocket.isConnected(); }));
        }
        // Whatever ran so far is over; from here only the switch may bring a sync.
        clock.advance(std::chrono::seconds(1));
        ASSERT_TRUE(pumpUntil([&] { return !node.coordinator.isSyncing(); }));
        database_test::settle(node.database);
        const int before = server.syncCalls();

        await(completes(node.coordinator.setSyncMode(c.mode)));
        ASSERT_TRUE(pumpUntil([&] { return node.webSocket.isConnected(); }));
        clock.advance(SyncCoordinator::kDebounce);
        EXPECT_TRUE(pumpUntil([&] { return server.syncCalls() > before && !node.coordinator.isSyncing(); }))
            << "the switch schedules a sync";
        node.webSocket.disconnect();
    }
}

} // namespace
