/*
 * Exercises the account bloc from error text to finished login. The mapping tests turn error
 * strings into message codes and codes into English or Russian text. The fixture tests send login,
 * registration and guest events through a real server on loopback and compare the whole sequence
 * of states, then look at the device's key store, push channel and sync count. Others check that a
 * login continues after its bloc is gone and that a late key store answer does no harm. Work is
 * asynchronous, so the tests pump events until a condition holds.
 */
#include "features/auth/presentation/bloc/auth_bloc.h"

#include "app/app_test_support.h"
#include "core/api/sync_node.h"
#include "core/database/daos/activities_dao.h"
#include "core/l10n/app_localizations.h"
#include "stand_in_sync_server.h"
#include "support/hang_guard.h"
#include "support/state_recorder.h"

#include <gtest/gtest.h>

#include <QTcpServer>

namespace {

using database_test::await;
using database_test::pumpUntil;

// Gives a task without a result the value true, so that it can be passed to `await` like the tasks
// that return something.
QCoro::Task<bool> done(QCoro::Task<> task) {
    co_await std::move(task);
    co_return true;
}

TEST(AuthBlocMappingTest, ErrorTextsOfTheAccountCallsMapToTheirMessageCodes) {
    struct Case {
        const char *error;
        const char *login;
        const char *registration;
    };
    // The two columns differ only for 401 and for the fallback, where login and registration have
    // their own codes. A text holding both 401 and 409 counts as 401, so the order of the checks
    // matters.
    const Case kCases[] = {
        {"Request failed with status code 401", "wrongCredentials", "authorizationError"},
        {"Request failed with status code 409", "accountAlreadyExists", "accountAlreadyExists"},
        {"Request failed with status code 401 (409)", "wrongCredentials", "authorizationError"},
        // The HTTP client's own words for a server it cannot reach.
        {"Connection error: Connection refused", "noInternetConnection", "noInternetConnection"},
        {"Connection timeout", "noInternetConnection", "noInternetConnection"},
        {"network is unreachable", "noInternetConnection", "noInternetConnection"},
        {"SocketException: reset", "noInternetConnection", "noInternetConnection"},
        // The search is case-sensitive.
        {"Network is unreachable", "loginError", "registrationError"},
        {"Secret Service: Cannot create an item in a locked collection", "secureStorageError",
         "secureStorageError"},
        {"Request failed with status code 500", "loginError", "registrationError"},
        {"Login failed: incomplete answer", "loginError", "registrationError"},
        {"", "loginError", "registrationError"},
    };
    for (const Case &c : kCases) {
        const QString error = QString::fromUtf8(c.error);
        EXPECT_EQ(AuthBloc::mapErrorToMessage(error, true), QString::fromUtf8(c.login)) << c.error;
        EXPECT_EQ(AuthBloc::mapErrorToMessage(error, false), QString::fromUtf8(c.registration)) << c.error;
    }
}

TEST(AuthBlocMappingTest, FailuresReadInTheCataloguesLanguageAndUnknownCodesStayAsTheyAre) {
    struct Case {
        const char *code;
        const char *english;
        const char *russian;
    };
    const Case kCases[] = {
        {"guestModeError", "Failed to enable guest mode", "Не удалось включить режим гостя"},
        {"wrongCredentials", "Wrong email or password", "Неверный email или пароль"},
        {"authorizationError", "Authorization error", "Ошибка авторизации"},
        {"accountAlreadyExists", "An account with this email already exists",
         "Пользователь с таким email уже существует"},
        {"noInternetConnection", "No internet connection", "Нет подключения к интернету"},
        {"loginError", "Login error", "Ошибка входа"},
        {"registrationError", "Registration error", "Ошибка регистрации"},
        {"somethingElse", "somethingElse", "somethingElse"},
    };
    // Both catalogues are looked up by language code, so the result does not depend on the system
    // locale.
    const auto en = lookupAppLocalizations(u"en");
    const auto ru = lookupAppLocalizations(u"ru");
    for (const Case &c : kCases) {
        const AuthFailure failure{QString::fromUtf8(c.code)};
        EXPECT_EQ(failure.localizedMessage(*en), QString::fromUtf8(c.english));
        EXPECT_EQ(failure.localizedMessage(*ru), QString::fromUtf8(c.russian));
    }
    // Its own words for a refused keyring, in both languages.
    const AuthFailure keyring{QStringLiteral("secureStorageError")};
    EXPECT_TRUE(keyring.localizedMessage(*en).contains(u"keyring"));
    EXPECT_NE(keyring.localizedMessage(*ru), keyring.localizedMessage(*en));
}

// Real account calls against the stand-in server on loopback, each device with its own database.
class AuthBlocTest : public ::testing::Test {
protected:
    // The server starts before the node is made, because the node takes its addresses from it. A
    // failed start is reported with EXPECT, since the ASSERT macros return from the function and
    // cannot be used in a constructor.
    AuthBlocTest() {
        StandInSyncServer::Options options;
        options.databasePath = serverDir.filePath(QStringLiteral("server.sqlite"));
        server = std::make_unique<StandInSyncServer>(options);
        EXPECT_TRUE(server->start());
        node = std::make_unique<SyncNode>(server->apiBase(), server->pushEndpoint(), clock);
    }

