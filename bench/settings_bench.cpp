// Settings and the sync page, offscreen: switching a rail section, one interface-scale step with
// the dialog open, a quiet poll tick and a rebuild of the sync page with 50 paired and 50 found
// devices, and the longest stall of the event loop while the Data block exports and imports a
// backup of 10,000 activities, 5,000 occurrence exceptions and 1,000 knowledge pages.

#include "app/router/app_router.h"
#include "app/theme/theme_cubit.h"
#include "core/api/api_http_client.h"
#include "core/api/auth_service.h"
#include "core/api/server_write_registry.h"
#include "core/api/sync_coordinator.h"
#include "core/api/web_socket_service.h"
#include "core/clock/manual_clock.h"
#include "core/clock/system_clock.h"
#include "core/database/app_database.h"
#include "core/lan_sync/lan_identity_service.h"
#include "core/lan_sync/lan_snapshot_source.h"
#include "core/lan_sync/lan_sync_service.h"
#include "core/lan_sync/peer_discovery_service.h"
#include "core/lan_sync/tcp_transport_service.h"
#include "core/lan_sync/trusted_devices_store.h"
#include "core/platform/file_dialogs.h"
#include "core/services/backup/backup_service.h"
#include "core/settings/bloc/settings_bloc.h"
#include "core/settings/data/repositories/settings_repository_impl.h"
#include "core/settings/domain/reminder_reconciler.h"
#include "core/settings/domain/usecases/get_settings.h"
#include "core/settings/domain/usecases/update_settings.h"
#include "core/settings/domain/usecases/watch_settings.h"
#include "features/settings/presentation/controllers/settings_navigation.h"
#include "features/settings/presentation/pages/sync_settings_page.h"
#include "features/settings/presentation/widgets/settings_page/dialogs/backup_dialog.h"
#include "features/settings/presentation/widgets/settings_page/overlay/settings_desktop_dialog.h"
#include "features/settings/presentation/widgets/settings_page/shell/desktop_settings_shell.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/animations/page_navigator.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "shared/widgets/ui_scope.h"
#include "support/await_task.h"
#include "support/fake_connectivity.h"
#include "support/fake_lan_sync_controller.h"
#include "support/fake_mdns_facility.h"
#include "support/fake_secure_store.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <ctime>

namespace {

using namespace std::chrono_literals;
using bench_support::await;
using bench_support::pumpUntil;
using Section = DesktopSettingsShell::Section;

// SettingsBloc requires a reconciler; this one does nothing, so no reminder work enters the
// timings.
class NoReminders final : public ReminderReconciler {
public:
    void reconcile() override {}
};

// Gives the LAN service an empty object to send and accepts whatever a peer sends without storing
// it.
class NoData final : public LanSnapshotSource {
public:
    QCoro::Task<nlohmann::ordered_json> collectAllLocalData() override {
        co_return nlohmann::ordered_json::object();
    }
    QCoro::Task<Result<LanApplied>> applyPeerData(nlohmann::ordered_json) override { co_return LanApplied(); }
};

// Answers save and open requests at once with the path a benchmark has put into the field below.
// While that is unset the answer is an empty optional, and image requests get that answer in any
// case.
class FixedDialogs final : public FileDialogs {
public:
    void chooseSavePath(const QString &, const QString &,
                        PlatformCallback<std::optional<QString>> done) override {
        done(path);
    }
    void chooseOpenPath(const QString &, PlatformCallback<std::optional<QString>> done) override {
        done(path);
    }
    void chooseImagePath(PlatformCallback<std::optional<QString>> done) override {
        done(std::optional<QString>());
    }
    std::optional<QString> path;
};

// Everything settings work on, over a database file of its own.
struct World {
    World() {
        // The HTTP client takes auth in its constructor, so auth can only be given the client
        // afterwards, once both exist.
        auth.setHttpClient(&http);
        settings.add(WatchSettingsStarted{});
        // Settings arrive through the event loop, so it has to be pumped until the loaded state is
        // there; the window is built only after that.
        pumpUntil([&] { return std::holds_alternative<SettingsLoaded>(settings.state()); });
        // Lets show() lay out and polish the window without putting it on a screen.
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.setTheme(AppThemeBuilder::lightTheme());
        window.setLocale(QLocale(QLocale::English));
        page = new QWidget;
        auto *navigator = new PageNavigator;
        navigator->setRoot(page);
        window.setContent(navigator);
        window.resize(1280, 820);
        window.show();
    }

