#include "core/api/sync_node.h"
#include "core/database/daos/activities_dao.h"
#include "core/database/daos/knowledge_dao.h"
#include "core/database/daos/sync_queue_dao.h"
#include "shared/utils/logger.h"
#include "stand_in_sync_server.h"

#include <gtest/gtest.h>

namespace {

using database_test::await;
using database_test::pumpUntil;

// A fixed time that rows are dated from. Tests shift it by seconds to say which edit is newer, so
// the outcome of a conflict never hangs on when the test runs.
const QDateTime kClientTime(QDate(2026, 3, 1), QTime(10, 0));

ActivityModel activity(const QString &id, int version, const QDateTime &updatedAt, const QString &title) {
    ActivityModel model;
    model.id = id;
    model.title = title;
    model.createdAt = kClientTime;
    model.updatedAt = updatedAt;
    model.version = version;
    return model;
}

template <typename T>
T run(QCoro::Task<T> task) {
    // The task has to be moved on, because a QCoro task cannot be copied.
    return await(std::move(task));
}

// Gives a task without a result a value, so that it fits run() and ASSERT_TRUE. The true says only
// that the task came to its end, not that its work succeeded. QCoro tasks start at once, so
// calling this already runs the inner task up to its first suspension; the tests that push data
// during a run depend on that.
QCoro::Task<bool> done(QCoro::Task<> task) {
    co_await std::move(task);
    co_return true;
}

class SyncClientTest : public ::testing::Test {
protected:
    SyncClientTest() {
        StandInSyncServer::Options options;
        options.databasePath = serverDir.filePath(QStringLiteral("server.sqlite"));
        server = std::make_unique<StandInSyncServer>(options);
        // EXPECT is used because a fatal ASSERT returns from its function with a value-less
        // return, which GoogleTest does not allow in a constructor.
        EXPECT_TRUE(server->start());
        a = std::make_unique<SyncNode>(server->apiBase(), server->pushEndpoint(), clock);
        b = std::make_unique<SyncNode>(server->apiBase(), server->pushEndpoint(), clock);
    }

    // Puts both nodes on one account: A creates it and B logs in with the same credentials. init()
    // comes after the tokens are in place. The final wait covers the push channels and also any
    // run started on the way, so that tests which count server calls afterwards begin from a quiet
    // state.
    void signInBoth() {
        ASSERT_TRUE(run(a->auth.registerAccount("ada@example.org", "Ada", "correct horse")));
        ASSERT_TRUE(run(b->auth.login("ada@example.org", "correct horse")));
        run(done(a->coordinator.init()));
        run(done(b->coordinator.init()));
        ASSERT_TRUE(pumpUntil([&] {
            return a->webSocket.isConnected() && b->webSocket.isConnected() && !a->coordinator.isSyncing() &&
                   !b->coordinator.isSyncing();
        }));
    }

    // Lets the queue batch and the debounce pass, then waits until a run has sent the queue (or,
    // with `expectError`, until a run has failed).
    void syncAfterEdit(SyncNode &node, bool expectError = false) {
        // Counting from here keeps an error left by an earlier step from passing for the one this
        // call waits for.
        const auto errorsBefore = node.errors.size();
        // The edit must have reached the queue before the clock moves. A batch timer armed after
        // the advance would not be due, and the edit would stay unsent.
        database_test::settle(node.database);
        clock.advance(SyncQueueManager::kBatchDelay);
        // The batch reads and writes each entry in turn before it asks for a run.
        for (int i = 0; i < 4; ++i)
            database_test::settle(node.database);
        // Each round makes a debounced run due, waits for it to end and then looks at the result.
        // A node that is still syncing is not judged, since its queue may be half dealt with. With
        // expectError the queue is no guide, because a failed run leaves its entries there, so a
        // grown error list ends the wait instead. After 20 rounds without either sign the helper
        // reports a failure.
        for (int round = 0; round < 20; ++round) {
            clock.advance(SyncCoordinator::kDebounce);
            pumpUntil([&] { return !node.coordinator.isSyncing(); });
            database_test::settle(node.database);
            if (node.coordinator.isSyncing()) continue;
            if (expectError) {
                if (node.errors.size() > errorsBefore) return;
            } else if (run(node.database.syncQueueDao().getAll()).value().isEmpty()) {
                return;
            }
        }
        ADD_FAILURE() << "no run sent the queue";
    }

