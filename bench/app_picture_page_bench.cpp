// A page of photos as the program meets it: the whole application offscreen over a store in a
// temporary folder, holding one page of 1 or of 12 pictures of 4000×3000 (JPEG, about 3.5 MB
// each). From the knowledge base the page is opened until its pictures show, renamed until that
// save is stored, typed in, and closed (which stores the typing), twenty times over. Each case runs
// in a process of its own, so the resident memory is the page's alone. Counters, in MiB of RSS:
// `before` on the knowledge base before the first opening, `open` with the page first shown,
// `edited` after its first rename and typing, `peak` the highest over all the openings, `closed`
// after the first closing and `after` after the last.
#include "app/bootstrap/app_bootstrap.h"
#include "app/di/service_locator.h"
#include "app/shell/main_page.h"
#include "app/shell/tabs/tabs_cubit.h"
#include "app/tarnel_app.h"
#include "core/clock/system_clock.h"
#include "core/database/app_database.h"
#include "core/services/backup/backup_service.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"
#include "features/knowledge_base/presentation/editor/blocks/image_block_view.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"
#include "features/knowledge_base/presentation/pages/knowledge_base_page.h"
#include "features/knowledge_base/presentation/pages/knowledge_editor_header.h"
#include "features/knowledge_base/presentation/pages/knowledge_editor_page.h"
#include "features/knowledge_base/presentation/widgets/knowledge_card_grid.h"
#include "platform/large_blocks_returned.h"
#include "platform/local_time_zone.h"
#include "support/await_task.h"
#include "support/fake_platform.h"
#include "support/store_environment.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMainWindow>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <limits>

namespace {

constexpr int kRepeats = 20;
const QDateTime kBase(QDate(2026, 3, 1), QTime(8, 0));

// A photo's worth of detail: shapes over a gradient with grain, which JPEG cannot squeeze much.
QByteArray photo() {
    QImage image(4000, 3000, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 4000, 3000);
        gradient.setColorAt(0, QColor(40, 90, 160));
        gradient.setColorAt(1, QColor(220, 160, 60));
        painter.fillRect(image.rect(), gradient);
        QRandomGenerator random(3);
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < 4000; ++i) {
            painter.setBrush(QColor::fromRgb(random.generate()));
            painter.drawEllipse(QPointF(random.bounded(4000), random.bounded(3000)), random.bounded(5, 80),
                                random.bounded(5, 80));
        }
    }
    QRandomGenerator grain(5);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = int(grain.bounded(24)) - 12;
            const QRgb c = line[x];
            line[x] = qRgb(qBound(0, qRed(c) + n, 255), qBound(0, qGreen(c) + n, 255),
                           qBound(0, qBlue(c) + n, 255));
        }
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(85);
    writer.write(image);
    return buffer.data();
}

// The store with one page: a line of text, then `pictures` photos.
void fill(const QString &path, int pictures) {
    const QString data = QString::fromLatin1(photo().toBase64());
    QString content = QStringLiteral(
        R"({"version":1,"blocks":[{"type":"text","id":"line","text":"Photos from the trip."})");
    for (int i = 0; i < pictures; ++i)
        content += QStringLiteral(R"(,{"type":"image","id":"photo-%1","data":"%2"})").arg(i).arg(data);
    content += QStringLiteral("]}");
    KnowledgeItemModel page;
    page.id = QStringLiteral("album");
    page.title = QStringLiteral("Holiday");
    page.content = content;
    page.createdAt = kBase;
    page.updatedAt = kBase;
    page.version = 1;
    BackupContents contents;
    contents.knowledgeItems.append(page);
    AppDatabase database(path);
    FakeFileDialogs dialogs;
    SystemClock clock;
    BackupService backups(database, dialogs, clock);
    auto restoring = backups.restore(std::move(contents));
    if (!bench_support::await(std::move(restoring))) qFatal("could not fill the store");
}

long statusKiB(const char *field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLong();
    return 0;
}

void report(const char *phase, long kib) {
    std::printf("%s %ld\n", phase, kib);
    std::fflush(stdout);
}

// The peak from here on: the start-up's own is not the page's.
void resetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

void settle(int milliseconds) {
    bench_support::pumpUntil([] { return false; }, milliseconds);
}

void typeInto(QWidget *widget, const QString &text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::processEvents();
    }
}

template <typename T>
T *shown(QWidget *root) {
    for (T *candidate : root->findChildren<T *>())
        if (candidate->isVisible()) return candidate;
    return nullptr;
}

// Every picture made for the screen at its box's size.
bool picturesShown(QWidget *editor) {
    const auto views = editor->findChildren<ImageBlockView *>();
    if (views.isEmpty()) return false;
    for (const ImageBlockView *view : views)
        if (view->isVisible() && (view->look() != ImageBlockView::Look::picture ||
                                  view->shownPictureSize() != view->boxDeviceSize()))
            return false;
    return ImageBlockView::pictureWorkers().activeThreadCount() == 0;
}

QCoro::Task<> start(ServiceLocator &locator, FakePlatform &platform, SystemClock &clock, QString databasePath,
                    QMainWindow &window) {
    BootstrapEnvironment environment = bench_support::storeEnvironment(platform, clock, databasePath);
    // Named first: this compiler destroys temporaries of a co_await expression twice.
    auto run = AppBootstrap::run(locator, std::move(environment));
    co_await run;
    window.setCentralWidget(new TarnelApp(locator, *platform.services()));
    window.show();
}

