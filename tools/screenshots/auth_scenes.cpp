// Gallery scenes of the login and registration screens: empty, checked, busy, restoring the
// account's data, and refused.
#include "canned_http_server.h"
#include "gallery.h"

#include "app/router/app_router.h"
#include "core/api/api_http_client.h"
#include "core/api/auth_service.h"
#include "core/api/server_write_registry.h"
#include "core/api/sync_coordinator.h"
#include "core/api/web_socket_service.h"
#include "core/clock/manual_clock.h"
#include "core/database/app_database.h"
#include "core/lan_sync/lan_sync_controller.h"
#include "core/platform/connectivity.h"
#include "core/platform/secure_store.h"
#include "features/auth/presentation/bloc/auth_bloc.h"
#include "features/auth/presentation/pages/login_page.h"
#include "features/auth/presentation/pages/register_page.h"
#include "features/auth/presentation/widgets/auth_form_field.h"
#include "shared/animations/page_navigator.h"
#include "shared/widgets/notification_plate.h"
#include "shared/widgets/ui_scope.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTemporaryDir>

using namespace std::chrono_literals;

namespace {

// Shows the login and registration pages at work, driven by the real sign-in and sync classes
// against a local canned server. A scene builds the services, sets the answers it needs, creates
// the page on them, fills in the form and clicks the main button. It may then run the event loop
// until the syncing note or a notification plate is seen. Requests without a set answer stay open,
// which holds a page in its busy or syncing state for the picture. Storage, connectivity and local
// network sync are replaced by simple classes.
class MemoryStore final : public SecureStore {
public:
    void read(const QString &key, PlatformCallback<std::optional<QString>> done) override {
        // Calls back before read returns. A missing key gives nullopt, which differs from a key
        // stored with an empty string.
        done(m_entries.contains(key) ? std::optional<QString>(m_entries.value(key)) : std::nullopt);
    }
    void write(const QString &key, const QString &value, PlatformCallback<void> done) override {
        m_entries.insert(key, value);
        done({});
    }
    void remove(const QString &key, PlatformCallback<void> done) override {
        m_entries.remove(key);
        done({});
    }
    void deleteAll(PlatformCallback<void> done) override {
        m_entries.clear();
        done({});
    }

private:
    // Belongs to one Services object, so each scene starts without stored entries from the one
    // before.
    QMap<QString, QString> m_entries;
};

// Online, so that the first sync after a login goes out to the server and waits there.
class Online final : public Connectivity {
public:
    bool isOnline() const override { return true; }
    // The callback is dropped because the state does not change, so there would be nothing to
    // report.
    void setOnChanged(std::function<void(bool)>) override {}
};

// Reports that it is not running, and its tasks finish at once with nothing done, so a scene's
// sync has only the server to talk to.
class NoLan final : public LanSyncController {
public:
    bool isRunning() const override { return false; }
    QCoro::Task<> start(QString, QString, SyncMode) override { co_return; }
    QCoro::Task<> stop() override { co_return; }
    QCoro::Task<Result<void>> prewarmIdentity() override { co_return Result<void>(); }
    void onLocalChangeQueued() override {}
    void forgetCachedSecrets() override {}
};

// The sync client the screens' state holder drives, pointed at a server that answers only what a
// scene asks of it and takes every other request without answering, so that request stays busy.
// Owned by the page, so it goes after the page's state holder.
class Services final : public QObject {
public:
    // The auth service and the HTTP client need each other. The client takes the auth service when
    // it is constructed, so the link back can be made only here, once both exist.
    explicit Services(QObject *parent = nullptr) : QObject(parent) { auth.setHttpClient(&http); }

