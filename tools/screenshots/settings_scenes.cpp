// Gallery scenes of settings and the sync page: every desktop section, the compact page, the
// pickers as menu and sheet, developer mode, the backup sheet, the reset alert, and the sync page
// in cloud and LAN mode with paired and found devices and the code dialog, and in cloud mode
// signed in with a profile.
#include "canned_http_server.h"
#include "gallery.h"

#include "app/router/app_router.h"
#include "app/theme/theme_cubit.h"
#include "core/api/api_http_client.h"
#include "core/api/auth_service.h"
#include "core/api/data_transformer.h"
#include "core/api/server_write_registry.h"
#include "core/api/sync_coordinator.h"
#include "core/api/web_socket_service.h"
#include "core/clock/manual_clock.h"
#include "core/clock/system_clock.h"
#include "core/database/app_database.h"
#include "core/lan_sync/lan_identity_service.h"
#include "core/lan_sync/lan_snapshot_source.h"
#include "core/lan_sync/lan_sync_controller.h"
#include "core/lan_sync/lan_sync_service.h"
#include "core/lan_sync/peer_discovery_service.h"
#include "core/lan_sync/tcp_transport_service.h"
#include "core/lan_sync/trusted_devices_store.h"
#include "core/platform/connectivity.h"
#include "core/platform/mdns_facility.h"
#include "core/platform/secure_store.h"
#include "core/settings/bloc/settings_bloc.h"
#include "core/settings/data/repositories/settings_repository_impl.h"
#include "core/settings/domain/reminder_reconciler.h"
#include "core/settings/domain/usecases/get_settings.h"
#include "core/settings/domain/usecases/update_settings.h"
#include "core/settings/domain/usecases/watch_settings.h"
#include "features/settings/presentation/controllers/settings_navigation.h"
#include "features/settings/presentation/pages/settings_page.h"
#include "features/settings/presentation/pages/sync_settings_page.h"
#include "features/settings/presentation/widgets/settings_page/components/settings_avatar.h"
#include "features/settings/presentation/widgets/settings_page/components/settings_tile.h"
#include "features/settings/presentation/widgets/settings_page/dialogs/backup_dialog.h"
#include "features/settings/presentation/widgets/settings_page/overlay/settings_desktop_dialog.h"
#include "features/settings/presentation/widgets/settings_page/sections/developer_settings_section.h"
#include "features/settings/presentation/widgets/settings_page/shell/desktop_settings_shell.h"
#include "features/settings/presentation/widgets/sync_settings/sync_pairing_dialog.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/animations/page_navigator.h"
#include "shared/widgets/instant_pressed_feedback.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "shared/widgets/snackbar_utils.h"
#include "shared/widgets/ui_scope.h"

#include <QApplication>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QLinearGradient>
#include <QMap>
#include <QPainter>
#include <QTemporaryDir>

using namespace std::chrono_literals;