    SettingsDependencies dependencies() {
        return {.settings = settings, .theme = theme, .auth = auth, .router = router, .backup = &backup};
    }

    // Opens the dialog through the same navigation call as the application and returns the shell
    // inside it. It takes the first overlay entry for the dialog, so no other entry may be open;
    // the callers dismiss theirs before they return.
    DesktopSettingsShell *openDialog() {
        SettingsNavigation::openSettings(page, dependencies());
        // The condition is never true, so this simply runs the event loop for about 400 ms, which
        // gives the opening animation time to play.
        pumpUntil([] { return false; }, 400);
        auto *dialog = qobject_cast<FadeScaleDialog *>(OverlayHost::of(page)->entries().value(0));
        return qobject_cast<SettingsDesktopDialog *>(dialog->dialog())->shell();
    }

    // The members are declared in order of dependence: each is constructed from ones above it,
    // beginning with the folder that holds the database file. Moving one up can hand a constructor
    // a reference to an object that does not exist yet.
    QTemporaryDir folder;
    SystemClock systemClock;
    // Stands still until it is advanced by hand, so timing in the sync services does not depend on
    // how long a benchmark runs. The settings repository and the backup service get the system
    // clock instead.
    ManualClock clock{QDateTime(QDate(2026, 3, 10), QTime(12, 0))};
    AppDatabase database{folder.filePath(QStringLiteral("bench.sqlite"))};
    SettingsRepositoryImpl repository{database.settingsDao(), systemClock};
    GetSettings get{repository};
    UpdateSettings update{repository};
    WatchSettings watch{repository};
    NoReminders reminders;
    SettingsBloc settings{get, watch, update, reminders};
    ThemeCubit theme{repository};
    FakeSecureStore keychain;
    FakeConnectivity connectivity;
    FakeLanSyncController noLan;
    ServerWriteRegistry registry{clock};
    AuthService auth{keychain};
    // A loopback address, as for the web socket below, so requests stay on this machine.
    ApiHttpClient http{auth, QUrl(QStringLiteral("http://127.0.0.1:9/api/v1"))};
    WebSocketService webSocket{auth, QUrl(QStringLiteral("ws://127.0.0.1:9")), clock};
    SyncCoordinator coordinator{auth,      database, http,         noLan, keychain,
                                webSocket, registry, connectivity, clock};
    // Builds no widget for any route, so navigation cannot add page construction to a measurement.
    AppRouter router{auth, [](const QString &, const QVariant &) -> QWidget * { return nullptr; }};
    FixedDialogs dialogs;
    BackupService backup{database, dialogs, systemClock};
    FakeMdnsFacility mdns;
    PeerDiscoveryService discovery{mdns};
    // With port 0 the system picks a free port for a listening socket, so a run does not collide
    // with other programs; listening is limited to loopback.
    TcpTransportService transport{TcpTransportLimits{
        .firstPort = 0, .lastPort = 0, .listenAddress = QHostAddress(QHostAddress::LocalHost)}};
    LanIdentityService identity{keychain};
    TrustedDevicesStore trusted{keychain};
    NoData data;
    LanSyncService lan{{discovery, transport, identity, trusted, data, clock}};
    UiScope window;
    QWidget *page = nullptr;
};

World &world() {
    // Built on the first call and never deleted, so its widgets are not torn down after the
    // QApplication. That first call must come after the QApplication exists. All benchmarks here
    // share this one object, so each must undo what it does to the window, such as an open dialog
    // or a changed scale.
    static auto *shared = new World;
    return *shared;
}

// Relayout and paint of a widget, as a frame would do them.
void frame(QWidget *widget, QImage &target) {
    // Layout requests are posted events, and the event loop does not run between iterations.
    // Delivering them here puts the relayout inside the timed iteration and before the paint.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QPainter painter(&target);
    widget->render(&painter);
}

void BM_SwitchRailSection(benchmark::State &state) {
    World &w = world();
    DesktopSettingsShell *shell = w.openDialog();
    // Allocated once in front of the loop, so that no iteration pays for the image.
    QImage target(shell->size() * shell->devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    // Neighbours differ, also across the wrap from account back to general, so from the second
    // iteration on each step really changes the section. The seventh iteration, with next at 6,
    // picks index 1, the interface section.
    const Section order[] = {Section::general, Section::interface, Section::display, Section::developer,
                             Section::account};
    int next = 0;
    for (auto _ : state) {
        shell->selectSection(order[next++ % 5]);
        frame(shell, target);
    }
    // The window is shared, so the dialog must be gone before the next openDialog() looks for its
    // own as the first entry. The pump below gives the closing animation time to finish.
    OverlayHost::of(w.page)->dismissScreenEntries();
    pumpUntil([] { return false; }, 400);
}

void BM_ScaleStepWithDialogOpen(benchmark::State &state) {
    World &w = world();
    DesktopSettingsShell *shell = w.openDialog();
    shell->selectSection(Section::interface);
    OverlayHost *host = OverlayHost::of(w.page);
    // Covers the whole overlay host, not just the dialog, because the scale is applied to the
    // host.
    QImage target(host->size(), QImage::Format_ARGB32_Premultiplied);
    // Walks the scale from 0.70 to 1.20 in eleven steps of 0.05 and then starts over: step 4 gives
    // 0.90, and step 13 gives 13 % 11 = 2, so 0.80. Two iterations in a row never set the same
    // scale, so each one has a real change to lay out.
    int step = 0;
    for (auto _ : state) {
        // What the settings binding does on every slider step: the floating layer takes the scale.
        host->setScale(0.7 + 0.05 * (step++ % 11));
        frame(host, target);
    }
    // The host outlives this benchmark, and a scale left over would change what later ones
    // measure.
    host->setScale(1.0);
    host->dismissScreenEntries();
    pumpUntil([] { return false; }, 400);
}

// This device on the LAN with 50 paired and 50 found devices.
SyncSettingsPage *lanPage() {
    World &w = world();
    // The static initializer runs once, so both sync benchmarks get the same page in whichever
    // order or selection they run, and the set-up cost falls outside their loops.
    static SyncSettingsPage *page = [&w] {
        // The world comes in as a parameter because a coroutine keeps its parameters in its own
        // frame, while captures stay in the lambda object and are lost with it. The bool result
        // only gives await() a value to wait for.
        await([](World &w) -> QCoro::Task<bool> {
            // Each task goes into a named local before it is awaited (a g++ 12 fault otherwise).
            auto starting = w.lan.start(QStringLiteral("this"), QStringLiteral("Bench"), SyncMode::lan);
            co_await std::move(starting);
            // Added one at a time, each awaited before the next, under the ids paired-0 to
            // paired-49.
            for (int i = 0; i < 50; ++i) {
                TrustedDevice device{QStringLiteral("paired-%1").arg(i), QStringLiteral("Paired %1").arg(i),
                                     QStringLiteral("a2V5")};
                auto adding = w.trusted.add(std::move(device));
                co_await std::move(adding);
            }
            auto applying = w.coordinator.setSyncMode(SyncMode::lan);
            co_await std::move(applying);
            co_return true;
        }(w));
        // Moves the manual clock by the browse delay instead of waiting it out, and does so before
        // the first found device is announced.
        w.clock.advance(LanSyncService::kBrowseDelay);
        for (int i = 0; i < 50; ++i) {
            // Each device gets its own name, port and id. The ids found-0 to found-49 share
            // nothing with the paired ones, so no found device carries the id of a paired one.
            MdnsService found{.name = QStringLiteral("Found %1").arg(i),
                              .type = "_tarnel._tcp",
                              .port = quint16(1000 + i),
                              .addresses = {QStringLiteral("127.0.0.1")}};
            found.attributes.insert(QStringLiteral("did"), QStringLiteral("found-%1").arg(i));
            w.mdns.play(MdnsFacility::EventKind::resolved, found);
        }
        auto *created = new SyncSettingsPage({.auth = w.auth,
                                              .coordinator = w.coordinator,
                                              .push = w.webSocket,
                                              .lan = w.lan,
                                              .store = w.keychain,
                                              .clock = w.clock});
        created->setAttribute(Qt::WA_DontShowOnScreen);
        created->resize(520, 900);
        created->show();
        // Loading goes on in the event loop; returning earlier would let the first benchmark time
        // a page that is still filling.
        pumpUntil([created] { return created->isLoaded(); });
        return created;
    }();
    return page;
}

void BM_SyncPollTickQuiet(benchmark::State &state) {
    SyncSettingsPage *page = lanPage();
    // Rebuilds made while the page loaded, or by an earlier benchmark, are subtracted, so the
    // counter holds only those caused by these ticks. Nothing changes between ticks, so a value
    // above zero means that a quiet tick rebuilds the page.
    const int before = page->rebuildCount();
    for (auto _ : state)
        page->pollLanStatus();
    state.counters["rebuilds"] = double(page->rebuildCount() - before);
}

void BM_SyncRebuild50Paired50Found(benchmark::State &state) {
    SyncSettingsPage *page = lanPage();
    QImage target(page->size(), QImage::Format_ARGB32_Premultiplied);
    const int before = page->rebuildCount();
    for (auto _ : state) {
        // What a change of the found devices does: the page takes the list again and rebuilds.
        world().lan.onPeersChanged();
        frame(page, target);
    }
    // An average per iteration, unlike the total that the quiet benchmark reports: 200 rebuilds in
    // 200 iterations give 1.
    state.counters["rebuilds"] = double(page->rebuildCount() - before) / double(state.iterations());
    // Shows how many paired devices the page really held, so a run with a list that did not load
    // can be recognised.
    state.counters["trusted"] = double(page->trustedDevices().size());
}

QString idOf(const char *prefix, int i) {
    // Pads to twelve digits: idOf("exc", 7) ends in 000000000007. Activities and the exceptions
    // that refer to them must both get their ids here.
    return QStringLiteral("%1-5a9d-4c1e-8b6f-%2").arg(QLatin1String(prefix)).arg(i, 12, 10, QLatin1Char('0'));
}

BackupContents contents() {
    const QDateTime base(QDate(2026, 3, 1), QTime(8, 0));
    BackupContents c;
    for (int i = 0; i < 10000; ++i) {
        ActivityModel m;
        m.id = idOf("act", i);
        m.title = QStringLiteral("Activity number %1").arg(i);
        m.type = i % 3;
        // Every tenth activity recurs, and these are the ones the exceptions below refer to.
        m.periodicity = i % 10 == 0 ? 1 : 0;
        m.dueDate = base.addDays(i % 60).date().startOfDay();
        m.createdAt = base;
        m.updatedAt = base.addSecs(i);
        m.version = 1;
        c.activities.append(m);
    }
    for (int i = 0; i < 5000; ++i) {
        ActivityExceptionModel m;
        m.id = idOf("exc", i);
        // Yields multiples of ten only, so each exception belongs to a recurring activity: i =
        // 1500 gives 15000 % 10000 = 5000.
        m.seriesId = idOf("act", (i * 10) % 10000);
        m.originalDate = base.addDays(i % 60).date().startOfDay();
        m.createdAt = base;
        m.updatedAt = base;
        c.exceptions.append(m);
    }
    for (int i = 0; i < 1000; ++i) {
        KnowledgeItemModel m;
        m.id = idOf("page", i);
        m.title = QStringLiteral("Page %1").arg(i);
        m.content =
            QStringLiteral(R"({"blocks":[{"type":"paragraph","text":"%1"}]})").arg(QString(200, u'x'));
        m.createdAt = base;
        c.knowledgeItems.append(m);
    }
    return c;
}

// The main thread's own CPU time so far.
double threadCpuMs() {
    timespec now{};
    // Counts the calling thread only, so this has to be called on the main thread; work done on
    // other threads does not show up.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Seconds and nanoseconds are both brought to milliseconds: 2 s and 500,000,000 ns give 2000 +
    // 500 = 2500.
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct Stall {
    // The longest gap between the ticks of a 1 ms timer: how long the event loop could not
    // answer input or paint. On a loaded machine this includes time the thread waited for a core.
    double wallMs = 0;
    // The most CPU time the main thread spent within one such gap: the work that held the loop,
    // whatever the machine's load.
    double busyMs = 0;
};

// Runs the task that start() returns while a 1 ms timer ticks on the same event loop. Whatever
// blocks the loop also delays the next tick, so the longest distance between two ticks is the
// longest stall. Wall and CPU maxima are kept separately and may come from different gaps.
template <typename Start>
Stall longestStall(Start start) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.elapsed();
    double lastCpu = threadCpuMs();
    Stall stall;
    QTimer ticker;
    // A coarse timer may shift its ticks, and such a shift would read as a stall.
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        const double cpu = threadCpuMs();
        // Ticks at 10, 11 and 48 ms give gaps of 1 and 37, so 37 is kept. The clock counts whole
        // milliseconds, so an idle loop still reads about 1.
        stall.wallMs = std::max(stall.wallMs, double(now - last));
        stall.busyMs = std::max(stall.busyMs, cpu - lastCpu);
        last = now;
        lastCpu = cpu;
    });
    ticker.start(1);
    bool finished = false;
    // start() is called only after the clock and timer are running, so work done before the task
    // first suspends is counted too. The returned task is held in a local until the pump below has
    // ended.
    auto task = bench_support::awaitInto(start(), finished);
    pumpUntil([&] { return finished; });
    // The pump stops as soon as the task is finished, usually between two ticks. Closing the last
    // gap by hand keeps a block at the very end from being missed.
    stall.wallMs = std::max(stall.wallMs, double(clock.elapsed() - last));
    stall.busyMs = std::max(stall.busyMs, threadCpuMs() - lastCpu);
    return stall;
}