    // Declared first, since the HTTP and web socket clients below ask it for its address while
    // they are being built.
    CannedHttpServer server;
    // Stands before the database so that it is destroyed after it: the database file is let go
    // before the folder is removed.
    QTemporaryDir folder;
    MemoryStore store;
    Online connectivity;
    NoLan lan;
    ManualClock clock;
    AppDatabase database{folder.filePath(QStringLiteral("gallery.sqlite"))};
    ServerWriteRegistry registry{clock};
    AuthService auth{store};
    ApiHttpClient http{auth, server.address("http")};
    WebSocketService webSocket{auth, server.address("ws"), clock};
    SyncCoordinator coordinator{auth, database, http, lan, store, webSocket, registry, connectivity, clock};
    // The page factory returns null for any route, so a successful login brings up no further
    // page.
    AppRouter router{auth, [](const QString &, const QVariant &) -> QWidget * { return nullptr; }};
};

using Routes = std::function<void(CannedHttpServer &)>;

template <typename Page>
Page *makePage(const Routes &routes) {
    // Starts without a parent, because the page that will own it needs these services in its
    // constructor.
    auto *services = new Services;
    // The answers are set before the page exists, so they are in place for its first request.
    if (routes) routes(services->server);
    auto *page =
        new Page(std::make_unique<AuthBloc>(services->auth, services->coordinator, services->webSocket),
                 services->router);
    services->setParent(page);
    return page;
}

void type(AuthFormField *field, const char *text) {
    field->editor()->setText(QString::fromUtf8(text));
}

// Lets the page hear the server, up to a few seconds.
void settleAuthPage(const std::function<bool()> &done) {
    // Stops as soon as the condition holds, or after 5 seconds. Running out of time is not an
    // error; the scene goes on with what the page shows by then.
    QDeadlineTimer deadline(5000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool showsSyncingNote(QWidget *page) {
    auto *note = page->findChild<QLabel *>(QStringLiteral("syncingNote"));
    // isVisibleTo asks whether the note would show if the page did, so the answer does not depend
    // on the window being on screen.
    return note && note->isVisibleTo(page);
}

bool showsPlate(QWidget *page) {
    // Searched from the window, because a plate need not be a child of the page.
    return page->window()->findChild<NotificationPlate *>() != nullptr;
}

// `then` works the form and `until` says what to wait for. Without `until` there is no wait for
// the server and no time is added, so the picture shows the state right after the click.
template <typename Page>
Gallery::Scene scene(const char *name, QSize size, std::function<void(Page *)> then, Routes routes = {},
                     std::function<bool(QWidget *)> until = {}) {
    return {QString::fromLatin1(name), size, [then, routes, until](UiScope &scope) {
                auto *page = makePage<Page>(routes);
                scope.setContent(page);
                QApplication::processEvents();
                if (then) then(page);
                if (until) settleAuthPage([page, until] { return until(page); });
                // Long enough for a plate to finish sliding in.
                Gallery::advance(&scope, until ? 500ms : 0ms);
            }};
}

// One body serves both login and registration; only the path and the status, 200 or 201, differ.
const QByteArray kSignedIn =
    R"({"token":"gallery-token","refreshToken":"gallery-refresh","user":{"id":"u-1","email":"ada@example.org"}})";

void signsIn(CannedHttpServer &server) {
    // Only the login is answered. The sync that follows gets no reply, which keeps the syncing
    // note up.
    server.answer(QStringLiteral("/auth/login"), {.status = 200, .body = kSignedIn});
}

void registers(CannedHttpServer &server) {
    server.answer(QStringLiteral("/auth/register"), {.status = 201, .body = kSignedIn});
}

void refusesLogin(CannedHttpServer &server) {
    server.answer(QStringLiteral("/auth/login"),
                  {.status = 401, .body = R"({"error":"Invalid credentials"})"});
}

void refusesRegistration(CannedHttpServer &server) {
    server.answer(QStringLiteral("/auth/register"),
                  {.status = 409, .body = R"({"error":"Email already registered"})"});
}

void checkEmptyLogin(LoginPage *page) {
    page->mainButton()->click();
}

// The outcome depends on the routes: without any the login stays busy, with signsIn it goes on to
// syncing, with refusesLogin it ends in a plate.
void busyLogin(LoginPage *page) {
    type(page->emailField(), "ada@example.org");
    type(page->passwordField(), "correct horse");
    page->mainButton()->click();
}

void fillRegistration(RegisterPage *page) {
    type(page->nameField(), "Ada");
    type(page->emailField(), "ada@example.org");
    type(page->passwordField(), "correct horse");
    type(page->confirmationField(), "correct horse");
    page->mainButton()->click();
}

// Only the name is in order: the address has no @, the password has seven characters, and the
// confirmation differs in its last digit.
void checkRegistration(RegisterPage *page) {
    type(page->nameField(), "Ada");
    type(page->emailField(), "ada.example.org");
    type(page->passwordField(), "1234567");
    type(page->confirmationField(), "1234568");
    page->mainButton()->click();
}

const bool kAuthScenesRegistered = Gallery::addScenes({
    scene<LoginPage>("login", {900, 820}, {}),
    scene<LoginPage>("login-compact", {400, 820}, {}),
    scene<LoginPage>("login-errors", {400, 820}, checkEmptyLogin),
    scene<LoginPage>("login-busy", {900, 820}, busyLogin),
    scene<RegisterPage>("register", {900, 900}, {}),
    scene<RegisterPage>("register-errors", {400, 900}, checkRegistration),
    scene<LoginPage>("login-syncing", {900, 820}, busyLogin, signsIn, showsSyncingNote),
    scene<RegisterPage>("register-syncing", {400, 900}, fillRegistration, registers, showsSyncingNote),
    scene<LoginPage>("login-failure", {900, 820}, busyLogin, refusesLogin, showsPlate),
    scene<RegisterPage>("register-failure", {400, 900}, fillRegistration, refusesRegistration, showsPlate),
});

} // namespace
