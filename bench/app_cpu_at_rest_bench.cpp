// What the whole program costs in CPU time while the user only looks, per screen: the list of
// activities, their timeline, and a new page of the knowledge base with the caret in its text.
// Each screen is a program of its own (offscreen, unless QT_QPA_PLATFORM names another platform),
// started as a guest over a store holding a day's habit and task, brought to the screen as a user
// brings it, left to settle for 5 s, then watched over three windows of 10 s each. The program
// runs over stand-in platform services (in-memory fakes of the keyring, the preferences,
// notifications, file dialogs, network reachability and discovery, window placement and the
// single-instance lock), so what the real ones cost at rest (their session bus, their sockets) is
// not in these figures; the journey ScreensAtRestCostAlmostNothing counts the shipped program with
// the real ones.
//
// - `cpu_pct`: the process's CPU time (every thread) over the window's wall time, as a percentage
//   of one core, the median of the windows; `cpu_least_pct` the least of them (other work on a
//   busy machine only ever adds to a window's figure).
// - What makes that cost, per second over all the windows: `timers_per_s` (timer events that woke
//   the main thread), `repaints_per_s` (passes that repainted the window), `paints_per_s` (widgets
//   painted in them), `events_per_s` (every other event the main thread handled: posted calls,
//   notifiers, anything), `wakeups_per_s` (returns of the main thread from its wait, whatever woke
//   it) and `other_threads_per_s` (times the other threads went back to sleep).
//
// The journey ScreensAtRestCostAlmostNothing holds the timer events, repaints and other events to
// their limits in the real window; the CPU share itself depends on the machine and is only
// reported here.
#include "app/bootstrap/app_bootstrap.h"
#include "app/di/service_locator.h"
#include "app/shell/components/nav_pills.h"
#include "app/shell/main_page.h"
#include "app/shell/tabs/tabs_cubit.h"
#include "app/tarnel_app.h"
#include "core/clock/system_clock.h"
#include "core/database/app_database.h"
#include "core/platform/platform_call.h"
#include "core/services/backup/backup_service.h"
#include "features/activities/presentation/pages/activities_page.h"
#include "features/activities/presentation/widgets/activities_page/desktop_list_panel.h"
#include "features/activities/presentation/widgets/activities_page/desktop_mode_bar.h"
#include "features/activities/presentation/widgets/activities_page/desktop_shell.h"
#include "features/activities/presentation/widgets/activities_page/mode_switcher.h"
#include "features/activities/presentation/widgets/activities_page/timeline/desktop_timeline_mode.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"
#include "features/knowledge_base/presentation/pages/knowledge_base_page.h"
#include "features/knowledge_base/presentation/pages/knowledge_editor_page.h"
#include "platform/large_blocks_returned.h"
#include "platform/local_time_zone.h"
#include "shared/widgets/navigation/nav_bar_action_icon.h"
#include "support/await_task.h"
#include "support/commanded_process.h"
#include "support/fake_platform.h"
#include "support/rest_activity.h"
#include "support/started_program.h"
#include "support/store_environment.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

using bench_support::say;

constexpr auto kSettle = std::chrono::seconds(5);
constexpr auto kWindow = std::chrono::seconds(10);
constexpr int kWindows = 3;
const char *const kScreens[] = {"list", "timeline", "editor"};

// --- One program, in its own process ------------------------------------------------------------

using bench_support::pause;
using bench_support::reached;
using bench_support::shown;
using bench_support::startProgram;
using Program = bench_support::StartedProgram;