    // One run of its own: the clock is shared, so another node's advance may have started one.
    void syncNow(SyncNode &node, bool force = false) {
        pumpUntil([&] { return !node.coordinator.isSyncing(); });
        run(done(node.coordinator.syncAll(force)));
        pumpUntil([&] { return !node.coordinator.isSyncing(); });
    }

    // value() unwraps the database's result; the optional that remains is empty when there is no
    // row with this id.
    std::optional<ActivityModel> stored(SyncNode &node, const QString &id) {
        return run(node.database.activitiesDao().getActivity(id)).value();
    }

    // Members are destroyed in reverse order: the nodes go first, then the server, then the clock
    // they were given, and last the folder that holds the server's database. Keep this order when
    // adding members.
    QTemporaryDir serverDir;
    ManualClock clock;
    std::unique_ptr<StandInSyncServer> server;
    std::unique_ptr<SyncNode> a;
    std::unique_ptr<SyncNode> b;
};

TEST_F(SyncClientTest, RegisterStoresTheWholeAnswerAndAFailedLoginLeavesNoTokens) {
    auto registered = run(a->auth.registerAccount("ada@example.org", "Ada", "correct horse"));
    ASSERT_TRUE(registered);
    EXPECT_TRUE(a->store.entries.contains("access_token"));
    EXPECT_TRUE(a->store.entries.contains("refresh_token"));
    EXPECT_TRUE(a->store.entries.contains("user_id"));
    // The answer is compared with true because it is a result that can also hold a failure.
    // Testing it as a condition would ask whether the read worked, not what it said.
    EXPECT_EQ(run(a->auth.isAuthenticated()), true);
    EXPECT_EQ(run(a->auth.isGuestMode()), false);

    // The address is already taken by A, so the server refuses it with a 409 even though the
    // request comes from another node with another password.
    auto again = run(b->auth.registerAccount("ada@example.org", "Ada", "other"));
    ASSERT_FALSE(again);
    EXPECT_TRUE(again.error().contains("409"));

    auto wrong = run(b->auth.login("ada@example.org", "wrong"));
    ASSERT_FALSE(wrong);
    EXPECT_TRUE(wrong.error().contains("401"));
    EXPECT_FALSE(b->store.entries.contains("access_token"));
    EXPECT_FALSE(b->store.entries.contains("refresh_token"));
    // A 401 from login means wrong credentials, not an expired token, so it must not set off a
    // refresh.
    EXPECT_EQ(server->refreshCalls(), 0);

    auto profile = run(a->auth.getProfile());
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->body["name"], "Ada");
}

TEST_F(SyncClientTest, GuestModeNeedsExactlyTrue) {
    // The stored text is compared with its case: "TRUE" does not count as guest mode, "true" does.
    a->store.entries.insert("guest_mode", "TRUE");
    EXPECT_EQ(run(a->auth.isAuthenticated()), false);
    a->store.entries.insert("guest_mode", "true");
    EXPECT_EQ(run(a->auth.isAuthenticated()), true);
    EXPECT_EQ(run(a->auth.isGuestMode()), true);
    // An unreadable token counts as none; an unreadable guest flag is reported.
    a->store.failing = true;
    EXPECT_FALSE(run(a->auth.hasAccount()));
    EXPECT_FALSE(run(a->auth.isAuthenticated()).has_value());
}

// The lines logged for failed requests while `act` runs.
QStringList requestFailuresLoggedBy(const std::function<void()> &act) {
    QStringList lines;
    // installSink hands back the sink it replaces, which is put back below. The lambda refers to
    // the local list, so it must not stay installed once this function has returned.
    const auto previous = Logger::installSink([&](const QString &line) {
        if (line.contains(u"ERROR[") || line.contains(u"Token refresh failed")) lines.append(line);
    });
    act();
    Logger::installSink(previous);
    return lines;
}

