// One interface-scale step with the settings dialog open over the whole application (offscreen,
// as a guest over 10,000 activities and 1,000 pages): the relayout and paint of the main page
// behind the dialog and of the dialog's layer, each reported apart.
#include "app/bootstrap/app_bootstrap.h"
#include "app/di/service_locator.h"
#include "app/shell/main_page.h"
#include "app/tarnel_app.h"
#include "core/clock/system_clock.h"
#include "core/database/app_database.h"
#include "core/services/backup/backup_service.h"
#include "platform/large_blocks_returned.h"
#include "platform/local_time_zone.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "shared/widgets/ui_scope.h"
#include "support/await_task.h"
#include "support/fake_platform.h"
#include "support/store_environment.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QTemporaryDir>

#include <ctime>

namespace {

using bench_support::await;
using bench_support::pumpUntil;

// A fixed moment, so the dates written to the store do not depend on the day of the run.
const QDateTime kBase(QDate(2026, 3, 1), QTime(8, 0));

// Pads the number with zeros to twelve digits: idOf("act", 7) gives
// act-5a9d-4c1e-8b6f-000000000007.
QString idOf(const char *prefix, int i) {
    return QStringLiteral("%1-5a9d-4c1e-8b6f-%2").arg(QLatin1String(prefix)).arg(i, 12, 10, QLatin1Char('0'));
}

// Builds the whole content in memory and hands it to the backup service as one restore, waiting
// until that is done.
void fill(AppDatabase &database) {
    BackupContents contents;
    for (int i = 0; i < 10000; ++i) {
        ActivityModel m;
        m.id = idOf("act", i);
        m.title = QStringLiteral("Activity number %1").arg(i);
        m.type = i % 3;
        // One in ten gets 1, so 1,000 of the 10,000.
        m.periodicity = i % 10 == 0 ? 1 : 0;
        // Spreads the due dates over 60 days: activity 61 falls on 2 March at the start of the
        // day, as 61 % 60 is 1.
        m.dueDate = kBase.addDays(i % 60).date().startOfDay();
        m.createdAt = kBase;
        m.updatedAt = kBase.addSecs(i);
        m.version = 1;
        contents.activities.append(m);
    }
    for (int i = 0; i < 1000; ++i) {
        KnowledgeItemModel m;
        m.id = idOf("page", i);
        m.title = QStringLiteral("Page %1").arg(i);
        m.content =
            QStringLiteral(R"({"blocks":[{"type":"paragraph","text":"%1"}]})").arg(QString(200, u'x'));
        m.createdAt = kBase;
        contents.knowledgeItems.append(m);
    }
    FakeFileDialogs dialogs;
    SystemClock clock;
    BackupService backups(database, dialogs, clock);
    auto restoring = backups.restore(std::move(contents));
    // A store that could not be filled would make the figures meaningless, so qFatal ends the
    // process here.
    if (!await(std::move(restoring))) qFatal("could not fill the store");
}

// The application started as a guest on a filled store, its main page showing.
struct App {
    App() {
        // Both entries have to be in place before the start-up sequence below is given this
        // platform.
        platform.preferences.values.insert(QStringLiteral("has_run_before"), true);
        platform.secureStore.entries.insert(QStringLiteral("guest_mode"), QStringLiteral("true"));
        const QString path = folder.filePath(QStringLiteral("bench.sqlite"));
        {
            // The inner scope destroys this database object before start-up is given the same
            // path.
            AppDatabase database(path);
            fill(database);
        }
        BootstrapEnvironment environment = bench_support::storeEnvironment(platform, clock, path);
        // Named first: this compiler destroys temporaries of a co_await expression twice.
        auto run = AppBootstrap::run(locator, std::move(environment));
        await(std::move(run));
        // Set before show(): the window then counts as visible and is laid out, but is not put on
        // a screen.
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.resize(1280, 820);
        window.setCentralWidget(new TarnelApp(locator, *platform.services()));
        window.show();
        // The main page may appear only some time after show(), so the search is repeated, and the
        // condition itself stores the page it finds.
        pumpUntil([this] { return (mainPage = window.findChild<MainPage *>()) != nullptr; });
        // Lets the pages load and paint once.
        pumpUntil([] { return false; }, 1500);
    }