    // The bloc works on the device's own auth, coordinator and socket, so the device must outlive
    // it and keeps its login when the bloc goes.
    std::unique_ptr<AuthBloc> blocFor(SyncNode &device) {
        return std::make_unique<AuthBloc>(device.auth, device.coordinator, device.webSocket);
    }

    // Runs `event` to its final state and answers every state on the way.
    std::vector<AuthState> statesOf(SyncNode &device, AuthEvent event) {
        auto bloc = blocFor(device);
        // Attached before the event is added, so that the first loading state is recorded too.
        test_support::StateRecorder<AuthBloc> recorder(*bloc);
        bloc->add(std::move(event));
        // Loading and syncing are passing states; only success and failure end a request.
        const auto finished = [&] {
            return std::holds_alternative<AuthSuccess>(bloc->state()) ||
                   std::holds_alternative<AuthFailure>(bloc->state());
        };
        EXPECT_TRUE(pumpUntil(finished, test_support::kHangGuardMs));
        // Lets a sync that is still running come to rest before the bloc is destroyed and the
        // caller reads counters.
        pumpUntil([&] { return !device.coordinator.isSyncing(); });
        return recorder.states();
    }

    // Members are destroyed from the bottom up: the node before the server and the clock it uses,
    // and the directory last, after the server whose database lies in it.
    QTemporaryDir serverDir;
    ManualClock clock;
    std::unique_ptr<StandInSyncServer> server;
    std::unique_ptr<SyncNode> node;
};

const AuthState kLoading = AuthLoading{};
const AuthState kSyncing = AuthSyncing{};
const AuthState kSuccess = AuthSuccess{};
AuthState failure(const char *code) {
    return AuthFailure{QString::fromUtf8(code)};
}

TEST_F(AuthBlocTest, RequestsRunThroughTheirStatesAgainstTheServer) {
    // A second device creates the account, so `node` itself has never been logged in when the
    // cases begin.
    SyncNode other(server->apiBase(), server->pushEndpoint(), clock);
    ASSERT_TRUE(await(other.auth.registerAccount("ada@example.org", "Ada", "correct horse")));

    struct Case {
        const char *name;
        AuthEvent event;
        std::vector<AuthState> expected;
    };
    // All cases share one node and one server, so the successful login stands last and the
    // failures run on a logged-out device. An unknown account gives the same code as a wrong
    // password.
    const Case kCases[] = {
        {"wrong password",
         LoginRequested{"ada@example.org", "wrong"},
         {kLoading, failure("wrongCredentials")}},
        {"unknown account",
         LoginRequested{"bob@example.org", "whatever"},
         {kLoading, failure("wrongCredentials")}},
        {"taken e-mail",
         RegisterRequested{"ada@example.org", "another one", "Ada"},
         {kLoading, failure("accountAlreadyExists")}},
        {"login", LoginRequested{"ada@example.org", "correct horse"}, {kLoading, kSyncing, kSuccess}},
    };
    for (const Case &c : kCases)
        EXPECT_EQ(statesOf(*node, c.event), c.expected) << c.name;
}

TEST_F(AuthBlocTest, RegistrationSwitchesSyncOnAndOpensThePushChannel) {
    // Starts from an explicit "false" to show that registration overwrites the setting instead of
    // only filling a missing one.
    node->store.entries.insert(QStringLiteral("sync_enabled"), QStringLiteral("false"));
    const auto states = statesOf(*node, RegisterRequested{"new@example.org", "long enough", ""});
    EXPECT_EQ(states, (std::vector<AuthState>{kLoading, kSyncing, kSuccess}));
    EXPECT_EQ(node->store.entries.value(QStringLiteral("sync_enabled")), QStringLiteral("true"));
    EXPECT_TRUE(node->coordinator.isSyncEnabled());
    // Success does not wait for the push channel, so the connection is polled for.
    EXPECT_TRUE(pumpUntil([&] { return node->webSocket.isConnected(); }));
    EXPECT_GE(server->syncCalls(), 1);
}

TEST_F(AuthBlocTest, TheAccountsDataIsInTheDatabaseWhenLoginSucceeds) {
    // The first device writes an activity and uploads it; `node` then logs in to the same account
    // with an empty database of its own and has to receive it.
    SyncNode first(server->apiBase(), server->pushEndpoint(), clock);
    ASSERT_TRUE(await(first.auth.registerAccount("ada@example.org", "Ada", "correct horse")));
    ActivityModel run;
    run.id = QStringLiteral("run");
    run.title = QStringLiteral("Morning run");
    run.createdAt = QDateTime(QDate(2026, 3, 1), QTime(7, 0));
    run.updatedAt = run.createdAt;
    run.version = 1;
    ASSERT_TRUE(await(first.database.activitiesDao().putActivity(run)));
    // The queue batches its entries on the clock before a run sends them.
    database_test::settle(first.database);
    clock.advance(SyncQueueManager::kBatchDelay);
    for (int i = 0; i < 4; ++i)
        database_test::settle(first.database);
    await(done(first.coordinator.syncAll(true)));
    // Checked here so that a failed upload is not mistaken for a failed download later on.
    ASSERT_TRUE(first.errors.isEmpty()) << first.errors.join(u'\n').toStdString();

    auto bloc = blocFor(*node);
    // Three layers, unwrapped one by one below: whether the read has answered, whether the
    // database call succeeded, and whether the row was there.
    std::optional<DbResult<std::optional<ActivityModel>>> seen;
    // Kept outside the slot, so that the task object outlives the call that starts the read.
    QCoro::Task<> reading;
    QObject::connect(bloc.get(), &StateHolder::stateChanged, [&] {
        // Queued behind every write made so far: it sees what was there at the moment of success.
        if (std::holds_alternative<AuthSuccess>(bloc->state()))
            reading = test_support::awaitInto(
                node->database.activitiesDao().getActivity(QStringLiteral("run")), seen);
    });
    bloc->add(LoginRequested{"ada@example.org", "correct horse"});
    ASSERT_TRUE(pumpUntil([&] { return seen.has_value(); }, test_support::kHangGuardMs));
    ASSERT_TRUE(seen->has_value());
    ASSERT_TRUE(seen->value().has_value());
    EXPECT_EQ(seen->value()->title, QStringLiteral("Morning run"));
}

TEST_F(AuthBlocTest, AnUnreachableServerReadsAsNoInternetConnection) {
    // A port that was just free and has nobody listening.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    // Closing the probe frees its port again, so connecting to it is refused rather than left
    // hanging.
    probe.close();
    SyncNode offline(QStringLiteral("http://127.0.0.1:%1").arg(port),
                     QStringLiteral("ws://127.0.0.1:%1").arg(port), clock);
    EXPECT_EQ(statesOf(offline, LoginRequested{"ada@example.org", "correct horse"}),
              (std::vector<AuthState>{kLoading, failure("noInternetConnection")}));
    EXPECT_EQ(statesOf(offline, RegisterRequested{"ada@example.org", "correct horse", "Ada"}),
              (std::vector<AuthState>{kLoading, failure("noInternetConnection")}));
}

TEST_F(AuthBlocTest, ARefusedKeyringHasItsOwnMessageAndLeavesNoLogin) {
    SyncNode other(server->apiBase(), server->pushEndpoint(), clock);
    ASSERT_TRUE(await(other.auth.registerAccount("ada@example.org", "Ada", "correct horse")));
    // The account and password are right, so the request fails only when the login has to be
    // stored. It must end before the syncing state: no sync call reaches the server and no push
    // channel is opened.
    node->store.failing = true;
    node->store.failureText = QStringLiteral("Secret Service: Cannot create an item in a locked collection");
    EXPECT_EQ(statesOf(*node, LoginRequested{"ada@example.org", "correct horse"}),
              (std::vector<AuthState>{kLoading, failure("secureStorageError")}));
    EXPECT_EQ(server->syncCalls(), 0);
    EXPECT_FALSE(node->webSocket.isConnected() || node->webSocket.isConnecting());
}

TEST_F(AuthBlocTest, GuestModeSkipsTheSyncSetUp) {
    // Guest mode goes from loading straight to success. The sync setting is not even written as
    // "false": the key must be absent.
    EXPECT_EQ(statesOf(*node, GuestModeRequested{}), (std::vector<AuthState>{kLoading, kSuccess}));
    EXPECT_EQ(node->store.entries.value(QStringLiteral("guest_mode")), QStringLiteral("true"));
    EXPECT_FALSE(node->store.entries.contains(QStringLiteral("sync_enabled")));
    EXPECT_FALSE(node->webSocket.isConnected());
    EXPECT_FALSE(node->webSocket.isConnecting());
    EXPECT_EQ(server->syncCalls(), 0);

    // The store now refuses writes, and guest mode reports this under its own code.
    node->store.failing = true;
    EXPECT_EQ(statesOf(*node, GuestModeRequested{}),
              (std::vector<AuthState>{kLoading, failure("guestModeError")}));
}

TEST_F(AuthBlocTest, ALoginStillRunningWhenTheScreenGoesAwayFinishesWithoutIt) {
    SyncNode other(server->apiBase(), server->pushEndpoint(), clock);
    ASSERT_TRUE(await(other.auth.registerAccount("ada@example.org", "Ada", "correct horse")));
    auto bloc = blocFor(*node);
    bloc->add(LoginRequested{"ada@example.org", "correct horse"});
    // Closed and destroyed right after the event, while the login is still under way. The rest
    // must run on the node's objects alone, which is why the result is read from its store and not
    // from a state.
    bloc->close();
    bloc.reset();
    ASSERT_TRUE(
        pumpUntil([&] { return node->store.entries.value(QStringLiteral("sync_enabled")) == u"true"; }));
    EXPECT_TRUE(node->store.entries.contains(QStringLiteral("access_token")));
    // Also waits for the sync to end, so that nothing is still running when the fixture is torn
    // down.
    EXPECT_TRUE(pumpUntil([&] { return server->syncCalls() >= 1 && !node->coordinator.isSyncing(); }));
}

// The login screen owns its account state holder and may close while the keyring still
// answers; the answer must then find nothing to touch (AddressSanitizer shows the fault).
TEST(AuthBlocLifetimeTest, GuestModeAnsweredAfterTheScreenClosedTouchesNothing) {
    AppFixture app;
    app.initLocator();
    auto bloc = app.locator.create<AuthBloc>();
    // Holds the write back, so the bloc is certain to be loading when it is destroyed; releasing
    // it afterwards delivers the answer to a bloc that no longer exists. The write itself still
    // takes effect.
    app.platform.secureStore.holdingWrites = true;
    bloc->add(GuestModeRequested{});
    ASSERT_TRUE(std::holds_alternative<AuthLoading>(bloc->state()));
    bloc.reset();
    app.platform.secureStore.releaseHeld();
    EXPECT_EQ(app.platform.secureStore.entries.value(QStringLiteral("guest_mode")), QStringLiteral("true"));

    // A bloc created later is not affected by the abandoned request and reaches success.
    auto open = app.locator.create<AuthBloc>();
    open->add(GuestModeRequested{});
    EXPECT_TRUE(pumpUntil([&] { return std::holds_alternative<AuthSuccess>(open->state()); }));
}

} // namespace