// A left click in the middle of `widget`, as the window system hands it on.
void click(QWidget *widget) {
    const QPointF at = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// Keys to whatever has the keyboard, a press and a release each.
void typeKey(int key, const QString &text) {
    QWidget *focus = QApplication::focusWidget();
    if (!focus) return;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(focus, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(focus, &release);
    QApplication::processEvents();
}

void type(const QString &text) {
    for (const QChar c : text)
        typeKey(0, QString(c));
}

double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

QCoro::Task<bool> showList(MainPage *main) {
    auto showing = reached([&] {
        auto *activities = shown<ActivitiesPage>(main);
        DesktopShell *shell = activities ? activities->desktopShell() : nullptr;
        return shell && shell->listPanel() && shell->listPanel()->isVisible();
    });
    co_return co_await showing;
}

QCoro::Task<bool> showTimeline(MainPage *main) {
    auto listing = showList(main);
    if (!co_await listing) co_return false;
    DesktopShell *shell = shown<ActivitiesPage>(main)->desktopShell();
    emit shell->modeBar()->modeSwitcher()->modeChosen(DesktopDisplayMode::timeline);
    auto showing = reached([&] {
        return shell->timelineMode() && shell->timelineMode()->isVisible() &&
               shell->timelineMode()->initialScrollDone() && !shell->isScalingIn();
    });
    co_return co_await showing;
}

// A new page, titled, with a line typed after which the caret is left to blink.
QCoro::Task<bool> showEditor(MainPage *main) {
    main->tabs().setActiveTabDestination(TabDestination::knowledge);
    auto base =
        reached([&] { return shown<KnowledgeBasePage>(main) != nullptr && shown<ActionsPill>(main); });
    if (!co_await base) co_return false;
    click(shown<ActionsPill>(main)->addButton());
    KnowledgeBlockEditorView *editor = nullptr;
    auto opening = reached([&] {
        auto *page = shown<KnowledgeEditorPage>(main);
        editor = page ? page->editor() : nullptr;
        return editor && editor->isTitleLive() && editor->hasFocus();
    });
    if (!co_await opening) co_return false;
    type(QStringLiteral("Resting page"));
    typeKey(Qt::Key_Return, QStringLiteral("\r"));
    type(QStringLiteral("The caret blinks after these words"));
    auto blinking = reached([&] { return editor->caretRect().has_value() && editor->isCaretBlinking(); });
    co_return co_await blinking;
}

QCoro::Task<> obey(Program &program, QByteArray line) {
    const QList<QByteArray> words = line.trimmed().split(' ');
    const QByteArray command = words.value(0);
    MainPage *main = program.started ? shown<MainPage>(&program.window) : nullptr;
    const auto answer = [](bool ok, const QByteArray &what) { say(ok ? what : "failed " + what); };
    if (command == "main") {
        auto showing = reached([&] { return program.started && (main = shown<MainPage>(&program.window)); });
        answer(co_await showing, "main");
    } else if (command == "screen" && main) {
        const QByteArray screen = words.value(1);
        bool ok = false;
        if (screen == "list") {
            auto showing = showList(main);
            ok = co_await showing;
        } else if (screen == "timeline") {
            auto showing = showTimeline(main);
            ok = co_await showing;
        } else if (screen == "editor") {
            auto showing = showEditor(main);
            ok = co_await showing;
        }
        answer(ok, "screen " + screen);
    } else if (command == "rest") {
        // `rest <ms>`: CPU seconds, wall seconds and what happened meanwhile.
        const double cpuBefore = processCpuSeconds();
        const RestActivity::Tally tally =
            RestActivity::over(std::chrono::milliseconds(words.value(1).toInt()));
        const double cpu = processCpuSeconds() - cpuBefore;
        QByteArray said = "rest";
        for (const double figure :
             {cpu, tally.seconds, double(tally.timerEvents), double(tally.repaints), double(tally.paints),
              double(tally.otherEvents), double(tally.wakeUps), double(tally.otherThreadWakeUps)})
            said += ' ' + QByteArray::number(figure, 'f', 6);
        say(said);
        if (qEnvironmentVariableIsSet("TARNEL_BENCH_REST_DETAIL"))
            std::fprintf(stderr, "%s\n", tally.describe().c_str());
    } else if (command == "quit") {
        QApplication::quit();
    } else {
        say("unknown " + command);
    }
}

int runProgram(int argc, char **argv, const QString &databasePath) {
    // As the program does at its start.
    readLocalTimeZoneOnce();
    returnLargeBlocksToTheSystem();
    QApplication app(argc, argv);
    Program program;
    program.window.resize(1280, 800);
    program.platform.preferences.values.insert(QStringLiteral("has_run_before"), true);
    program.platform.secureStore.entries.insert(QStringLiteral("guest_mode"), QStringLiteral("true"));
    auto starting = startProgram(program, databasePath, true);
    const int status = bench_support::obeyLinesFromStdin(
        [&program](QByteArray line) { return obey(program, std::move(line)); }, QStringLiteral("Program"));
    delete program.window.takeCentralWidget();
    program.locator.clear();
    return status;
}

// --- The parent ----------------------------------------------------------------------------------

QDateTime at(QDate day, int hour, int minute = 0) {
    return QDateTime(day, QTime(hour, minute));
}

// A daily habit from 09:00 to 09:30 done on the last two days, and a task today from 10:00 to 11:00.
void fill(const QString &path) {
    const QDate today = QDate::currentDate();
    ActivityModel habit;
    habit.id = QStringLiteral("8d7f3a52-0c1e-4b6a-9f34-2a5c7e9b1d01");
    habit.title = QStringLiteral("Morning run");
    habit.type = 0;
    habit.periodicity = 1;
    habit.dueDate = today.addDays(-10).startOfDay();
    habit.dueTime = at(today.addDays(-10), 9);
    habit.endTime = at(today.addDays(-10), 9, 30);
    habit.completedDates = {today.addDays(-2).startOfDay(), today.addDays(-1).startOfDay()};
    habit.lastCompletedOn = today.addDays(-1).startOfDay();
    ActivityModel task;
    task.id = QStringLiteral("3b9e6c14-7a2d-4f85-b0c3-5d1e8f2a6c02");
    task.title = QStringLiteral("Write report");
    task.type = 1;
    task.dueDate = today.startOfDay();
    task.dueTime = at(today, 10);
    task.endTime = at(today, 11);
    BackupContents contents;
    for (ActivityModel *model : {&habit, &task}) {
        model->priority = 1;
        model->createdAt = at(today.addDays(-20), 8);
        model->updatedAt = model->createdAt;
        model->version = 1;
        contents.activities.append(*model);
    }
    AppDatabase database(path);
    FakeFileDialogs dialogs;
    SystemClock clock;
    BackupService backups(database, dialogs, clock);
    auto restoring = backups.restore(std::move(contents));
    if (!bench_support::await(std::move(restoring))) qFatal("could not fill the store");
}

const QString &storePath() {
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString made = folder.filePath(QStringLiteral("rest.sqlite"));
        fill(made);
        return made;
    }();
    return path;
}

QProcessEnvironment childEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_AtRest(benchmark::State &state, const char *screen) {
    for (auto _ : state) {
        bench_support::CommandedProcess program(
            QString::fromLatin1(screen), {QStringLiteral("--program"), storePath()}, childEnvironment());
        if (!program.ask("main").startsWith("main")) return state.SkipWithError("no main page");
        const QByteArray reached = program.ask(QByteArray("screen ") + screen);
        if (!reached.startsWith("screen")) return state.SkipWithError(reached.constData());
        QThread::sleep(std::chrono::seconds(kSettle).count());
        std::vector<double> shares;
        constexpr int kFigures = 8;
        std::vector<double> sums(kFigures, 0.0);
        for (int window = 0; window < kWindows; ++window) {
            const QList<QByteArray> said =
                program.ask("rest " + QByteArray::number(qint64(std::chrono::milliseconds(kWindow).count())))
                    .split(' ');
            if (said.value(0) != "rest" || said.size() < kFigures + 1)
                return state.SkipWithError("no figures at rest");
            for (int figure = 0; figure < kFigures; ++figure)
                sums[size_t(figure)] += said.value(figure + 1).toDouble();
            shares.push_back(100 * said.value(1).toDouble() / said.value(2).toDouble());
        }
        const double seconds = sums[1];
        state.counters["cpu_pct"] = median(shares);
        state.counters["cpu_least_pct"] = *std::min_element(shares.begin(), shares.end());
        state.counters["timers_per_s"] = sums[2] / seconds;
        state.counters["repaints_per_s"] = sums[3] / seconds;
        state.counters["paints_per_s"] = sums[4] / seconds;
        state.counters["events_per_s"] = sums[5] / seconds;
        state.counters["wakeups_per_s"] = sums[6] / seconds;
        state.counters["other_threads_per_s"] = sums[7] / seconds;
    }
    state.SetLabel(QStringLiteral("%1 windows of %2 s after %3 s to settle, %4, stand-in platform services")
                       .arg(kWindows)
                       .arg(std::chrono::seconds(kWindow).count())
                       .arg(std::chrono::seconds(kSettle).count())
                       .arg(childEnvironment().value(QStringLiteral("QT_QPA_PLATFORM")))
                       .toStdString());
}

} // namespace

int main(int argc, char **argv) {
    if (argc > 2 && QByteArray(argv[1]) == "--program")
        return runProgram(argc, argv, QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    for (const char *screen : kScreens)
        benchmark::RegisterBenchmark((std::string("AtRest/") + screen).c_str(),
                                     [screen](benchmark::State &state) { BM_AtRest(state, screen); })
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