    // Members are destroyed from the last to the first, so the window goes before the locator and
    // platform its content was built with, and the folder of the database file goes last.
    QTemporaryDir folder;
    FakePlatform platform;
    SystemClock clock;
    ServiceLocator locator;
    QMainWindow window;
    MainPage *mainPage = nullptr;
};

// The main thread's own CPU time so far: on a loaded machine wall time also counts waiting for a core.
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Seconds and nanoseconds both become milliseconds: 2 s and 500,000,000 ns give 2000 + 500 =
    // 2500.
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void frame(QWidget *widget, QImage &target) {
    // Delivers the pending layout requests of all widgets now, so that the relayout falls inside
    // the measured time. Other posted events stay queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QPainter painter(&target);
    widget->render(&painter);
}

void BM_ScaleStepMainPageBehindDialog(benchmark::State &state) {
    // The library may call this function several times while it looks for an iteration count; the
    // static pointer lets those calls share one started application.
    static App *app = new App;
    MainPage *page = app->mainPage;
    page->openSettings();
    // The condition never holds, so only the time limit ends this wait.
    pumpUntil([] { return false; }, 500);
    OverlayHost *host = OverlayHost::of(page);
    if (!host || host->entries().isEmpty()) {
        state.SkipWithError("the settings dialog did not open");
        return;
    }
    // The main page's own scope, which its settings listener rescales.
    auto *scope = page->findChild<UiScope *>(QString(), Qt::FindDirectChildrenOnly);
    // Both targets are allocated once, before the loop, so the timings leave their allocation out.
    QImage pageTarget(page->size(), QImage::Format_ARGB32_Premultiplied);
    QImage layerTarget(host->size(), QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer timer;
    double pageMs = 0, layerMs = 0, pageCpuMs = 0, layerCpuMs = 0;
    int step = 0;
    for (auto _ : state) {
        // Runs through eleven scales, 0.70 to 1.20, then starts again: step 10 gives 1.20 and step
        // 11 gives 0.70. Two steps in a row never share a scale, so each one is a real change.
        const double scale = 0.7 + 0.05 * (step++ % 11);
        timer.start();
        const double cpuStart = threadCpuMs();
        scope->setScale(scale);
        frame(page, pageTarget);
        // Read between the two halves, to split the total: 12 ms here and 20 ms at the end leave 8
        // ms for the dialog's layer.
        const qint64 pageNs = timer.nsecsElapsed();
        const double cpuPage = threadCpuMs();
        host->setScale(scale);
        frame(host, layerTarget);
        const qint64 allNs = timer.nsecsElapsed();
        pageCpuMs += cpuPage - cpuStart;
        layerCpuMs += threadCpuMs() - cpuPage;
        pageMs += pageNs / 1e6;
        layerMs += (allNs - pageNs) / 1e6;
        // Manual time is given in seconds and covers both halves together.
        state.SetIterationTime(allNs / 1e9);
    }
    state.counters["main_page_ms"] = pageMs / double(state.iterations());
    state.counters["dialog_layer_ms"] = layerMs / double(state.iterations());
    state.counters["main_page_cpu_ms"] = pageCpuMs / double(state.iterations());
    state.counters["dialog_layer_cpu_ms"] = layerCpuMs / double(state.iterations());
}

BENCHMARK(BM_ScaleStepMainPageBehindDialog)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char **argv) {
    // Has to precede QApplication, which picks its platform plugin while it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program does at its start.
    readLocalTimeZoneOnce();
    returnLargeBlocksToTheSystem();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
