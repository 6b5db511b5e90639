// The account screens end to end: the real login and registration screens, offscreen, with the
// real keyring-backed secure store on the private session bus the wrapper started, against the
// stand-in sync server on loopback.
#include "app/router/app_router.h"
#include "core/api/api_http_client.h"
#include "core/api/auth_service.h"
#include "core/api/server_write_registry.h"
#include "core/api/sync_coordinator.h"
#include "core/api/sync_queue_manager.h"
#include "core/api/web_socket_service.h"
#include "core/clock/manual_clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/activities_dao.h"
#include "core/database/database_test_support.h"
#include "features/auth/presentation/bloc/auth_bloc.h"
#include "features/auth/presentation/pages/login_page.h"
#include "features/auth/presentation/pages/register_page.h"
#include "features/auth/presentation/widgets/auth_form_field.h"
#include "platform/keychain_secure_store.h"
#include "shared/animations/animation_clock.h"
#include "shared/animations/page_navigator.h"
#include "shared/widgets/overlays/overlay_entry.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "shared/widgets/toast_content.h"
#include "stand_in_sync_server.h"
#include "support/fake_connectivity.h"
#include "support/fake_lan_sync_controller.h"
#include "support/fake_secure_store.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

using database_test::await;
using database_test::pumpUntil;

// This device: the whole sync client over a database file and the real secure store.
struct Device {
    // The HTTP client needs the auth service and the auth service needs the HTTP client. Auth is
    // therefore built first without one and gets it in the body.
    Device(const QString &api, const QString &push, ManualClock &clock, SecureStore &store)
        : database(dir.filePath(QStringLiteral("tarnel.sqlite"))), registry(clock), auth(store),
          http(auth, QUrl(api)), webSocket(auth, QUrl(push), clock),
          coordinator(auth, database, http, lan, store, webSocket, registry, connectivity, clock) {
        auth.setHttpClient(&http);
    }
    // First member, because the database file lies in it: it is there before the database opens
    // and is removed after the database is gone.
    QTemporaryDir dir;
    FakeConnectivity connectivity;
    FakeLanSyncController lan;
    AppDatabase database;
    ServerWriteRegistry registry;
    AuthService auth;
    ApiHttpClient http;
    WebSocketService webSocket;
    // Last member, as it is given the others: it is built once they exist and destroyed before
    // them.
    SyncCoordinator coordinator;
};

// Gives a task without a result the value true, so that a test can await it inside ASSERT_TRUE.
QCoro::Task<bool> finished(QCoro::Task<> task) {
    co_await std::move(task);
    co_return true;
}

class LoginEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // Stops before anything is built. TearDown still runs after a skip, so it has to cope with
        // members that are null.
        if (qgetenv("TARNEL_TEST_BUS") != "keyring")
            GTEST_SKIP() << "runs only on the private bus with a keyring";
        // The clock is set globally and belongs to this fixture, so TearDown must take it back
        // before the fixture is destroyed.
        AnimationClock::set(&animations);
        StandInSyncServer::Options options;
        options.databasePath = serverDir.filePath(QStringLiteral("server.sqlite"));
        server = std::make_unique<StandInSyncServer>(options);
        ASSERT_TRUE(server->start());
        start(server->apiBase(), server->pushEndpoint());
    }
    void TearDown() override {
        // Lets a running sync finish before the objects it works with are destroyed.
        if (device) pumpUntil([&] { return !device->coordinator.isSyncing(); });
        view = nullptr;
        // The pages inside the window hold blocs that use the device, and the router was built on
        // its auth service, so the device goes last. The view is a child of the window and is
        // deleted with it.
        window.reset();
        router.reset();
        device.reset();
        AnimationClock::set(nullptr);
    }

    // Separate from SetUp so that a test can start the client again with other addresses. The
    // keyring store belongs to the fixture and survives such a restart.
    void start(const QString &api, const QString &push) {
        device = std::make_unique<Device>(api, push, clock, keychain);
        router = std::make_unique<AppRouter>(
            device->auth, [this](const QString &name, const QVariant &) -> QWidget * {
                // Runs when the router asks for a page, so router and device are read at that
                // moment and not when the lambda is made. Each page gets a bloc of its own.
                auto bloc = std::make_unique<AuthBloc>(device->auth, device->coordinator, device->webSocket);
                if (name == u"login") return new LoginPage(std::move(bloc), *router);
                if (name == u"register") return new RegisterPage(std::move(bloc), *router);
                // Other routes get an empty widget named after them, so a login can lead to the
                // home location without the real home screen.
                auto *blank = new QWidget;
                blank->setObjectName(name);
                return blank;
            });
        window = std::make_unique<QWidget>();
        // The tests compare messages with English texts, so the language must not depend on the
        // machine.
        window->setLocale(QLocale(QLocale::English));
        window->resize(900, 900);
        view = new PageNavigator(window.get());
        view->resize(window->size());
        router->setView(view);
        window->show();
    }

    template <typename Page>
    Page *open(const char *location) {
        router->go(QString::fromUtf8(location));
        Page *page = nullptr;
        // The router may need several turns of the event loop to show the page, so this waits
        // until the current page has the wanted type. If that does not happen, the test is marked
        // as failed and the result is null.
        EXPECT_TRUE(pumpUntil([&] { return (page = qobject_cast<Page *>(view->currentPage())) != nullptr; }));
        return page;
    }
    bool reaches(const char *location) {
        return pumpUntil([&] { return router->location() == QString::fromUtf8(location); }, 30000);
    }
    QStringList plates() {
        QStringList texts;
        for (OverlayEntry *entry : OverlayHost::of(window.get())->entries())
            if (auto *content = entry->findChild<ToastContent *>())
                texts << content->messageLines(2000).join(u' ');
        return texts;
    }
    std::optional<QString> stored(const QString &key) {
        // The outer level says that the answer has come, the inner one whether the key has a
        // value. A failed read gives the same result as an absent key.
        std::optional<std::optional<QString>> value;
        keychain.read(
            key, [&](PlatformResult<std::optional<QString>> read) { value = read.value_or(std::nullopt); });
        pumpUntil([&] { return value.has_value(); });
        return value ? *value : std::nullopt;
    }
    static void type(AuthFormField *field, const QString &text) {
        // Emptied first and then filled by key presses, so the field goes through its normal input
        // handling.
        field->editor()->clear();
        QTest::keyClicks(field->editor(), text);
    }

    QTemporaryDir serverDir;
    QTemporaryDir configHome;
    ManualClock clock;
    ManualClock animations;
    KeychainSecureStore keychain{QStringLiteral("TarnelLoginE2E"), configHome.path()};
    std::unique_ptr<StandInSyncServer> server;
    std::unique_ptr<Device> device;
    std::unique_ptr<AppRouter> router;
    std::unique_ptr<QWidget> window;
    PageNavigator *view = nullptr;
};

TEST_F(LoginEndToEnd, Register) {
    auto *page = open<RegisterPage>("/register");
    type(page->nameField(), QStringLiteral("Ada"));
    type(page->emailField(), QStringLiteral("ada@example.org"));
    type(page->passwordField(), QStringLiteral("correct horse"));
    type(page->confirmationField(), QStringLiteral("correct horse"));
    QTest::mouseClick(page->mainButton(), Qt::LeftButton);
    // The move to the home location comes at the end of a successful registration, so toast and
    // keyring are read after it.
    ASSERT_TRUE(reaches("/"));
    EXPECT_TRUE(plates().contains(QStringLiteral("Registration successful")));
    // The tokens are in the keyring, and sync was switched on for the account.
    EXPECT_TRUE(stored(QStringLiteral("access_token")).has_value());
    EXPECT_EQ(stored(QStringLiteral("sync_enabled")), QStringLiteral("true"));
}

