// Gallery scenes of the login and registration screens: empty, checked, and busy.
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
#include "shared/widgets/ui_scope.h"

#include <QApplication>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>

using namespace std::chrono_literals;

namespace {

class MemoryStore final : public SecureStore {
public:
    void read(const QString &key, PlatformCallback<std::optional<QString>> done) override {
        done(m_entries.contains(key) ? std::optional<QString>(m_entries.value(key)) : std::nullopt);
    }
    void write(const QString &key, const QString &value, PlatformCallback<void> done) override {
        m_entries.insert(key, value);
        done({});
    }
    void deleteAll(PlatformCallback<void> done) override {
        m_entries.clear();
        done({});
    }

private:
    QMap<QString, QString> m_entries;
};

class Offline final : public Connectivity {
public:
    bool isOnline() const override { return false; }
    void setOnChanged(std::function<void(bool)>) override {}
};

class NoLan final : public LanSyncController {
public:
    bool isRunning() const override { return false; }
    QCoro::Task<> start(QString, QString, SyncMode) override { co_return; }
    QCoro::Task<> stop() override { co_return; }
    QCoro::Task<Result<void>> prewarmIdentity() override { co_return Result<void>(); }
    void onLocalChangeQueued() override {}
    void forgetCachedSecrets() override {}
};

// The sync client the screens' state holder drives, pointed at a server that takes the
// connection and never answers, so a request stays busy. Owned by the page, so it goes after the
// page's state holder.
class Services final : public QObject {
public:
    explicit Services(QObject *parent = nullptr) : QObject(parent) { auth.setHttpClient(&http); }

    static QUrl silent(const char *scheme) {
        static QTcpServer *server = [] {
            auto *listening = new QTcpServer(qApp);
            listening->listen(QHostAddress::LocalHost);
            return listening;
        }();
        return QUrl(QStringLiteral("%1://127.0.0.1:%2").arg(QLatin1String(scheme)).arg(server->serverPort()));
    }

    QTemporaryDir folder;
    MemoryStore store;
    Offline connectivity;
    NoLan lan;
    ManualClock clock;
    AppDatabase database{folder.filePath(QStringLiteral("gallery.sqlite"))};
    ServerWriteRegistry registry{clock};
    AuthService auth{store};
    ApiHttpClient http{auth, silent("http")};
    WebSocketService webSocket{auth, silent("ws"), clock};
    SyncCoordinator coordinator{auth, database, http, lan, store, webSocket, registry, connectivity, clock};
    AppRouter router{auth, [](const QString &, const QVariant &) -> QWidget * { return nullptr; }};
};

template <typename Page>
Page *makePage() {
    auto *services = new Services;
    auto *page =
        new Page(std::make_unique<AuthBloc>(services->auth, services->coordinator, services->webSocket),
                 services->router);
    services->setParent(page);
    return page;
}

void type(AuthFormField *field, const char *text) {
    field->editor()->setText(QString::fromUtf8(text));
}

template <typename Page>
Gallery::Scene scene(const char *name, QSize size, std::function<void(Page *)> then) {
    return {QString::fromLatin1(name), size, [then](UiScope &scope) {
                auto *page = makePage<Page>();
                scope.setContent(page);
                QApplication::processEvents();
                if (then) then(page);
                Gallery::advance(&scope, 0ms);
            }};
}

void checkEmptyLogin(LoginPage *page) {
    page->mainButton()->click();
}

void busyLogin(LoginPage *page) {
    type(page->emailField(), "ada@example.org");
    type(page->passwordField(), "correct horse");
    page->mainButton()->click();
}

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
});

} // namespace