// A 401 that the refresh and retry mend is no failure, and is not logged as one.
TEST_F(SyncClientTest, ExpiredTokenIsRefreshedOnceAndTheCallRetried) {
    signInBoth();
    // Signing in may already have caused sync calls, so the test measures the difference.
    const int syncCallsBefore = server->syncCalls();
    server->expireAccessTokens();
    ASSERT_TRUE(run(a->database.activitiesDao().putActivity(activity("x", 1, kClientTime, "Run"))));
    const QStringList logged = requestFailuresLoggedBy([&] { syncAfterEdit(*a); });
    EXPECT_TRUE(a->errors.isEmpty()) << a->errors.join("; ").toStdString();
    EXPECT_EQ(server->refreshCalls(), 1);
    // The count rises by one although the request goes out twice: the attempt refused with 401 is
    // not counted, the retry is.
    EXPECT_EQ(server->syncCalls(), syncCallsBefore + 1);
    EXPECT_TRUE(run(a->database.syncQueueDao().getAll()).value().isEmpty());
    EXPECT_TRUE(logged.isEmpty()) << logged.join(u'\n').toStdString();
}

TEST_F(SyncClientTest, SecondUnauthorizedAnswerSignsOutAndWipesTheStore) {
    signInBoth();
    // An entry that is neither a token nor the user id. It shows that signing out empties the
    // whole store and not just the login keys.
    a->store.entries.insert("lan_trusted_devices", "[]");
    // With a lifetime of -1 ms a token has run out by the time it is issued. The refresh therefore
    // brings a token that is refused as well, and the retry meets the second 401. Tokens handed
    // out earlier are expired separately by the next call.
    server->setAccessTokenLifetimeMs(-1);
    server->expireAccessTokens();
    ASSERT_TRUE(run(done(a->coordinator.setSyncEnabled(true))));
    const QStringList logged = requestFailuresLoggedBy([&] { syncNow(*a, true); });
    EXPECT_EQ(server->refreshCalls(), 1);
    EXPECT_TRUE(a->store.entries.isEmpty());
    EXPECT_FALSE(run(a->auth.hasAccount()));
    EXPECT_EQ(a->lan.stops, 1);
    // The failure handed back is the first answer, logged once after the failed retry.
    ASSERT_EQ(logged.size(), 2) << logged.join(u'\n').toStdString();
    EXPECT_TRUE(logged[0].contains(u"Token refresh failed")) << logged[0].toStdString();
    EXPECT_TRUE(logged[1].contains(u"ERROR[401] => POST /sync/all")) << logged[1].toStdString();
}

// Unlike the lasting refusal in the test above, the injected answers here run out after a set
// number of requests. The store must keep its entries after the two 401 answers, and after the 500
// the account must remain and the unsent edit must still be queued.
TEST_F(SyncClientTest, PassingServerFaultKeepsTheAccountAndReportsTheBody) {
    signInBoth();
    server->expireAccessTokens();
    server->failNextRequests(2, 401, "expired");
    syncNow(*a, true);
    EXPECT_FALSE(a->store.entries.isEmpty());

    server->failNextRequests(1, 500, "database on fire");
    ASSERT_TRUE(run(a->database.activitiesDao().putActivity(activity("x", 1, kClientTime, "Run"))));
    // The forced run above may have reported errors of its own; clearing them lets the size check
    // count the 500 alone.
    a->errors.clear();
    syncAfterEdit(*a, true);
    ASSERT_EQ(a->errors.size(), 1);
    EXPECT_EQ(a->errors[0], QStringLiteral("Sync error [500]: database on fire"));
    EXPECT_TRUE(run(a->auth.hasAccount()));
    EXPECT_EQ(run(a->database.syncQueueDao().getAll()).value().size(), 1);
}

TEST_F(SyncClientTest, OfflineAndGuestRunsSendNothing) {
    a->connectivity.online = false;
    syncNow(*a, true);
    EXPECT_EQ(a->errors, QStringList{"No internet connection"});
    a->connectivity.online = true;
    // No one has signed in on this node, so even an online, forced run has no account to sync for.
    // It adds neither a server call nor an error.
    syncNow(*a, true);
    EXPECT_EQ(server->syncCalls(), 0);
}

TEST_F(SyncClientTest, EditOnOneDeviceReachesTheOtherThroughThePushChannel) {
    signInBoth();

    ASSERT_TRUE(run(a->database.activitiesDao().putActivity(activity("x", 1, kClientTime, "Run"))));
    syncAfterEdit(*a);
    ASSERT_TRUE(pumpUntil([&] { return stored(*b, "x").has_value(); }));
    EXPECT_EQ(stored(*b, "x")->title, QStringLiteral("Run"));
    // The pushed row is not queued to be sent back.
    clock.advance(SyncQueueManager::kBatchDelay);
    database_test::settle(b->database);
    // Entries are stored only once the batch delay has passed. Without the advance above, the
    // queue would look empty even if the pushed row had been picked up as a local edit.
    EXPECT_TRUE(run(b->database.syncQueueDao().getAll()).value().isEmpty());
}

