// What pages with pictures cost the whole program at rest, as the program ships: the application
// offscreen over a store of 36 pages each holding one 4000×3000 photo (a JPEG of about 8 MB) and 20
// pages of text, beside the same 56 pages without their photos and the 20 text pages alone; and
// what a store of 1,000 pages of about 5 KB of text each costs (`text_1000`, on the grid and with
// the search open). Each case is a program of its own; memory is its resident memory (VmRSS) as
// the kernel reports it, in MiB. The program runs over stand-in platform services (in-memory fakes
// of the keyring, the preferences, notifications, file dialogs, network reachability and discovery,
// window placement and the single-instance lock): what the real ones hold (their session bus
// connection) is not in these figures.
//
// - AtRest/<store>/<view>: the program started, the view reached (the activities page, the
//   knowledge base grid, its graph, or the search opened over the grid), then left alone:
//   `rest15_MiB` and `rest45_MiB` 15 s and 45 s after the view was reached, `spread_MiB` how far
//   it moved over the last 15 s of that (sampled every second). The search also types "trip" and rests 15 s
//   more (`typed_MiB`). A table at the end gives each figure and the pictures' difference.
// - PictureEditor: on the grid of the picture store, at rest (`rest_MiB`, 45 s after the grid
//   held every page, `rest_spread_MiB` over its last 15 s), one photo page is
//   opened until its photo shows (`open_MiB`), renamed and typed in, and closed, three times over;
//   `peak_MiB` is the highest RSS from rest on, `closed_MiB` 15 s after the first closing and
//   `after_MiB` 15 s after the last.
// - FirstPaint: time from the program's start to the main page's first paint and to the first
//   paint of the knowledge grid holding every page (the program switches to it as soon as the
//   main page paints), median of 5 starts of each store interleaved with a bare Qt window started
//   the same way; the ratios let two builds be compared in one run.
// - Keystroke/<store>/<word>: the search opened over the grid of `text_1000` (or of the 56 pages
//   with photos), the word typed a key at a time, 20 times over: each key's time from its press to the
//   search's hits built (the filter over every page and the rows) and to the window's repaint after it done,
//   as the event loop serves it (median, 90th percentile and longest, in ms), and how many paints the grid
//   beneath got per key. "zebra" is in no page, so every key looks through every page's text; "meeting" is in
//   most.
//
// Each program is a child process driven one command a line on stdin (see commanded_process.h);
// TARNEL_BENCH_DEVICE_PREFIX runs it under a heap profiler, and TARNEL_BENCH_END_AT_REST ends it
// at once after its last figure, holding what it holds. TARNEL_BENCH_STORES=<folder> uses the
// stores `--fill <folder>` made instead of making them again.
#include "app/bootstrap/app_bootstrap.h"
#include "app/di/service_locator.h"
#include "app/shell/main_page.h"
#include "app/shell/tabs/tabs_cubit.h"
#include "app/tarnel_app.h"
#include "core/clock/system_clock.h"
#include "core/platform/platform_call.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"
#include "features/knowledge_base/presentation/editor/blocks/image_block_view.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"
#include "features/knowledge_base/presentation/graph/knowledge_graph_view.h"
#include "features/knowledge_base/presentation/pages/knowledge_base_page.h"
#include "features/knowledge_base/presentation/pages/knowledge_editor_header.h"
#include "features/knowledge_base/presentation/pages/knowledge_editor_page.h"
#include "features/knowledge_base/presentation/widgets/knowledge_card_grid.h"
#include "platform/large_blocks_returned.h"
#include "platform/local_time_zone.h"
#include "support/commanded_process.h"
#include "support/fake_platform.h"
#include "support/photo_store.h"
#include "support/started_program.h"
#include "support/store_environment.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include <malloc.h>

