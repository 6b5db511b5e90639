// Time from process start to the main page's first paint, and the resident memory then, for
// Tarnel started offscreen as a guest (empty store, and 10,000 activities with 1,000 pages) beside
// a bare Qt Widgets window measured in the same run. The bare window is a program of its own that
// links only Qt Widgets, started the same way. Each figure is the median of several starts.
#include "app/bootstrap/app_bootstrap.h"
#include "app/di/service_locator.h"
#include "app/tarnel_app.h"
#include "core/clock/system_clock.h"
#include "core/database/app_database.h"
#include "core/services/backup/backup_service.h"
#include "platform/large_blocks_returned.h"
#include "platform/local_time_zone.h"
#include "support/await_task.h"
#include "support/fake_platform.h"
#include "support/first_paint_report.h"
#include "support/store_environment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

// With seven successful starts the median is the fourth value, at index 7 / 2 = 3.
constexpr int kRuns = 7;
constexpr int kActivities = 10000;
constexpr int kPages = 1000;
const QDateTime kBase(QDate(2026, 3, 1), QTime(8, 0));

// Reports the first paint of anything inside the main page.
class MainPagePaintProbe : public QObject {
protected:
    // Installed on the application object, so it sees events before their receivers do. It returns
    // false each time, which lets every event go on to its receiver.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && !m_painted) {
            // The cast gives null for a receiver that is not a widget, and the loop is then
            // skipped. Otherwise it climbs from the painted widget through its parents, so a paint
            // of a nested child counts too.
            for (auto *w = qobject_cast<QWidget *>(watched); w; w = w->parentWidget())
                if (w->objectName() == u"MainPage") {
                    m_painted = true;
                    bench_support::reportFirstPaint();
                    break;
                }
        }
        return false;
    }

private:
    bool m_painted = false;
};

// The path is taken by value, so the coroutine keeps its own copy across suspensions. The other
// arguments are references and must outlive it.
QCoro::Task<> start(ServiceLocator &locator, FakePlatform &platform, SystemClock &clock, QString databasePath,
                    QMainWindow &window) {
    BootstrapEnvironment environment = bench_support::storeEnvironment(platform, clock, databasePath);
    // Named first: this compiler destroys temporaries of a co_await expression twice.
    QElapsedTimer phase;
    phase.start();
    auto run = AppBootstrap::run(locator, std::move(environment));
    co_await run;
    if (qEnvironmentVariableIsSet("TARNEL_BENCH_PHASES"))
        std::fprintf(stderr, "start-up sequence %.1f ms\n", phase.nsecsElapsed() / 1e6);
    // The widget is built only after the awaited sequence has ended, as it takes the locator that
    // the sequence was given. The window becomes its owner.
    window.setCentralWidget(new TarnelApp(locator, *platform.services()));
    window.show();
}

int runApp(int argc, char **argv, const QString &databasePath) {
    // As the program does at its start.
    readLocalTimeZoneOnce();
    returnLargeBlocksToTheSystem();
    QApplication app(argc, argv);
    MainPagePaintProbe probe;
    // Installed before the window exists, so that the first paint cannot be missed.
    app.installEventFilter(&probe);
    QMainWindow window;
    window.resize(1280, 800);
    FakePlatform platform;
    platform.preferences.values.insert(QStringLiteral("has_run_before"), true);
    platform.secureStore.entries.insert(QStringLiteral("guest_mode"), QStringLiteral("true"));
    // Shows what the reminder planning of start-up costs.
    if (qEnvironmentVariableIsSet("TARNEL_BENCH_NO_NOTIFICATIONS"))
        platform.notifications.failInitialize = true;
    SystemClock clock;
    ServiceLocator locator;
    // Runs up to its first suspension here and goes on inside app.exec(). The locals it refers to
    // live until this function returns, after the loop has ended.
    auto task = start(locator, platform, clock, databasePath, window);
    const int status = app.exec();
    // takeCentralWidget() hands ownership back, so the widgets can be deleted while the locator is
    // still filled. Clearing the locator first would take it from under them.
    delete window.takeCentralWidget();
    locator.clear();
    return status;
}

// Ids with the same prefix have one width, so their text order is their number order: 42 ends in
// 000000000042.
QString idOf(const char *prefix, int i) {
    return QStringLiteral("%1-5a9d-4c1e-8b6f-%2").arg(QLatin1String(prefix)).arg(i, 12, 10, QLatin1Char('0'));
}