// A page holding a picture of the largest size the editor takes goes up in one change set, and the
// server's push carries it whole to the other device.
TEST_F(SyncClientTest, APageWithTheLargestPictureGoesUpAndReachesTheOtherDevice) {
    signInBoth();
    // 5 MiB is 5,242,880 bytes, which base64 turns into 6,990,508 characters, so both the upload
    // and the push must carry a single text of nearly seven million characters.
    QByteArray picture(5 * 1024 * 1024, Qt::Uninitialized);
    // Every byte is written, as Qt::Uninitialized leaves the buffer's content undefined. The first
    // term changes from byte to byte and the second every 512 bytes, so neighbouring blocks differ
    // and a dropped or swapped one shows in the comparison.
    for (qsizetype i = 0; i < picture.size(); ++i)
        picture[i] = char((i * 131) ^ (i >> 9));
    KnowledgeItemModel page;
    page.id = QStringLiteral("trip");
    page.title = QStringLiteral("Trip");
    page.content = QStringLiteral(R"({"version":1,"blocks":[{"type":"image","id":"p","data":"%1"}]})")
                       .arg(QString::fromLatin1(picture.toBase64()));
    page.createdAt = kClientTime;
    page.updatedAt = kClientTime;
    page.version = 1;
    ASSERT_TRUE(run(a->database.knowledgeDao().put(page)));

    syncAfterEdit(*a);
    EXPECT_TRUE(a->errors.isEmpty()) << a->errors.join("; ").toStdString();
    const auto received = [&] { return run(b->database.knowledgeDao().getById(page.id)).value(); };
    ASSERT_TRUE(pumpUntil([&] { return received().has_value(); }));
    EXPECT_EQ(received()->content, page.content);
    EXPECT_EQ(received()->title, page.title);
    // Receiving the large message must not have cost B its connection.
    EXPECT_TRUE(b->webSocket.isConnected());
}

TEST_F(SyncClientTest, OfflineEditsOnBothSidesConvergeWithoutLosingTheOtherEdits) {
    signInBoth();
    ASSERT_TRUE(run(a->database.activitiesDao().putActivity(activity("shared", 1, kClientTime, "Base"))));
    syncAfterEdit(*a);
    // B needs the base row before the two edits are made, otherwise its own edit would be a new
    // row and not a change to a shared one.
    syncNow(*b, true);
    ASSERT_TRUE(stored(*b, "shared"));

    // Both edit the shared row; each also makes a row of its own.
    ASSERT_TRUE(run(
        a->database.activitiesDao().putActivity(activity("shared", 2, kClientTime.addSecs(60), "From A"))));
    ASSERT_TRUE(run(a->database.activitiesDao().putActivity(activity("onlyA", 1, kClientTime, "A's"))));
    // Both edits carry version 2, so the version cannot decide between them. The update time does:
    // B's is 120 seconds after the base and A's 60, so "From B" must win on both devices,
    // whichever of them syncs first.
    ASSERT_TRUE(run(
        b->database.activitiesDao().putActivity(activity("shared", 2, kClientTime.addSecs(120), "From B"))));
    ASSERT_TRUE(run(b->database.activitiesDao().putActivity(activity("onlyB", 1, kClientTime, "B's"))));
    // The clock is shared, so either device may reach the server first.
    syncAfterEdit(*a);
    syncAfterEdit(*b);
    // The device that reached the server first could not yet see what the other sent after it. One
    // more run each lets both fetch the rest.
    syncNow(*a);
    syncNow(*b);

    for (SyncNode *node : {a.get(), b.get()}) {
        EXPECT_EQ(stored(*node, "shared")->title, QStringLiteral("From B"));
        EXPECT_TRUE(stored(*node, "onlyA"));
        EXPECT_TRUE(stored(*node, "onlyB"));
    }
}