namespace {

using bench_support::PhotoStore;
using bench_support::residentKb;
using bench_support::say;

constexpr auto kFirstLook = std::chrono::seconds(15);
constexpr auto kRest = std::chrono::seconds(45);
// The last stretch of a rest, over which its RSS is watched for steadiness.
constexpr auto kSteady = std::chrono::seconds(15);
constexpr auto kAfterClosing = std::chrono::seconds(15);
constexpr int kEditorRounds = 3;
constexpr int kPaintStarts = 5;
const PhotoStore kStores[] = {PhotoStore::pictures, PhotoStore::samePagesWithoutPictures,
                              PhotoStore::textOnly, PhotoStore::thousandTextPages};
constexpr int kKeystrokeRounds = 20;

// --- One program, in its own process ------------------------------------------------------------

using bench_support::pause;
using bench_support::reached;
using bench_support::shown;
using bench_support::startProgram;
using Program = bench_support::StartedProgram;

void typeInto(QWidget *widget, const QString &text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::processEvents();
    }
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

// Counts the paints a window's widgets get, and those of the knowledge grid and what it holds.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget &window) : m_window(window) { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    void reset() { all = grid = 0; }

    int all = 0;
    int grid = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->window() != &m_window) return false;
        ++all;
        for (QWidget *w = widget; w; w = w->parentWidget())
            if (qobject_cast<KnowledgeCardGrid *>(w)) {
                ++grid;
                break;
            }
        return false;
    }

private:
    QWidget &m_window;
};

// Lets what is posted (repaints included) run before the next key.
void settleRepaints() {
    for (int turn = 0; turn < 3; ++turn)
        QApplication::processEvents();
}

QWidget *searchShown(QWidget *window) {
    for (QWidget *widget : window->findChildren<QWidget *>())
        if (widget->inherits("SearchContent") && widget->isVisible()) return widget;
    return nullptr;
}