TEST_F(LoginEndToEnd, WrongPassword) {
    // The account is registered from a second device with its own store. This device's keyring
    // stays empty, which gives the check for a missing token at the end its meaning.
    FakeSecureStore otherStore;
    Device other(server->apiBase(), server->pushEndpoint(), clock, otherStore);
    ASSERT_TRUE(await(other.auth.registerAccount("ada@example.org", "Ada", "correct horse")));
    auto *page = open<LoginPage>("/login");
    type(page->emailField(), QStringLiteral("ada@example.org"));
    type(page->passwordField(), QStringLiteral("wrong"));
    QTest::mouseClick(page->mainButton(), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return std::holds_alternative<AuthFailure>(page->bloc().state()); }, 30000));
    // Compares the whole list, so a second toast for the same failure would be noticed.
    EXPECT_EQ(plates(), QStringList{QStringLiteral("Wrong email or password")});
    EXPECT_FALSE(stored(QStringLiteral("access_token")).has_value());
}

TEST_F(LoginEndToEnd, ServerDown) {
    // Listening without naming a port lets the system pick a free one. Once the probe is closed
    // nothing listens there, so connections to it are refused.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    // Same order as in TearDown: the window first, the device last.
    window.reset();
    router.reset();
    device.reset();
    start(QStringLiteral("http://127.0.0.1:%1/api/v1").arg(port),
          QStringLiteral("ws://127.0.0.1:%1").arg(port));
    auto *page = open<LoginPage>("/login");
    type(page->emailField(), QStringLiteral("ada@example.org"));
    type(page->passwordField(), QStringLiteral("correct horse"));
    QTest::mouseClick(page->mainButton(), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return std::holds_alternative<AuthFailure>(page->bloc().state()); }, 30000));
    EXPECT_EQ(plates(), QStringList{QStringLiteral("No internet connection")});
}

TEST_F(LoginEndToEnd, LoginFindsTheAccountsDataInTheDatabaseBeforeSuccess) {
    FakeSecureStore otherStore;
    Device other(server->apiBase(), server->pushEndpoint(), clock, otherStore);
    ASSERT_TRUE(await(other.auth.registerAccount("ada@example.org", "Ada", "correct horse")));
    ActivityModel run;
    run.id = QStringLiteral("run");
    run.title = QStringLiteral("Morning run");
    run.createdAt = QDateTime(QDate(2026, 3, 1), QTime(7, 0));
    run.updatedAt = run.createdAt;
    run.version = 1;
    ASSERT_TRUE(await(other.database.activitiesDao().putActivity(run)));
    // The write has to be through before the clock moves. Advancing by the batch delay then makes
    // the queue's batch due without a real wait, and the rounds of settling let follow-up work
    // finish before the sync.
    database_test::settle(other.database);
    clock.advance(SyncQueueManager::kBatchDelay);
    for (int i = 0; i < 4; ++i)
        database_test::settle(other.database);
    ASSERT_TRUE(await(finished(other.coordinator.syncAll(true))));

    auto *page = open<LoginPage>("/login");
    // Three levels, checked one by one below: the read has answered, the query worked, the row was
    // found.
    std::optional<DbResult<std::optional<ActivityModel>>> seen;
    // Kept outside the handler, so the task is not tied to the short life of the call that starts
    // it.
    QCoro::Task<> reading;
    // Connected before the click, so the success state cannot be missed. Reading after the test
    // has seen success would prove less, as the data could have arrived in the meantime.
    QObject::connect(&page->bloc(), &StateHolder::stateChanged, page, [&] {
        // Queued behind every write made so far: it sees what was there at the moment of success.
        if (std::holds_alternative<AuthSuccess>(page->bloc().state()))
            reading = test_support::awaitInto(
                device->database.activitiesDao().getActivity(QStringLiteral("run")), seen);
    });
    type(page->emailField(), QStringLiteral("ada@example.org"));
    type(page->passwordField(), QStringLiteral("correct horse"));
    QTest::mouseClick(page->mainButton(), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return seen.has_value(); }, 30000));
    ASSERT_TRUE(seen->has_value());
    ASSERT_TRUE(seen->value().has_value());
    EXPECT_EQ(seen->value()->title, QStringLiteral("Morning run"));
    EXPECT_TRUE(reaches("/"));
}

} // namespace