TEST_F(SyncClientTest, EditMadeDuringARunIsSentByTheNextRun) {
    signInBoth();
    ASSERT_TRUE(run(done(a->coordinator.setSyncEnabled(true))));
    ASSERT_TRUE(run(a->database.activitiesDao().putActivity(activity("x", 1, kClientTime, "First"))));
    database_test::settle(a->database);
    // Only the batch delay passes here, not the debounce, so the first edit is stored in the queue
    // and waits there for the explicit syncAll below.
    clock.advance(SyncQueueManager::kBatchDelay);
    pumpUntil([&] { return !a->coordinator.queue().hasPending(); });
    database_test::settle(a->database);
    pumpUntil([&] { return !a->coordinator.isSyncing(); });

    // The edit is made and its batch stored while the server holds the run's answer, so the run
    // has read the queue before the edit and ends after it, whatever the machine's load.
    bool edited = false;
    server->setOnSyncCall([&] {
        // The follow-up run calls this hook too. Without the flag it would make another edit
        // there, and the expected count of two calls would no longer hold.
        if (std::exchange(edited, true)) return;
        ASSERT_TRUE(
            run(a->database.activitiesDao().putActivity(activity("x", 2, kClientTime.addSecs(1), "Second"))));
        database_test::settle(a->database);
        clock.advance(SyncQueueManager::kBatchDelay);
        // The batch reads the queued entry, then writes it: two trips to the database thread.
        database_test::settle(a->database);
        database_test::settle(a->database);
    });
    const int callsBefore = server->syncCalls();
    ASSERT_TRUE(run(done(a->coordinator.syncAll())));
    // The hook refers to locals of this test, while the server belongs to the fixture and outlives
    // them.
    server->setOnSyncCall({});
    ASSERT_TRUE(edited);

    // The follow-up ran within the same call, before any debounce could.
    EXPECT_EQ(server->syncCalls(), callsBefore + 2);
    EXPECT_TRUE(run(a->database.syncQueueDao().getAll()).value().isEmpty());
    syncNow(*b, true);
    EXPECT_EQ(stored(*b, "x")->title, QStringLiteral("Second"));
}

TEST_F(SyncClientTest, ReconnectBackOffDoublesOnTheClockWhileTheServerIsDown) {
    signInBoth();
    const QUrl nowhere(QStringLiteral("ws://127.0.0.1:1"));
    // A socket of its own, using A's login but an address that refuses connections, so the
    // fixture's server and A's own channel are left alone.
    WebSocketService socket(a->auth, nowhere, clock);
    run(done(socket.connect()));
    ASSERT_TRUE(pumpUntil([&] { return socket.reconnectAttempts() == 1; }));
    QList<int> delays;
    for (int attempt = 1; attempt <= 9; ++attempt) {
        ASSERT_FALSE(socket.isConnected());
        const auto delay = WebSocketService::reconnectDelay(attempt);
        delays.append(int(delay.count() / 1000));
        // Stopping one millisecond short shows that the attempt does not come early; the last
        // millisecond then sets it off. The new count is pumped for, because a connection fails
        // through the event loop and not within the advance.
        clock.advance(delay - std::chrono::milliseconds(1));
        EXPECT_EQ(socket.reconnectAttempts(), attempt);
        clock.advance(std::chrono::milliseconds(1));
        ASSERT_TRUE(pumpUntil([&] { return socket.reconnectAttempts() == attempt + 1; }));
    }
    // The wait doubles from 2 seconds after the first attempt to 256 after the eighth and stays
    // there: the ninth is 256 again, not 512.
    EXPECT_EQ(delays, (QList<int>{2, 4, 8, 16, 32, 64, 128, 256, 256}));
    socket.disconnect();
}

} // namespace