// 10,000 activities (a tenth recurring) and 1,000 pages.
void fill(const QString &path) {
    BackupContents contents;
    for (int i = 0; i < kActivities; ++i) {
        ActivityModel m;
        m.id = idOf("act", i);
        m.title = QStringLiteral("Activity number %1").arg(i);
        m.type = i % 3;
        m.periodicity = i % 10 == 0 ? 1 : 0;
        m.dueDate = kBase.addDays(i % 60).date().startOfDay();
        m.createdAt = kBase;
        m.updatedAt = kBase.addSecs(i);
        m.version = 1;
        contents.activities.append(m);
    }
    for (int i = 0; i < kPages; ++i) {
        KnowledgeItemModel m;
        m.id = idOf("page", i);
        m.title = QStringLiteral("Page %1").arg(i);
        // The filler is 200 letters x, which need no escaping inside the JSON string.
        m.content =
            QStringLiteral(R"({"blocks":[{"type":"paragraph","text":"%1"}]})").arg(QString(200, u'x'));
        m.createdAt = kBase;
        contents.knowledgeItems.append(m);
    }
    // Lives only until this function returns, so the database object is gone before a child
    // process is started on the file.
    AppDatabase database(path);
    FakeFileDialogs dialogs;
    SystemClock clock;
    BackupService backups(database, dialogs, clock);
    auto restoring = backups.restore(std::move(contents));
    if (!bench_support::await(std::move(restoring))) qFatal("could not fill the store");
}

struct Sample {
    double milliseconds;
    double mebibytes;
};

// Times one child process from just before its launch to the first full line it prints. Gives
// nothing if the child ends or stays silent for 30 seconds before that line is complete, or if the
// line does not begin with "painted".
std::optional<Sample> startOnce(const QString &program, const QStringList &arguments) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Only the child gets the offscreen setting; this process keeps its own environment.
    child.setProcessEnvironment(environment);
    QElapsedTimer elapsed;
    elapsed.start();
    child.start(program, arguments);
    QByteArray line;
    // A line may arrive in pieces, so the output is gathered until a line break shows up.
    while (!line.contains('\n')) {
        if (!child.waitForReadyRead(30000)) return std::nullopt;
        line += child.readAllStandardOutput();
    }
    // Taken before the wait for the child's end, so its shutdown is not counted.
    const double ms = elapsed.nsecsElapsed() / 1e6;
    child.waitForFinished(30000);
    const QList<QByteArray> parts = line.split('\n').first().split(' ');
    if (parts.value(0) != "painted") return std::nullopt;
    // The second word is divided by 1024: "painted 51200" gives 50.0 MiB.
    return Sample{ms, parts.value(1).toLong() / 1024.0};
}

// Failed starts are left out, and the result is empty only if no start succeeded. Time and memory
// are sorted separately, so the two values returned may come from different starts.
std::optional<Sample> median(const QString &program, const QStringList &arguments) {
    QList<Sample> samples;
    for (int run = 0; run < kRuns; ++run)
        if (auto sample = startOnce(program, arguments)) samples << *sample;
    if (samples.isEmpty()) return std::nullopt;
    std::sort(samples.begin(), samples.end(), [](auto a, auto b) { return a.milliseconds < b.milliseconds; });
    // With an even number left this is the upper of the two middle values: six samples give index
    // 3, the fourth.
    Sample middle = samples[samples.size() / 2];
    std::sort(samples.begin(), samples.end(), [](auto a, auto b) { return a.mebibytes < b.mebibytes; });
    middle.mebibytes = samples[samples.size() / 2].mebibytes;
    return middle;
}

} // namespace

int main(int argc, char **argv) {
    // Checked before the application object below is made, since runApp creates a QApplication and
    // a process may hold only one application object.
    if (argc > 2 && QByteArray(argv[1]) == "--child-app")
        return runApp(argc, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication app(argc, argv);
    // A filled store to start by hand: --fill <file>, then --child-app <file>.
    if (argc > 2 && QByteArray(argv[1]) == "--fill") {
        fill(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    // Removes itself and both stores when main returns.
    QTemporaryDir folder;
    const QString empty = folder.filePath(QStringLiteral("empty.sqlite"));
    const QString filled = folder.filePath(QStringLiteral("filled.sqlite"));
    fill(filled);
    // A first start of each store outside the figures, so that both have their settings record.
    const QString self = QCoreApplication::applicationFilePath();
    // The result is dropped on purpose: this start only prepares the store for the measured ones.
    startOnce(self, {QStringLiteral("--child-app"), empty});
    startOnce(self, {QStringLiteral("--child-app"), filled});

    const auto bare = median(QStringLiteral(TARNEL_BARE_WINDOW), {});
    const auto emptyStart = median(self, {QStringLiteral("--child-app"), empty});
    const auto filledStart = median(self, {QStringLiteral("--child-app"), filled});
    // Past this check all three values can be dereferenced, including the bare one that every row
    // divides by.
    if (!bare || !emptyStart || !filledStart) {
        std::fprintf(stderr, "a start did not paint\n");
        return 1;
    }
    std::printf("Start to first paint, median of %d starts (offscreen):\n", kRuns);
    // The ratio uses times only: 300 ms beside a bare 100 ms prints 3.00x, and the bare window's
    // own row prints 1.00x.
    auto row = [&](const char *name, const Sample &s) {
        std::printf("  %-50s %8.1f ms  %6.1f MiB resident  (%.2fx the bare window's time)\n", name,
                    s.milliseconds, s.mebibytes, s.milliseconds / bare->milliseconds);
    };
    row("bare Qt Widgets window (a program of its own)", *bare);
    row("Tarnel main page, empty store", *emptyStart);
    row("Tarnel main page, 10,000 activities, 1,000 pages", *filledStart);
    return 0;
}