QCoro::Task<> obey(Program &program, QByteArray line) {
    const QList<QByteArray> words = line.trimmed().split(' ');
    const QByteArray command = words.value(0);
    const auto arg = [&](int i) { return QString::fromUtf8(words.value(i)); };
    MainPage *main = program.started ? shown<MainPage>(&program.window) : nullptr;
    const auto answer = [](bool ok, const QByteArray &what) { say(ok ? what : "failed " + what); };
    // Every command past these works on the shown main page.
    static const QList<QByteArray> withoutMainPage{"main", "rss", "reset-peak", "heap", "exit-now", "quit"};
    if (!main && !withoutMainPage.contains(command)) {
        say("failed " + command + " (no main page)");
        co_return;
    }
    if (command == "main") {
        auto showing = reached([&] { return program.started && (main = shown<MainPage>(&program.window)); });
        answer(co_await showing, "main");
    } else if (command == "grid") {
        // The knowledge base holding every page: `grid <pages>`.
        main->tabs().setActiveTabDestination(TabDestination::knowledge);
        const int pages = arg(1).toInt();
        auto showing = reached([&] {
            const KnowledgeCardGrid *grid = shown<KnowledgeCardGrid>(main);
            return grid && grid->items().size() == pages;
        });
        answer(co_await showing, "grid");
    } else if (command == "graph") {
        KnowledgeBasePage *page = shown<KnowledgeBasePage>(main);
        if (page && page->isListView()) page->toggleView();
        auto showing = reached([&] { return shown<KnowledgeGraphView>(main) != nullptr; });
        const bool seen = co_await showing;
        // Until its simulation has cooled, or a minute.
        auto cooling = reached(
            [&] {
                const KnowledgeGraphView *graph = shown<KnowledgeGraphView>(main);
                return graph && !graph->isTicking();
            },
            60'000);
        const bool cooled = co_await cooling;
        answer(seen, cooled ? "graph" : "graph ticking");
    } else if (command == "search") {
        main->openSearch();
        auto showing = reached([&] { return searchShown(&program.window) != nullptr; });
        answer(co_await showing, "search");
    } else if (command == "type") {
        // Into the search's field, as a key at a time.
        QWidget *search = searchShown(&program.window);
        QWidget *field = search ? search->findChild<QLineEdit *>() : nullptr;
        if (field) typeInto(field, arg(1));
        answer(field, "typed");
    } else if (command == "keys") {
        // `keys <word> <rounds>`: into the emptied field a key at a time, each timed from its press
        // to its hits built (the filter and the rows) and to the window's repaint that follows
        // done, as the event loop delivers it; answers every key's milliseconds, both, and the
        // paints the grid beneath got meanwhile, as `built/painted/grid`.
        QWidget *search = searchShown(&program.window);
        auto *field = search ? search->findChild<QLineEdit *>() : nullptr;
        if (!field) {
            say("failed keys");
            co_return;
        }
        PaintCounter paints(program.window);
        QByteArray times = "keys";
        for (int round = 0; round < arg(2).toInt(); ++round) {
            field->clear();
            settleRepaints();
            for (const QChar c : arg(1)) {
                paints.reset();
                QElapsedTimer key;
                key.start();
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QApplication::sendEvent(field, &press);
                const qint64 built = key.nsecsElapsed();
                // The repaint is a posted request the next turn of the loop serves.
                while (paints.all == 0 && key.elapsed() < 1000)
                    QApplication::processEvents();
                times += ' ' + QByteArray::number(double(built) / 1e6, 'f', 3) + '/' +
                         QByteArray::number(double(key.nsecsElapsed()) / 1e6, 'f', 3) + '/' +
                         QByteArray::number(paints.grid);
                settleRepaints();
            }
        }
        say(times);
    } else if (command == "open") {
        const KnowledgeCardGrid *grid = shown<KnowledgeCardGrid>(main);
        KnowledgeBasePage *base = shown<KnowledgeBasePage>(main);
        const auto &items = grid ? grid->items() : QList<KnowledgeItem>{};
        const auto item =
            std::ranges::find_if(items, [&](const KnowledgeItem &i) { return i.id() == arg(1); });
        if (!base || item == items.end()) {
            say("failed open");
            co_return;
        }
        base->openEditor(*item);
        auto showing = reached([&] {
            KnowledgeBlockEditorView *editor =
                shown<KnowledgeBlockEditorView>(shown<KnowledgeEditorPage>(main));
            return editor && !editor->state().isLoading() && picturesShown(editor);
        });
        answer(co_await showing, "open");
    } else if (command == "edit") {
        // Renamed, that save stored while the page stays open, then typed in after the first line.
        KnowledgeBlockEditorView *editor = shown<KnowledgeBlockEditorView>(shown<KnowledgeEditorPage>(main));
        if (!editor) {
            say("failed edit");
            co_return;
        }
        auto &bloc = program.locator.get<KnowledgeBloc>();
        const auto stored = [&] { return bloc.pendingWrites().count() == 0; };
        editor->focusTitle();
        typeInto(editor, QStringLiteral(" again"));
        auto saving = reached([&] { return !stored(); }, 10'000);
        co_await saving;
        auto storing = reached(stored);
        const bool renamed = co_await storing;
        editor->state().activateBlock(bench_support::kPhotoLineId, int(bench_support::kPhotoLine.size()));
        typeInto(editor, QStringLiteral(" Lovely."));
        answer(renamed, "edited");
    } else if (command == "close") {
        KnowledgeEditorPage *page = shown<KnowledgeEditorPage>(main);
        if (!page) {
            say("failed close");
            co_return;
        }
        emit shown<KnowledgeEditorHeader>(page)->backRequested();
        QPointer<KnowledgeEditorPage> going(page);
        auto &bloc = program.locator.get<KnowledgeBloc>();
        auto closing = reached([&] {
            return !going && bloc.pendingWrites().count() == 0 &&
                   ImageBlockView::pictureWorkers().activeThreadCount() == 0;
        });
        answer(co_await closing, "closed");
    } else if (command == "rss") {
        const auto [now, peak] = residentKb();
        say("rss " + QByteArray::number(now) + ' ' + QByteArray::number(peak));
    } else if (command == "reset-peak") {
        QFile refs(QStringLiteral("/proc/self/clear_refs"));
        const bool reset = refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
        answer(reset, "reset");
    } else if (command == "heap") {
        // What the allocator holds: in use, free in its heaps, and mapped on its own (MiB).
        const struct mallinfo2 info = mallinfo2();
        const auto mb = [](size_t bytes) { return QByteArray::number(double(bytes) / 1048576.0, 'f', 1); };
        say("heap " + mb(info.uordblks + info.hblkhd) + ' ' + mb(info.fordblks) + ' ' + mb(info.hblkhd));
    } else if (command == "exit-now") {
        // Ends here, holding everything it holds: a heap profiler reports that as not freed.
        std::fflush(stdout);
        std::exit(0);
    } else if (command == "quit") {
        QApplication::quit();
    } else {
        say("unknown " + command);
    }
}

QApplication *makeApplication(int &argc, char **argv) {
    // As the program does at its start.
    readLocalTimeZoneOnce();
    returnLargeBlocksToTheSystem();
    return new QApplication(argc, argv);
}

void prepare(Program &program) {
    program.window.resize(1280, 800);
    program.platform.preferences.values.insert(QStringLiteral("has_run_before"), true);
    program.platform.secureStore.entries.insert(QStringLiteral("guest_mode"), QStringLiteral("true"));
}

int runProgram(int argc, char **argv, const QString &databasePath) {
    std::unique_ptr<QApplication> app(makeApplication(argc, argv));
    Program program;
    prepare(program);
    auto starting = startProgram(program, databasePath);
    const int status = bench_support::obeyLinesFromStdin(
        [&program](QByteArray line) { return obey(program, std::move(line)); }, QStringLiteral("Program"));
    delete program.window.takeCentralWidget();
    program.locator.clear();
    return status;
}

// Says "main" at the main page's first paint, then shows the knowledge base and says "grid" at
// the first paint of its grid holding every page, and quits.
class PaintProbe : public QObject {
public:
    PaintProbe(QMainWindow &window, int pages) : m_window(window), m_pages(pages) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::Paint || m_gridPainted) return false;
        for (auto *w = qobject_cast<QWidget *>(watched); w; w = w->parentWidget()) {
            if (!m_mainPainted && w->objectName() == u"MainPage") {
                m_mainPainted = true;
                tell("main");
                QTimer::singleShot(0, this, [this] {
                    if (auto *main = m_window.findChild<MainPage *>())
                        main->tabs().setActiveTabDestination(TabDestination::knowledge);
                });
                return false;
            }
            const auto *grid = qobject_cast<KnowledgeCardGrid *>(w);
            if (m_mainPainted && grid && grid->isVisible() && grid->items().size() == m_pages) {
                m_gridPainted = true;
                tell("grid");
                QTimer::singleShot(0, qApp, &QCoreApplication::quit);
                return false;
            }
        }
        return false;
    }

private:
    static void tell(const char *what) {
        std::printf("%s %lld\n", what, residentKb().first);
        std::fflush(stdout);
    }

    QMainWindow &m_window;
    int m_pages;
    bool m_mainPainted = false;
    bool m_gridPainted = false;
};