namespace {

TEST_F(SyncClientTest, EveryPushThatArrivesDuringARunIsAppliedAfterIt) {
    signInBoth();
    int applied = 0;
    QObject context;
    auto subscription =
        a->coordinator.dataApplied().listen(&context, [&](const SyncDataApplied &) { ++applied; });
    pumpUntil([&] { return !a->coordinator.isSyncing(); });
    // The task is kept instead of awaited. It has already run to its first suspension, so the
    // syncing flag is set and both pushes below arrive in the middle of the run.
    auto running = done(a->coordinator.syncAll());
    ASSERT_TRUE(a->coordinator.isSyncing());
    a->coordinator.handleIncomingWsData(
        {{"activities",
          WireJson::array({DataTransformer::activityToJson(activity("p1", 1, kClientTime, "One"))})}});
    a->coordinator.handleIncomingWsData(
        {{"activities",
          WireJson::array({DataTransformer::activityToJson(activity("p2", 1, kClientTime, "Two"))})}});
    EXPECT_FALSE(stored(*a, "p1").has_value());
    ASSERT_TRUE(run(std::move(running)));
    EXPECT_TRUE(stored(*a, "p1").has_value());
    EXPECT_TRUE(stored(*a, "p2").has_value());
    // One notice for the run's own answer and one for each of the two held pushes. A smaller count
    // would mean that pushes were merged or that a later one replaced an earlier one.
    EXPECT_TRUE(pumpUntil([&] { return applied == 3; }));
}

// Switched off while a run is out: what the server pushed meanwhile is ignored, as a push that
// arrives while sync is off is, and does not land once the run ends.
TEST_F(SyncClientTest, APushHeldDuringARunIsIgnoredWhenSyncIsSwitchedOffBeforeItEnds) {
    signInBoth();
    pumpUntil([&] { return !a->coordinator.isSyncing(); });
    auto running = done(a->coordinator.syncAll());
    ASSERT_TRUE(a->coordinator.isSyncing());
    a->coordinator.handleIncomingWsData(
        {{"activities",
          WireJson::array({DataTransformer::activityToJson(activity("p1", 1, kClientTime, "One"))})}});
    ASSERT_TRUE(run(done(a->coordinator.setSyncEnabled(false))));
    ASSERT_TRUE(run(std::move(running)));
    // Gives a write that was wrongly started time to reach the database, so that the missing row
    // below means something.
    database_test::settle(a->database);
    EXPECT_FALSE(stored(*a, "p1").has_value());
}

// Rows made without a server account carry no version: a row pushed for one that was changed here
// since, and not sent yet, is older and leaves the change in place, to go with the next run.
TEST_F(SyncClientTest, AnOlderRowPushedByTheServerLeavesANewerEditNotYetSent) {
    signInBoth();
    int applied = 0;
    QObject context;
    auto subscription =
        a->coordinator.dataApplied().listen(&context, [&](const SyncDataApplied &) { ++applied; });
    ActivityModel mine = activity("x", 1, kClientTime.addSecs(60), "Mine");
    // The helper sets a version, so it is removed from both rows. That leaves the update times to
    // decide: 10:01 for the local edit against 10:00 for the pushed row.
    mine.version = std::nullopt;
    ASSERT_TRUE(run(a->database.activitiesDao().putActivity(mine)));
    ActivityModel older = activity("x", 1, kClientTime, "Older");
    older.version = std::nullopt;
    a->coordinator.handleIncomingWsData(
        {{"activities", WireJson::array({DataTransformer::activityToJson(older)})}});
    // The notice comes even though the pushed row loses. Waiting for it proves that the push was
    // dealt with before the title is checked.
    ASSERT_TRUE(pumpUntil([&] { return applied == 1; }));
    EXPECT_EQ(stored(*a, "x")->title, QStringLiteral("Mine"));

    // The refused push must not have removed the edit from the queue either; B then receives it
    // from the server.
    syncAfterEdit(*a);
    syncNow(*b, true);
    EXPECT_EQ(stored(*b, "x")->title, QStringLiteral("Mine"));
}

TEST_F(SyncClientTest, ConflictingChangeStaysQueuedWithoutStartingFollowUpRuns) {
    signInBoth();
    ASSERT_TRUE(run(b->database.activitiesDao().putActivity(activity("c", 5, kClientTime, "Server's"))));
    syncAfterEdit(*b);
    // The push of B's row reaches A first; A's edit is then made on an older version.
    // Polled with a hang guard of a minute: a loaded machine may need seconds for the push.
    for (int i = 0; i < 3000 && !stored(*a, "c"); ++i)
        pumpUntil([] { return false; }, 20);
    ASSERT_TRUE(stored(*a, "c"));
    // A's row is older than the server's: the server reports a conflict.
    ASSERT_TRUE(
        run(a->database.activitiesDao().putActivity(activity("c", 3, kClientTime.addSecs(30), "Mine"))));
    database_test::settle(a->database);
    // Stores the batch without moving the clock, so no debounced run comes due and adds to the
    // calls counted below.
    ASSERT_TRUE(run(done(a->coordinator.flushPendingChanges())));
    const int callsBefore = server->syncCalls();
    syncNow(*a);
    ASSERT_TRUE(
        pumpUntil([&] { return server->syncCalls() > callsBefore && !a->coordinator.isSyncing(); }, 60'000));
    // A follow-up run would begin as the run ends or from what it queued; neither happened.
    QCoreApplication::processEvents();
    database_test::settle(a->database);
    EXPECT_FALSE(a->coordinator.isSyncing());
    EXPECT_EQ(server->syncCalls(), callsBefore + 1);
    // The version outranks the time: A's edit is 30 seconds newer, but its version 3 is below the
    // server's 5, so the run puts the server's row in its place. The queue entry stays all the
    // same.
    EXPECT_EQ(stored(*a, "c")->title, QStringLiteral("Server's"));
    const auto queued = run(a->database.syncQueueDao().getAll()).value();
    ASSERT_EQ(queued.size(), 1);
    EXPECT_EQ(queued[0].first, QStringLiteral("activity:c"));
}

TEST_F(SyncClientTest, StoredModeAndSwitchAreReadAtStart) {
    struct Case {
        const char *name;
        std::optional<QString> mode;
        std::optional<QString> enabled;
        SyncMode expectedMode;
        bool expectedEnabled;
    };
    // Stored values count only when they match exactly. "LAN" is no known mode and falls back to
    // cloud, and nothing but "false" switches sync off, so "FALSE" leaves it on. With nothing
    // stored, sync is on and uses the cloud.
    const Case cases[] = {
        {"nothing_stored", std::nullopt, std::nullopt, SyncMode::cloud, true},
        {"other_case", "LAN", "true", SyncMode::cloud, true},
        {"lan", "lan", "false", SyncMode::lan, false},
        {"hybrid", "hybrid", "FALSE", SyncMode::hybrid, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh node, and its entries are written before init(), which reads
        // them. A missing value leaves the key out of the store altogether.
        SyncNode node(server->apiBase(), server->pushEndpoint(), clock);
        if (c.mode) node.store.entries.insert("sync_mode", *c.mode);
        if (c.enabled) node.store.entries.insert("sync_enabled", *c.enabled);
        run(done(node.coordinator.init()));
        EXPECT_EQ(node.coordinator.syncMode(), c.expectedMode);
        EXPECT_EQ(node.coordinator.isSyncEnabled(), c.expectedEnabled);
        clock.advance(SyncCoordinator::kLanStartDelay);
        // LAN sync starts only in a LAN mode and only while sync is switched on.
        const int expectedStarts = c.expectedMode != SyncMode::cloud && c.expectedEnabled ? 1 : 0;
        // Of the four cases only "hybrid" expects a start: "lan" is switched off, and the other
        // two end up in cloud mode.
        if (expectedStarts > 0) {
            EXPECT_TRUE(pumpUntil([&] { return node.lan.starts == expectedStarts; }, 60'000));
        } else {
            // The condition never holds, so this spends the full 20 ms and gives an unwanted start
            // the chance to show itself.
            pumpUntil([] { return false; }, 20);
        }
        EXPECT_EQ(node.lan.starts, expectedStarts);
    }
}

TEST_F(SyncClientTest, QueuedChangeGoesToLanInLanModeAndToBothInHybrid) {
    signInBoth();
    run(done(a->coordinator.setSyncMode(SyncMode::lan)));
    EXPECT_FALSE(a->webSocket.isConnected());
    const int callsBefore = server->syncCalls();
    ASSERT_TRUE(run(a->database.activitiesDao().putActivity(activity("l", 1, kClientTime, "Lan"))));
    database_test::settle(a->database);
    // The steps are done by hand because syncAfterEdit waits for the queue to empty, and
    // announcing a change to LAN sync does not take it out of the server's queue.
    clock.advance(SyncQueueManager::kBatchDelay);
    for (int i = 0; i < 4; ++i)
        database_test::settle(a->database);
    clock.advance(SyncCoordinator::kDebounce);
    ASSERT_TRUE(pumpUntil([&] { return a->lan.localChanges == 1; }, 60'000));
    // A cloud run would have begun in the same step.
    EXPECT_FALSE(a->coordinator.isSyncing());
    EXPECT_EQ(server->syncCalls(), callsBefore);

    run(done(a->coordinator.setSyncMode(SyncMode::hybrid)));
    ASSERT_TRUE(
        run(a->database.activitiesDao().putActivity(activity("l", 2, kClientTime.addSecs(1), "Both"))));
    syncAfterEdit(*a);
    EXPECT_EQ(a->lan.localChanges, 2);
    // Switching back to a mode that uses the server schedules a sync too, so the exact number of
    // calls is left open.
    EXPECT_GT(server->syncCalls(), callsBefore);
}

TEST_F(SyncClientTest, LogoutDisconnectsThePushChannelAndStopsLan) {
    signInBoth();
    ASSERT_TRUE(a->webSocket.isConnected());
    ASSERT_TRUE(run(a->auth.logout()));
    EXPECT_FALSE(a->webSocket.isConnected());
    EXPECT_EQ(a->lan.stops, 1);
    EXPECT_EQ(a->lan.forgets, 1);
    EXPECT_TRUE(a->store.entries.isEmpty());
    // The coordinator's own copy of the last sync time must go as well as the stored one, so that
    // it does not carry over to the next login.
    EXPECT_FALSE(a->coordinator.lastSyncAt().has_value());
}

} // namespace

#include "core/api/sync_endpoints.h"
#include "shared/utils/logger.h"

namespace {

TEST(ApiHttpClientTest, CredentialsTravelOnlyEncryptedOrToThisMachine) {
    struct Case {
        const char *url;
        bool safe;
    };
    // Encrypted schemes pass for any host, while http and ws pass only for this machine, by name
    // or by loopback address. An address on the local network is still another machine, and ftp is
    // refused even for localhost because the scheme has to be one of these four.
    const Case cases[] = {
        {"https://sync.example.org/api/v1", true},
        {"wss://sync.example.org", true},
        {"http://localhost:3000/api/v1", true},
        {"ws://127.0.0.1:3001", true},
        {"http://[::1]:3000", true},
        {"http://sync.example.org/api/v1", false},
        {"ws://192.168.1.20:3001", false},
        {"ftp://localhost", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(ApiHttpClient::isSafeEndpoint(QUrl(QString::fromLatin1(c.url))), c.safe);
    }
    // The addresses built into the program must meet the same rule.
    const SyncEndpoints built = SyncEndpoints::fromBuild();
    EXPECT_TRUE(ApiHttpClient::isSafeEndpoint(built.api));
    EXPECT_TRUE(ApiHttpClient::isSafeEndpoint(built.push));
}

TEST_F(SyncClientTest, LogsNeverHoldTokensPasswordsOrBodies) {
    QStringList lines;
    const auto previous = Logger::installSink([&](const QString &line) { lines.append(line); });
    ASSERT_TRUE(run(a->auth.registerAccount("ada@example.org", "Ada", "correct horse")));
    // Both the right and the wrong password contain "horse", so one search below covers them both.
    EXPECT_FALSE(run(b->auth.login("ada@example.org", "wrong horse")));
    server->expireAccessTokens();
    server->failNextRequests(0, 500, {});
    syncNow(*a, true);
    server->failNextRequests(1, 500, "secret-body-text");
    syncNow(*a, true);
    // The sink writes to a local list, so the former one is put back before the checks, where a
    // fatal assertion could leave the test early.
    Logger::installSink(previous);

    // Read after the runs, so these are the tokens the store holds at the end, including any that
    // a refresh brought.
    const QString access = a->store.entries.value("access_token");
    const QString refresh = a->store.entries.value("refresh_token");
    ASSERT_FALSE(access.isEmpty());
    // With no line captured the loop would check nothing and the test would pass without proof.
    ASSERT_FALSE(lines.isEmpty());
    for (const QString &line : std::as_const(lines)) {
        EXPECT_FALSE(line.contains(access)) << line.toStdString();
        EXPECT_FALSE(line.contains(refresh)) << line.toStdString();
        EXPECT_FALSE(line.contains(u"horse")) << line.toStdString();
        // Catches a logged authorization header even when its token is no longer the one in the
        // store.
        EXPECT_FALSE(line.contains(u"Bearer")) << line.toStdString();
        EXPECT_FALSE(line.contains(u"secret-body-text")) << line.toStdString();
    }
}

} // namespace