void drive(QMainWindow &window, ServiceLocator &locator, int repeats) {
    const auto need = [](bool reached, const char *what) {
        if (!reached) qFatal("the page benchmark waited in vain for %s", what);
    };
    MainPage *main = nullptr;
    need(bench_support::pumpUntil([&] { return (main = shown<MainPage>(&window)) != nullptr; }),
         "the main page");
    main->tabs().setActiveTabDestination(TabDestination::knowledge);
    KnowledgeCardGrid *grid = nullptr;
    need(bench_support::pumpUntil([&] {
             grid = shown<KnowledgeCardGrid>(main);
             return grid && grid->items().size() == 1;
         }),
         "the knowledge base");
    settle(1000);
    report("before", statusKiB("VmRSS:"));
    resetPeak();

    auto &bloc = locator.get<KnowledgeBloc>();
    const auto stored = [&] { return bloc.pendingWrites().count() == 0; };
    for (int round = 0; round < repeats; ++round) {
        shown<KnowledgeBasePage>(main)->openEditor(grid->items().first());
        KnowledgeEditorPage *page = nullptr;
        KnowledgeBlockEditorView *editor = nullptr;
        need(bench_support::pumpUntil([&] {
                 page = shown<KnowledgeEditorPage>(main);
                 editor = page ? shown<KnowledgeBlockEditorView>(page) : nullptr;
                 return editor && !editor->state().isLoading() && picturesShown(editor);
             }),
             "the pictures");
        if (round == 0) report("open", statusKiB("VmRSS:"));

        // Renamed, and that save stored while the page stays open.
        editor->focusTitle();
        typeInto(editor, QStringLiteral(" again"));
        need(bench_support::pumpUntil([&] { return !stored(); }, 10'000), "the rename's save");
        need(bench_support::pumpUntil(stored), "the rename stored");
        editor->state().activateBlock(QStringLiteral("line"),
                                      int(QStringLiteral("Photos from the trip.").size()));
        typeInto(editor, QStringLiteral(" Lovely."));
        if (round == 0) report("edited", statusKiB("VmRSS:"));

        emit shown<KnowledgeEditorHeader>(page)->backRequested();
        QPointer<KnowledgeEditorPage> going(page);
        need(bench_support::pumpUntil([&] {
                 return !going && stored() && ImageBlockView::pictureWorkers().activeThreadCount() == 0;
             }),
             "the closing");
        settle(300);
        if (round == 0) report("closed", statusKiB("VmRSS:"));
    }
    report("after", statusKiB("VmRSS:"));
    report("peak", statusKiB("VmHWM:"));
}

int runChild(int argc, char **argv, const QString &databasePath, int repeats, bool hold) {
    readLocalTimeZoneOnce();
    returnLargeBlocksToTheSystem();
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(1280, 800);
    FakePlatform platform;
    platform.preferences.values.insert(QStringLiteral("has_run_before"), true);
    platform.secureStore.entries.insert(QStringLiteral("guest_mode"), QStringLiteral("true"));
    SystemClock clock;
    ServiceLocator locator;
    auto starting = start(locator, platform, clock, databasePath, window);
    drive(window, locator, repeats);
    // Kept at rest with everything it holds, for a heap profiler to be stopped there.
    if (hold) bench_support::pumpUntil([] { return false; }, std::numeric_limits<int>::max());
    delete window.takeCentralWidget();
    locator.clear();
    return 0;
}

// The child's figures by phase, in KiB; empty when it failed.
QHash<QString, long> runOnce(const QString &database, int repeats) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child"), database, QString::number(repeats)});
    if (!child.waitForFinished(30 * 60 * 1000) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0)
        return {};
    QHash<QString, long> figures;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2) figures.insert(QString::fromLatin1(parts[0]), parts[1].toLong());
    }
    return figures;
}

void BM_PicturePage(benchmark::State &state) {
    const int pictures = int(state.range(0));
    QTemporaryDir folder;
    const QString database = folder.filePath(QStringLiteral("pictures.sqlite"));
    fill(database, pictures);
    // A first start writes the store's settings record; that is not the page's.
    runOnce(database, 0);
    for (auto _ : state) {
        const QHash<QString, long> figures = runOnce(database, kRepeats);
        if (!figures.contains(QStringLiteral("peak"))) {
            state.SkipWithError("the program did not finish the round");
            return;
        }
        for (const char *phase : {"before", "open", "edited", "peak", "closed", "after"})
            state.counters[phase] = double(figures.value(QLatin1String(phase))) / 1024.0;
    }
    state.SetLabel(
        QStringLiteral("%1 × 4000×3000, RSS in MiB, %2 rounds").arg(pictures).arg(kRepeats).toStdString());
}

BENCHMARK(BM_PicturePage)->Arg(1)->Arg(12)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char **argv) {
    if (argc > 3 && QByteArray(argv[1]) == "--child")
        return runChild(argc, argv, QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt(),
                        argc > 4 && QByteArray(argv[4]) == "--hold");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A store to run by hand (under a heap profiler): --fill <file> <pictures>, then
    // --child <file> <rounds> [--hold], which stays at rest after its figures until killed.
    if (argc > 3 && QByteArray(argv[1]) == "--fill") {
        fill(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