int runPaint(int argc, char **argv, const QString &databasePath, int pages) {
    std::unique_ptr<QApplication> app(makeApplication(argc, argv));
    Program program;
    prepare(program);
    PaintProbe probe(program.window, pages);
    app->installEventFilter(&probe);
    auto starting = startProgram(program, databasePath);
    const int status = QApplication::exec();
    app->removeEventFilter(&probe);
    delete program.window.takeCentralWidget();
    program.locator.clear();
    return status;
}

// --- The parent ----------------------------------------------------------------------------------

QProcessEnvironment offscreen() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

class ProgramProcess : public bench_support::CommandedProcess {
public:
    ProgramProcess(const QString &name, const QString &store)
        : CommandedProcess(name, {QStringLiteral("--program"), store}, offscreen(), 60'000) {}
    bool did(const QByteArray &command, const QByteArray &expected) {
        return ask(command).startsWith(expected);
    }
    // At rest: ends at once holding what it holds when a heap profiler is to report it.
    void endIfAsked() {
        if (qEnvironmentVariableIsSet("TARNEL_BENCH_END_AT_REST")) endWith("exit-now");
    }
};

// The three stores, made once per run in a temporary folder, or taken from TARNEL_BENCH_STORES.
QString storePath(const QString &folder, PhotoStore store) {
    return QDir(folder).filePath(QString::fromLatin1(bench_support::storeName(store)) +
                                 QStringLiteral(".sqlite"));
}

void fillStores(const QString &folder) {
    for (const PhotoStore store : kStores) {
        QFile::remove(storePath(folder, store));
        bench_support::fillPhotoStore(storePath(folder, store), store);
        // A first start writes the store's settings record; that is no case's.
        ProgramProcess first(QStringLiteral("first"), storePath(folder, store));
        first.ask("main");
        first.ask("grid " + QByteArray::number(bench_support::pagesIn(store)));
    }
}

const QString &storesFolder() {
    static QTemporaryDir made;
    static const QString folder = [] {
        const QString given = qEnvironmentVariable("TARNEL_BENCH_STORES");
        if (!given.isEmpty()) return given;
        fillStores(made.path());
        return made.path();
    }();
    return folder;
}

double mib(qint64 kib) {
    return double(kib) / 1024.0;
}

// Figures at rest by store and view, for the table at the end.
std::map<std::pair<std::string, std::string>, double> atRest;

enum class View { activities, grid, graph, search };
const char *viewName(View view) {
    switch (view) {
    case View::activities:
        return "activities";
    case View::grid:
        return "grid";
    case View::graph:
        return "graph";
    case View::search:
        return "search";
    }
    return "";
}

// Leaves the program alone for `until` since `since`, sampling every second from `from` on;
// answers the lowest and highest RSS seen and the last.
struct Rest {
    double low = 1e9, high = 0, last = 0;
};
Rest rest(ProgramProcess &program, const QElapsedTimer &since, std::chrono::milliseconds from,
          std::chrono::milliseconds until) {
    Rest seen;
    while (std::chrono::milliseconds(since.elapsed()) < until) {
        QThread::msleep(std::min<qint64>(1000, until.count() - since.elapsed()));
        if (std::chrono::milliseconds(since.elapsed()) < from) continue;
        seen.last = program.resident().first;
        seen.low = std::min(seen.low, seen.last);
        seen.high = std::max(seen.high, seen.last);
    }
    return seen;
}

void BM_AtRest(benchmark::State &state, PhotoStore store, View view) {
    const QString path = storePath(storesFolder(), store);
    const QByteArray pages = QByteArray::number(bench_support::pagesIn(store));
    for (auto _ : state) {
        QElapsedTimer started;
        started.start();
        ProgramProcess program(QStringLiteral("%1-%2").arg(QLatin1String(bench_support::storeName(store)),
                                                           QLatin1String(viewName(view))),
                               path);
        if (!program.did("main", "main")) return state.SkipWithError("no main page");
        if (view != View::activities && !program.did("grid " + pages, "grid"))
            return state.SkipWithError("the grid never held every page");
        if (view == View::graph) {
            const QByteArray graph = program.ask("graph");
            if (!graph.startsWith("graph")) return state.SkipWithError("no graph");
            if (graph.contains("ticking"))
                std::fprintf(stderr, "the graph was still moving after a minute\n");
        }
        if (view == View::search && !program.did("search", "search")) return state.SkipWithError("no search");
        state.counters["reached_s"] = double(started.elapsed()) / 1000.0;
        QElapsedTimer since;
        since.start();
        const Rest first = rest(program, since, kFirstLook, kFirstLook);
        const Rest later = rest(program, since, kRest - kSteady, kRest);
        state.counters["rest15_MiB"] = first.last;
        state.counters["rest45_MiB"] = later.last;
        state.counters["spread_MiB"] = later.high - later.low;
        atRest[{bench_support::storeName(store), viewName(view)}] = later.last;
        if (view == View::search) {
            if (!program.did("type trip", "typed")) return state.SkipWithError("could not type");
            QElapsedTimer typed;
            typed.start();
            state.counters["typed_MiB"] = rest(program, typed, kFirstLook, kFirstLook).last;
            atRest[{bench_support::storeName(store), "search typed"}] = state.counters["typed_MiB"];
        }
        std::fprintf(stderr, "%s %s heap (in use, free in heaps, mapped; MiB): %s\n",
                     bench_support::storeName(store), viewName(view), program.ask("heap").constData());
        program.endIfAsked();
    }
    state.SetLabel("RSS in MiB, stand-in platform services");
}

void BM_PictureEditor(benchmark::State &state) {
    const QString path = storePath(storesFolder(), PhotoStore::pictures);
    const QByteArray pages = QByteArray::number(bench_support::pagesIn(PhotoStore::pictures));
    const QByteArray photoPage = bench_support::photoPageId(0).toUtf8();
    for (auto _ : state) {
        ProgramProcess program(QStringLiteral("editor"), path);
        if (!program.did("main", "main") || !program.did("grid " + pages, "grid"))
            return state.SkipWithError("the grid never held every page");
        // At rest as the other cases are: the previews of a start are worked out and let go.
        QElapsedTimer since;
        since.start();
        const Rest before = rest(program, since, kRest - kSteady, kRest);
        const double atRestMiB = before.last;
        program.ask("reset-peak");
        double closed = 0, open = 0;
        for (int round = 0; round < kEditorRounds; ++round) {
            if (!program.did("open " + photoPage, "open"))
                return state.SkipWithError("the photo never showed");
            if (round == 0) open = program.resident().first;
            if (!program.did("edit", "edited")) return state.SkipWithError("the rename was not stored");
            if (!program.did("close", "closed")) return state.SkipWithError("the page did not close");
            QThread::sleep(std::chrono::seconds(kAfterClosing).count());
            if (round == 0) closed = program.resident().first;
        }
        const auto [after, peak] = program.resident();
        state.counters["rest_MiB"] = atRestMiB;
        state.counters["rest_spread_MiB"] = before.high - before.low;
        state.counters["open_MiB"] = open;
        state.counters["peak_MiB"] = peak;
        state.counters["closed_MiB"] = closed;
        state.counters["after_MiB"] = after;
        state.counters["peak_over_rest_MiB"] = peak - atRestMiB;
        state.counters["after_over_rest_MiB"] = after - atRestMiB;
        state.counters["bound_open_MiB"] = 2 * bench_support::kDecodedPhotoMiB;
        program.endIfAsked();
    }
    state.SetLabel(QStringLiteral("RSS in MiB, %1 rounds; a decoded photo is %2 MiB")
                       .arg(kEditorRounds)
                       .arg(bench_support::kDecodedPhotoMiB, 0, 'f', 1)
                       .toStdString());
}

double median(std::vector<double> values);

void BM_Keystroke(benchmark::State &state, PhotoStore store, const QByteArray &word) {
    const QByteArray pages = QByteArray::number(bench_support::pagesIn(store));
    for (auto _ : state) {
        ProgramProcess program(QStringLiteral("keys"), storePath(storesFolder(), store));
        if (!program.did("main", "main") || !program.did("grid " + pages, "grid"))
            return state.SkipWithError("the grid never held every page");
        if (!program.did("search", "search")) return state.SkipWithError("no search");
        const QList<QByteArray> answer =
            program.ask("keys " + word + ' ' + QByteArray::number(kKeystrokeRounds)).trimmed().split(' ');
        if (answer.value(0) != "keys" || answer.size() < 2) return state.SkipWithError("no keys typed");
        std::vector<double> built, painted;
        double gridPaints = 0;
        for (qsizetype i = 1; i < answer.size(); ++i) {
            const QList<QByteArray> key = answer[i].split('/');
            built.push_back(key.value(0).toDouble());
            painted.push_back(key.value(1).toDouble());
            gridPaints += key.value(2).toDouble();
        }
        for (auto [name, times] : {std::pair{"built", &built}, std::pair{"painted", &painted}}) {
            std::sort(times->begin(), times->end());
            state.counters[std::string(name) + "_median_ms"] = median(*times);
            state.counters[std::string(name) + "_p90_ms"] = (*times)[times->size() * 9 / 10];
            state.counters[std::string(name) + "_longest_ms"] = times->back();
        }
        state.counters["keys"] = double(built.size());
        state.counters["grid_paints_per_key"] = gridPaints / double(built.size());
    }
    state.SetLabel(QStringLiteral("a key's press to its hits built and painted, %1 pages")
                       .arg(bench_support::pagesIn(store))
                       .toStdString());
}

struct Paint {
    double mainMs = 0, gridMs = 0, mainMiB = 0, gridMiB = 0;
};

// One start: time from the start to each line the program says.
std::optional<Paint> paintOnce(const QString &program, const QStringList &arguments, bool withGrid) {
    QProcess child;
    child.setProcessEnvironment(offscreen());
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer elapsed;
    elapsed.start();
    child.start(program, arguments);
    Paint paint;
    bool gotMain = false;
    while (!gotMain || (withGrid && paint.gridMs == 0)) {
        while (!child.canReadLine())
            if (!child.waitForReadyRead(300'000)) return std::nullopt;
        const double ms = elapsed.nsecsElapsed() / 1e6;
        const QList<QByteArray> words = child.readLine().trimmed().split(' ');
        const double rss = mib(words.value(1).toLongLong());
        if (words.value(0) == "painted" || words.value(0) == "main") {
            gotMain = true;
            paint.mainMs = ms;
            paint.mainMiB = rss;
        } else if (words.value(0) == "grid") {
            paint.gridMs = ms;
            paint.gridMiB = rss;
        }
    }
    if (!child.waitForFinished(60'000)) child.kill();
    return paint;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_FirstPaint(benchmark::State &state) {
    const QString self = QCoreApplication::applicationFilePath();
    const QString folder = storesFolder();
    for (auto _ : state) {
        std::map<std::string, std::vector<Paint>> samples;
        // Interleaved, so that a busy stretch of the machine weighs on every store alike.
        for (int start = 0; start < kPaintStarts; ++start) {
            if (auto bare = paintOnce(QStringLiteral(TARNEL_BARE_WINDOW), {}, false))
                samples["bare"].push_back(*bare);
            for (const PhotoStore store : kStores)
                if (auto paint = paintOnce(self,
                                           {QStringLiteral("--paint"), storePath(folder, store),
                                            QString::number(bench_support::pagesIn(store))},
                                           true))
                    samples[bench_support::storeName(store)].push_back(*paint);
        }
        if (samples["bare"].empty()) return state.SkipWithError("the bare window never painted");
        const auto of = [&](const std::string &name, double Paint::*field) {
            std::vector<double> values;
            for (const Paint &paint : samples[name])
                values.push_back(paint.*field);
            return median(values);
        };
        const double bare = of("bare", &Paint::mainMs);
        state.counters["bare_ms"] = bare;
        for (const PhotoStore store : kStores) {
            const std::string name = bench_support::storeName(store);
            if (samples[name].size() != kPaintStarts) return state.SkipWithError("a start did not paint");
            state.counters[name + "_main_ms"] = of(name, &Paint::mainMs);
            state.counters[name + "_grid_ms"] = of(name, &Paint::gridMs);
            state.counters[name + "_grid_MiB"] = of(name, &Paint::gridMiB);
            state.counters[name + "_main_x_bare"] = of(name, &Paint::mainMs) / bare;
            state.counters[name + "_grid_x_bare"] = of(name, &Paint::gridMs) / bare;
        }
        state.counters["pictures_grid_x_same_pages"] =
            of("pictures", &Paint::gridMs) / of("same_pages", &Paint::gridMs);
        state.counters["pictures_main_x_same_pages"] =
            of("pictures", &Paint::mainMs) / of("same_pages", &Paint::mainMs);
    }
    state.SetLabel(QStringLiteral("median of %1 starts, ms from the start").arg(kPaintStarts).toStdString());
}

void printTable() {
    if (atRest.empty()) return;
    std::printf(
        "\nRSS at rest over stand-in platform services, 45 s after the view was reached (search typed: "
        "15 s after typing), MiB:\n");
    std::printf("  %-14s %10s %10s %10s %12s %12s %10s\n", "view", "pictures", "same_pages", "text_only",
                "pict-same", "pict-text", "text_1000");
    for (const char *view : {"activities", "grid", "graph", "search", "search typed"}) {
        const auto at = [&](const char *store) {
            const auto found = atRest.find({store, view});
            return found == atRest.end() ? std::optional<double>() : std::optional<double>(found->second);
        };
        const auto cell = [](std::optional<double> value) {
            return value ? QByteArray::number(*value, 'f', 1) : QByteArray("-");
        };
        const auto pictures = at("pictures"), same = at("same_pages"), text = at("text_only");
        std::printf("  %-14s %10s %10s %10s %12s %12s %10s\n", view, cell(pictures).constData(),
                    cell(same).constData(), cell(text).constData(),
                    cell(pictures && same ? std::optional(*pictures - *same) : std::nullopt).constData(),
                    cell(pictures && text ? std::optional(*pictures - *text) : std::nullopt).constData(),
                    cell(at("text_1000")).constData());
    }
}

} // namespace

int main(int argc, char **argv) {
    if (argc > 2 && QByteArray(argv[1]) == "--program")
        return runProgram(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc > 3 && QByteArray(argv[1]) == "--paint")
        return runPaint(argc, argv, QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The stores to keep between runs: --fill <folder>, then TARNEL_BENCH_STORES=<folder>.
    if (argc > 2 && QByteArray(argv[1]) == "--fill") {
        QDir().mkpath(QString::fromLocal8Bit(argv[2]));
        fillStores(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    for (const PhotoStore store : kStores)
        for (const View view : {View::activities, View::grid, View::graph, View::search}) {
            // A thousand pages are shown on the grid and searched; the other views add nothing.
            if (store == PhotoStore::thousandTextPages && (view == View::activities || view == View::graph))
                continue;
            benchmark::RegisterBenchmark(
                (std::string("AtRest/") + bench_support::storeName(store) + '/' + viewName(view)).c_str(),
                [store, view](benchmark::State &state) { BM_AtRest(state, store, view); })
                ->Iterations(1)
                ->Unit(benchmark::kSecond);
        }
    benchmark::RegisterBenchmark("PictureEditor", BM_PictureEditor)->Iterations(1)->Unit(benchmark::kSecond);
    for (const auto &[store, word] :
         {std::pair{PhotoStore::thousandTextPages, "zebra"},
          std::pair{PhotoStore::thousandTextPages, "meeting"}, std::pair{PhotoStore::pictures, "zebra"}})
        benchmark::RegisterBenchmark(
            (std::string("Keystroke/") + bench_support::storeName(store) + '/' + word).c_str(),
            [store, word](benchmark::State &state) { BM_Keystroke(state, store, word); })
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("FirstPaint", BM_FirstPaint)->Iterations(1)->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printTable();
    return 0;
}