namespace {

using Section = DesktopSettingsShell::Section;

// Runs the event loop in slices of up to 20 ms until the condition holds or five seconds have
// passed. The condition is tested first, so work that has already finished costs no event pass. A
// timeout is not reported: the caller simply goes on with whatever state it has, and a scene is
// still drawn.
void settle(const std::function<bool()> &done) {
    QDeadlineTimer deadline(5000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Holds secrets in memory in place of the system store. Each callback runs before the call
// returns, so code using it never waits on the event loop for an answer. The map is public so that
// scenes can seed values without going through write().
class GalleryKeychain final : public SecureStore {
public:
    void read(const QString &key, PlatformCallback<std::optional<QString>> done) override {
        // A missing key gives nullopt, while a key stored with an empty string gives that empty
        // string, so callers can tell the two apart.
        done(entries.contains(key) ? std::optional<QString>(entries.value(key)) : std::nullopt);
    }
    void write(const QString &key, const QString &value, PlatformCallback<void> done) override {
        entries.insert(key, value);
        done({});
    }
    void remove(const QString &key, PlatformCallback<void> done) override {
        entries.remove(key);
        done({});
    }
    void deleteAll(PlatformCallback<void> done) override {
        entries.clear();
        done({});
    }
    QMap<QString, QString> entries;
};

// The state never changes, so the change callback can be dropped without being stored.
class GalleryOffline final : public Connectivity {
public:
    bool isOnline() const override { return false; }
    void setOnChanged(std::function<void(bool)>) override {}
};

class GalleryNoLan final : public LanSyncController {
public:
    bool isRunning() const override { return false; }
    QCoro::Task<> start(QString, QString, SyncMode) override { co_return; }
    QCoro::Task<> stop() override { co_return; }
    QCoro::Task<Result<void>> prewarmIdentity() override { co_return Result<void>(); }
    void onLocalChangeQueued() override {}
    void forgetCachedSecrets() override {}
};

// Lets the settings bloc be built without scheduling any reminders.
class GalleryNoReminders final : public ReminderReconciler {
public:
    void reconcile() override {}
};

// Announces the devices a scene wants found.
class GalleryMdns final : public MdnsFacility {
public:
    PlatformResult<void> advertise(const MdnsService &) override { return {}; }
    void stopAdvertising() override {}
    // Only keeps the callback; no network browsing takes place. Until this has been called, and
    // again after stopBrowsing(), announce() has nobody to tell and does nothing.
    PlatformResult<void> browse(const QString &, std::function<void(const Event &)> onEvent) override {
        m_onEvent = std::move(onEvent);
        return {};
    }
    PlatformResult<void> resolve(const MdnsService &) override { return {}; }
    PlatformResult<void> follow(const MdnsService &) override { return {}; }
    void unfollow(const MdnsService &) override {}
    void stopBrowsing() override { m_onEvent = nullptr; }
    void announce(const QString &id, const QString &name, quint16 port) {
        MdnsService found{.name = name, .type = "_tarnel._tcp", .port = port, .addresses = {"127.0.0.1"}};
        // The device id travels in this attribute, apart from the display name, so two devices may
        // share a name and still be told apart.
        found.attributes.insert(QStringLiteral("did"), id);
        // The event is sent as already resolved, with port and address filled in, because
        // resolve() above does nothing and would never deliver them later.
        if (m_onEvent) m_onEvent(Event{EventKind::resolved, found});
    }

private:
    std::function<void(const Event &)> m_onEvent;
};

// Gives the LAN service an empty snapshot to send and accepts peer data without applying it, so a
// sync cannot alter the gallery database.
class GalleryNoData final : public LanSnapshotSource {
public:
    QCoro::Task<nlohmann::ordered_json> collectAllLocalData() override {
        co_return nlohmann::ordered_json::object();
    }
    QCoro::Task<Result<LanApplied>> applyPeerData(nlohmann::ordered_json) override { co_return LanApplied(); }
};

// A made-up profile picture: a soft gradient with a light disc, as a PNG.
QByteArray samplePortrait() {
    // A QImage made from a size starts with undefined pixels. The opaque gradient below covers the
    // whole area, so nothing has to be cleared first.
    QImage image(96, 96, QImage::Format_ARGB32);
    QPainter painter(&image);
    QLinearGradient wash(0, 0, 96, 96);
    wash.setColorAt(0, QColor(0xFF7A7CF0));
    wash.setColorAt(1, QColor(0xFF2FB7A5));
    painter.fillRect(image.rect(), wash);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 210));
    painter.drawEllipse(QRectF(30, 18, 36, 36));
    // The lower ellipse runs from y = 60 to y = 116, past the image height of 96, so its bottom 20
    // pixels are cut off and it reads as shoulders under the head.
    painter.drawEllipse(QRectF(14, 60, 68, 56));
    // Painting has to end before the image is saved, so that no painter is still active on it.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Everything settings and the sync page work on, over a database of its own: one signed out and
// one signed in to an account whose server answers only the profile (and its picture).
struct SettingsWorld {
    // Returns once the settings bloc has reported loaded settings, so scenes can build their
    // widgets straight away. When signing in is asked for, it happens before the settings are
    // watched.
    explicit SettingsWorld(bool signedIn) {
        // The two objects need each other: the client takes the auth service in its constructor,
        // so the auth service can be given the client only once both exist.
        auth.setHttpClient(&http);
        if (signedIn) signIn();
        settings.add(WatchSettingsStarted{});
        settle([&] { return std::holds_alternative<SettingsLoaded>(settings.state()); });
    }

    // Built on first use rather than during static initialization, because the constructor runs
    // the event loop and needs the application to exist. The same world serves many scenes, so
    // what one scene stores is still there for the next; scenes that depend on a setting must set
    // it themselves.
    static SettingsWorld &instance() {
        static auto *world = new SettingsWorld(false);
        return *world;
    }

    // A second world with its own database, keychain and server, so that the account does not leak
    // into the scenes that show the signed-out state.
    static SettingsWorld &signedIn() {
        static auto *world = new SettingsWorld(true);
        return *world;
    }

    // Prepares the server answers and the keychain first and starts the coordinator last, since
    // init() reads the stored state. Entries added after that point would come too late for it.
    void signIn() {
        // The profile must carry a full address for the picture, so it is built from the address
        // the local server reports for itself.
        const QString picture = server.address("http").toString() + QStringLiteral("/avatar.png");
        const std::string profile = nlohmann::ordered_json{{"user",
                                                            {{"id", "u-1"},
                                                             {"name", "Ada Lovelace"},
                                                             {"email", "ada@example.org"},
                                                             {"avatar_url", picture.toStdString()}}}}
                                        .dump();
        server.answer(QStringLiteral("/auth/profile"), {.body = QByteArray::fromStdString(profile)});
        server.answer(QStringLiteral("/avatar.png"), {.body = samplePortrait(), .contentType = "image/png"});
        // Keychain entries take the place of a login: no sign-in request is made, and the session
        // is found as if stored by an earlier run.
        keychain.entries.insert(QStringLiteral("access_token"), QStringLiteral("gallery-token"));
        keychain.entries.insert(QStringLiteral("refresh_token"), QStringLiteral("gallery-refresh"));
        keychain.entries.insert(QStringLiteral("user_id"), QStringLiteral("u-1"));
        keychain.entries.insert(QStringLiteral("sync_enabled"), QStringLiteral("true"));
        // Takes 7800 seconds, or 2 hours and 10 minutes, off the manual clock. With the clock at
        // 12:00 the last sync is at 09:50, so any age derived from the two stays the same on each
        // run.
        keychain.entries.insert(QStringLiteral("last_sync_at"),
                                DataTransformer::dateToText(clock.now().addSecs(-2 * 3600 - 600)));
        // Reads the stored sync state; its first sync waits on a server that never answers it.
        bool ready = false;
        // The lambda captures by reference, and a coroutine lambda reads its captures through the
        // lambda object. Both the lambda and the flag must therefore outlive the coroutine, which
        // is why they are named locals and the function waits here.
        auto start = [&]() -> QCoro::Task<> {
            auto starting = coordinator.init();
            co_await std::move(starting);
            ready = true;
        };
        auto task = start();
        settle([&] { return ready; });
    }

    SettingsDependencies dependencies() {
        return {.settings = settings, .theme = theme, .auth = auth, .router = router};
    }

    // Waits twice: first for the write to finish, then for the change to come back through the
    // watching bloc. Without the second wait a page could be built from the old state. Only the
    // theme mode is compared: storing {.themeMode = "light"} waits until the loaded settings say
    // "light", while changes without a theme mode wait just for loaded settings.
    void store(Settings::Changes changes) {
        bool stored = false;
        auto write = [&]() -> QCoro::Task<> {
            auto updating = repository.updateSettings(changes);
            co_await std::move(updating);
            stored = true;
        };
        auto task = write();
        settle([&] { return stored; });
        settle([&] {
            const auto *loaded = std::get_if<SettingsLoaded>(&settings.state());
            return loaded && (!changes.themeMode || loaded->settings.themeMode() == *changes.themeMode);
        });
    }

    // Members are built in the order they are declared, and later ones take earlier ones in their
    // initializers, so this order must follow the dependencies. The folder comes first because the
    // database file lies in it and must be closed before the folder goes away.
    QTemporaryDir folder;
    SystemClock systemClock;
    // Stands still at noon unless a scene advances it. The coordinator, the LAN service and the
    // sync page share it, so times they derive from it do not depend on when the gallery is run.
    // The settings repository uses the system clock instead.
    ManualClock clock{QDateTime(QDate(2026, 3, 10), QTime(12, 0))};
    AppDatabase database{folder.filePath(QStringLiteral("gallery-settings.sqlite"))};
    SettingsRepositoryImpl repository{database.settingsDao(), systemClock};
    GetSettings get{repository};
    UpdateSettings update{repository};
    WatchSettings watch{repository};
    GalleryNoReminders reminders;
    SettingsBloc settings{get, watch, update, reminders};
    ThemeCubit theme{repository};
    GalleryKeychain keychain;
    GalleryOffline connectivity;
    GalleryNoLan noLan;
    ServerWriteRegistry registry{clock};
    AuthService auth{keychain};
    // Must stay above the HTTP client and the web socket, whose initializers ask it for its
    // address.
    CannedHttpServer server;
    ApiHttpClient http{auth, server.address("http")};
    WebSocketService webSocket{auth, server.address("ws"), clock};
    SyncCoordinator coordinator{auth,      database, http,         noLan, keychain,
                                webSocket, registry, connectivity, clock};
    // The page builder returns null for each route, so the router is there to satisfy the
    // dependencies and cannot build a page.
    AppRouter router{auth, [](const QString &, const QVariant &) -> QWidget * { return nullptr; }};
    GalleryMdns mdns;
    PeerDiscoveryService discovery{mdns};
    // Port 0 asks the system for a free port, so a port already in use elsewhere does not get in
    // the way. Listening on the loopback address keeps the transport off the real network.
    TcpTransportService transport{TcpTransportLimits{
        .firstPort = 0, .lastPort = 0, .listenAddress = QHostAddress(QHostAddress::LocalHost)}};
    LanIdentityService identity{keychain};
    TrustedDevicesStore trusted{keychain};
    GalleryNoData data;
    // Its identity and trusted devices sit on the same keychain as the auth service and the sync
    // page, and its discovery uses the mdns member, which is how announce() reaches it.
    LanSyncService lan{{discovery, transport, identity, trusted, data, clock}};
};

// Returns the inner page, not the navigator, because callers open dialogs from a widget that sits
// inside the navigator and the scope.
QWidget *hostPage(UiScope &scope) {
    auto *navigator = new PageNavigator;
    auto *page = new QWidget;
    navigator->setRoot(page);
    scope.setContent(navigator);
    return page;
}

// Opens settings the way the application does and then digs the shell out of the overlay. Time is
// advanced first so that the dialog has been put up before it is looked for. Returns null if there
// is no overlay entry or if either the entry or its content is of another type.
DesktopSettingsShell *openDialog(QWidget *page) {
    SettingsNavigation::openSettings(page, SettingsWorld::instance().dependencies());
    Gallery::advance(page->window(), 400ms);
    // value(0) yields null for an empty list, and qobject_cast passes null on, so a missing dialog
    // needs no check of its own.
    auto *dialog = qobject_cast<FadeScaleDialog *>(OverlayHost::of(page)->entries().value(0));
    auto *settings = dialog ? qobject_cast<SettingsDesktopDialog *>(dialog->dialog()) : nullptr;
    return settings ? settings->shell() : nullptr;
}

// The optional step runs after the section has been selected, and the final 500 ms give whatever
// it opened time to appear. Section and step are copied into the lambda because it runs long after
// the arguments are gone.
Gallery::Scene dialogScene(const char *name, QSize size, Section section,
                           std::function<void(DesktopSettingsShell *)> then = {}) {
    return {QString::fromLatin1(name), size, [section, then](UiScope &scope) {
                // The world is shared between scenes, so the theme is stored again each time
                // instead of relying on what is there.
                SettingsWorld::instance().store({.themeMode = QStringLiteral("light")});
                QWidget *page = hostPage(scope);
                DesktopSettingsShell *shell = openDialog(page);
                if (!shell) return;
                shell->selectSection(section);
                // Handles events queued by the section change, so that the step below finds the
                // tiles and widgets of the new section.
                QApplication::processEvents();
                if (then) then(shell);
                Gallery::advance(&scope, 500ms);
            }};
}

// Finds the tile by object name and taps it through its feedback object, without sending mouse
// events. The press position is the tile's center in global coordinates. If no tile has that name
// nothing happens, so after renaming a tile the scene would still be drawn, but without its menu,
// sheet or alert.
void tapTile(QWidget *root, const char *name) {
    if (auto *tile = root->findChild<SettingsTile *>(QString::fromLatin1(name))) {
        const QPointF at = tile->mapToGlobal(QPointF(tile->rect().center()));
        tile->feedback()->press(at);
        tile->feedback()->release();
        Gallery::advance(root->window(), 60ms);
    }
}

// Builds the settings page directly as the navigator's root instead of opening it through
// SettingsNavigation, so no dialog is involved. It stores no theme and shows whichever one the
// shared world holds at that moment.
Gallery::Scene compactScene(const char *name, QSize size, std::function<void(SettingsPage *)> then = {}) {
    return {QString::fromLatin1(name), size, [then](UiScope &scope) {
                auto *navigator = new PageNavigator;
                auto *page = new SettingsPage(SettingsWorld::instance().dependencies());
                navigator->setRoot(page);
                scope.setContent(navigator);
                QApplication::processEvents();
                if (then) then(page);
                Gallery::advance(&scope, 500ms);
            }};
}

// Takes the world as a parameter so that the signed-in and signed-out scenes can share it. Waiting
// for isLoaded() matters because callers go on to open dialogs on the page or look for widgets in
// it.
SyncSettingsPage *syncPage(UiScope &scope, SettingsWorld &world) {
    auto *navigator = new PageNavigator;
    auto *page = new SyncSettingsPage({.auth = world.auth,
                                       .coordinator = world.coordinator,
                                       .push = world.webSocket,
                                       .lan = world.lan,
                                       .store = world.keychain,
                                       .clock = world.clock});
    navigator->setRoot(page);
    scope.setContent(navigator);
    settle([&] { return page->isLoaded(); });
    return page;
}

// This device on the LAN with two paired devices (one online) and two found ones.
void prepareLan(SettingsWorld &world) {
    // The LAN service is started once per run and then left running for later LAN scenes. The flag
    // belongs to the function rather than to the world, so this works for a single world, the one
    // from instance().
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    bool started = false;
    auto start = [&]() -> QCoro::Task<> {
        // Each task goes into a named local before it is awaited (a g++ 12 fault otherwise).
        auto starting = world.lan.start(QStringLiteral("this"), QStringLiteral("Laptop"), SyncMode::lan);
        co_await std::move(starting);
        // The second device has an empty name, which makes the page show how it lists a paired
        // device it cannot name.
        const QList<TrustedDevice> paired{
            {QStringLiteral("desk-id"), QStringLiteral("Desk"), QStringLiteral("a2V5")},
            {QStringLiteral("f00d-cafe"), QString(), QStringLiteral("a2V5")}};
        for (const TrustedDevice &device : paired) {
            auto adding = world.trusted.add(device);
            co_await std::move(adding);
        }
        started = true;
    };
    auto task = start();
    settle([&] { return started; });
    // Browsing begins after this delay, measured on the manual clock, which does not move by
    // itself. Without the step GalleryMdns would have no callback yet and the two announcements
    // below would be lost.
    world.clock.advance(LanSyncService::kBrowseDelay);
    world.mdns.announce(QStringLiteral("phone-id"), QStringLiteral("Phone"), 1);
    world.mdns.announce(QStringLiteral("tablet-id"), QStringLiteral("Tablet"), 2);
    // Written straight into the map that the sync page receives as its store. The page is built
    // after prepareLan() returns, so the name is there when it loads.
    world.keychain.entries.insert(QStringLiteral("lan_device_name"), QStringLiteral("Laptop"));
}

// Sets no sync mode, because nothing here switches the signed-in world away from the state that
// signIn() gave it.
Gallery::Scene signedInSyncScene(const char *name, QSize size) {
    return {QString::fromLatin1(name), size, [](UiScope &scope) {
                SyncSettingsPage *page = syncPage(scope, SettingsWorld::signedIn());
                // The picture arrives from the loopback server and is decoded on a worker.
                settle([page] {
                    auto *avatar = page->findChild<SettingsAvatar *>();
                    return avatar && avatar->hasImage();
                });
                Gallery::advance(&scope, 500ms);
            }};
}

// What a sync scene shows over the page. Declined stands apart from the other values: it brings up
// an error message and no dialog.
enum class CodeDialog { none, code, waiting, declined };

// Prepares the LAN where needed, applies the mode, then builds the page, in that order, so that
// the page loads with the devices and the mode already in place.
Gallery::Scene syncScene(const char *name, QSize size, SyncMode mode,
                         CodeDialog codeDialog = CodeDialog::none) {
    return {QString::fromLatin1(name), size, [mode, codeDialog](UiScope &scope) {
                SettingsWorld &world = SettingsWorld::instance();
                // Cloud scenes skip this, so a run with no LAN scene never starts the LAN service.
                if (mode != SyncMode::cloud) prepareLan(world);
                bool applied = false;
                // The mode is applied in each scene, cloud included, because the shared
                // coordinator keeps the mode that the previous scene left behind.
                auto apply = [&]() -> QCoro::Task<> {
                    auto applying = world.coordinator.setSyncMode(mode);
                    co_await std::move(applying);
                    applied = true;
                };
                auto task = apply();
                settle([&] { return applied; });
                SyncSettingsPage *page = syncPage(scope, world);
                if (codeDialog == CodeDialog::declined) {
                    // The other device's user refused the code this user confirmed.
                    SnackbarUtils::showError(page, page->l10n()->syncPairingRefused(QStringLiteral("Phone")));
                } else if (codeDialog != CodeDialog::none) {
                    // The dialog as pairing shows it once the code is agreed, and after "Match".
                    auto dialog =
                        SyncPairingDialog::open(page, QStringLiteral("Phone"), QStringLiteral("482915"));
                    // Both the code and the waiting scenes open the same dialog with the same
                    // code; waiting then moves it one step further, as if the user had just
                    // confirmed.
                    if (codeDialog == CodeDialog::waiting) dialog->showWaiting();
                }
                Gallery::advance(&scope, 500ms);
            }};
}

// As with the menu scenes, the initializer does the registering, and the worlds are not created
// until a scene runs. The two language scenes tap the same tile and differ in window width, 1280
// against 900, which is what decides between menu and sheet.
const bool kSettingsScenesRegistered = Gallery::addScenes({
    dialogScene("settings-account", {1280, 820}, Section::account),
    dialogScene("settings-general", {1280, 820}, Section::general),
    dialogScene("settings-interface", {1280, 820}, Section::interface),
    dialogScene("settings-display", {1280, 820}, Section::display),
    dialogScene("settings-developer", {1280, 820}, Section::developer),
    dialogScene("settings-developer-mode", {1280, 900}, Section::developer,
                [](DesktopSettingsShell *shell) {
                    // The cast gives null if the shell shows some other section, and the scene is
                    // then drawn without developer mode.
                    if (auto *developer = qobject_cast<DeveloperSettingsSection *>(shell->sectionWidget()))
                        developer->setDeveloperMode(true);
                }),
    dialogScene("settings-900", {900, 820}, Section::general),
    dialogScene("settings-language-menu", {1280, 820}, Section::general,
                [](DesktopSettingsShell *shell) { tapTile(shell, "languageTile"); }),
    dialogScene("settings-language-sheet", {900, 820}, Section::general,
                [](DesktopSettingsShell *shell) { tapTile(shell, "languageTile"); }),
    dialogScene("settings-backup-sheet", {1280, 820}, Section::developer,
                [](DesktopSettingsShell *shell) { tapTile(shell, "backupTile"); }),
    dialogScene("settings-reset", {1280, 820}, Section::developer,
                [](DesktopSettingsShell *shell) { tapTile(shell, "deleteAllTile"); }),
    compactScene("settings-compact", {400, 1700}),
    compactScene("settings-compact-theme-sheet", {400, 820},
                 [](SettingsPage *page) { tapTile(page, "themeTile"); }),
    syncScene("sync-cloud", {520, 900}, SyncMode::cloud),
    signedInSyncScene("sync-cloud-account", {520, 900}),
    signedInSyncScene("sync-cloud-account-wide", {1280, 820}),
    syncScene("sync-lan", {520, 1100}, SyncMode::lan),
    syncScene("sync-code", {520, 900}, SyncMode::lan, CodeDialog::code),
    syncScene("sync-code-waiting", {520, 900}, SyncMode::lan, CodeDialog::waiting),
    syncScene("sync-code-declined", {520, 900}, SyncMode::lan, CodeDialog::declined),
});

} // namespace