void report(benchmark::State &state, const Stall &stall) {
    state.counters["longest_stall_ms"] = stall.wallMs;
    state.counters["longest_busy_ms"] = stall.busyMs;
}

void BM_DataBlockExportStall(benchmark::State &state) {
    World &w = world();
    // Seeds the database before the loop, so the stall of the restore is not part of the result.
    if (!await(w.backup.restore(contents()))) qFatal("seeding failed");
    // Has to be set before exportData runs, because the fixed dialogs answer with it. Each
    // iteration writes to this same path, and the import benchmark reads from it.
    w.dialogs.path = w.folder.filePath(QStringLiteral("export.json"));
    Stall worst;
    for (auto _ : state) {
        const Stall stall =
            longestStall([&] { return BackupDialog::exportData(w.page, {.backup = &w.backup}); });
        // Keeps the worst value over all iterations, separately for wall and CPU time, since an
        // average would hide a single long freeze.
        worst = {std::max(worst.wallMs, stall.wallMs), std::max(worst.busyMs, stall.busyMs)};
    }
    report(state, worst);
}

void BM_DataBlockImportStall(benchmark::State &state) {
    World &w = world();
    w.dialogs.path = w.folder.filePath(QStringLiteral("export.json"));
    // Uses the file that the export benchmark left behind, and exports one first if there is none.
    // The path is set above because this export asks the same dialogs for it.
    if (!QFile::exists(*w.dialogs.path))
        await([](World &w) -> QCoro::Task<bool> {
            auto exporting = BackupDialog::exportData(w.page, {.backup = &w.backup});
            co_await std::move(exporting);
            co_return true;
        }(w));
    Stall worst;
    for (auto _ : state) {
        const Stall stall =
            longestStall([&] { return BackupDialog::importData(w.page, {.backup = &w.backup}); });
        worst = {std::max(worst.wallMs, stall.wallMs), std::max(worst.busyMs, stall.busyMs)};
    }
    report(state, worst);
}

BENCHMARK(BM_SwitchRailSection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleStepWithDialogOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SyncPollTickQuiet)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SyncRebuild50Paired50Found)->Unit(benchmark::kMillisecond);
// Benchmarks run in the order of registration, so the export comes before the import that reads
// its file. Three fixed iterations bound the run time, and real time includes the waits in the
// event loop.
BENCHMARK(BM_DataBlockExportStall)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_DataBlockImportStall)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
    // The platform plugin is chosen in the QApplication constructor, so this must be set before
    // it; no display is then needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
