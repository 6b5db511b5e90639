// The day statistics panel over 10,000 activities and 5,000 occurrence exceptions: computing and
// laying out one day from the lists, and from an index the host already holds. And the date pill's
// calendar card opened over the same data, which has no index of it yet. The panel's steps report
// their median, p99 and worst in wall time and in the UI thread's CPU time (`cpu_…`).
#include "core/clock/manual_clock.h"
#include "features/activities/domain/statistics/activity_stats_index.h"
#include "features/activities/presentation/widgets/activities_page/calendar_picker_card.h"
#include "features/activities/presentation/widgets/activities_page/calendar_picker_pill.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/stats/day_stats_panel.h"
#include "shared/widgets/ui_scope.h"
#include "support/step_times.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QThreadPool>

#include <algorithm>
#include <ctime>
#include <random>
#include <vector>

namespace {

constexpr int kActivities = 10'000;
constexpr int kExceptions = 5'000;
const QDate kDay(2026, 3, 18);

struct Workload {
    QList<Activity> activities;
    QList<ActivityException> exceptions;
};

Workload makeWorkload() {
    std::mt19937 random(20260318);
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    Workload w;
    QStringList series;
    for (int k = 0; k < kActivities; ++k) {
        Activity::Fields f;
        f.id = QStringLiteral("activity-%1").arg(k);
        f.title = f.id;
        f.type = static_cast<ActivityType>(pick(0, 2));
        f.createdAt = QDateTime(QDate(2025, 1, 1), QTime(8, 0));
        const int kind = pick(0, 9);
        f.periodicity = kind < 4   ? ActivityPeriodicity::none
                        : kind < 7 ? ActivityPeriodicity::daily
                                   : ActivityPeriodicity::weekly;
        const bool recurring = f.periodicity != ActivityPeriodicity::none;
        f.dueDate = QDateTime(kDay.addDays(recurring ? -pick(0, 400) : pick(-200, 200)), QTime(0, 0));
        if (f.periodicity == ActivityPeriodicity::weekly) {
            f.repeatDays = {pick(1, 7)};
        }
        if (recurring) {
            for (int d = 0; d < 30; d += pick(1, 4)) {
                f.completedDates.append(QDateTime(kDay.addDays(-d), QTime(0, 0)));
            }
            series.append(f.id);
        } else if (pick(0, 2) == 0) {
            f.status = ActivityStatus::completed;
        }
        w.activities.append(Activity(f));
    }
    for (int k = 0; k < kExceptions; ++k) {
        ActivityException::Fields f;
        f.id = QStringLiteral("exception-%1").arg(k);
        f.seriesId = series[pick(0, int(series.size()) - 1)];
        f.originalDate = QDateTime(kDay.addDays(-pick(0, 60)), QTime(0, 0));
        f.isDeleted = pick(0, 1) == 0;
        w.exceptions.append(ActivityException(f));
    }
    return w;
}

enum class Source { givenIndex, sameLists, newLists };

void runPanel(benchmark::State &state, Source source) {
    const Workload w = makeWorkload();
    const auto index =
        std::make_shared<const ActivityStatsIndex>(ActivityStatsIndex::build(w.activities, w.exceptions));
    DayStatsPanel panel(DayStatsPanel::Options{.maxItems = 8, .showRemaining = true});
    panel.resize(360, 400);
    int step = 0;
    bench_support::StepTimes times;
    for (auto _ : state) {
        // A new day each time, so every iteration computes.
        const QDate day = kDay.addDays(step++ % 28);
        switch (source) {
        case Source::givenIndex: {
            const bench_support::StepTimer timer;
            panel.setDay(day, w.activities, w.exceptions, index);
            times.add(timer.elapsed());
            break;
        }
        case Source::sameLists: {
            const bench_support::StepTimer timer;
            panel.setDay(day, w.activities, w.exceptions);
            times.add(timer.elapsed());
            break;
        }
        case Source::newLists: {
            // Copies that share nothing with the last ones: the data changed.
            state.PauseTiming();
            QList<Activity> activities(w.activities.begin(), w.activities.end());
            QList<ActivityException> exceptions(w.exceptions.begin(), w.exceptions.end());
            state.ResumeTiming();
            const bench_support::StepTimer timer;
            panel.setDay(day, std::move(activities), std::move(exceptions));
            times.add(timer.elapsed());
            break;
        }
        }
        // Large data is indexed on a worker; what the UI thread does with the index when it
        // arrives is the given-index case.
        state.PauseTiming();
        while (panel.isPreparing()) {
            QThreadPool::globalInstance()->waitForDone(1000);
            QCoreApplication::processEvents();
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(panel.stats());
    }
    times.report(state);
}

// The host passes the index it holds.
void BM_DayStatsPanelGivenIndex(benchmark::State &state) {
    runPanel(state, Source::givenIndex);
}

// No index given, the lists unchanged while the day moves (stepping through a calendar).
void BM_DayStatsPanelSameLists(benchmark::State &state) {
    runPanel(state, Source::sameLists);
}

// No index given and new lists every time: the UI thread's share of a change of the data (the
// panel indexes the new data on a worker).
void BM_DayStatsPanelNewLists(benchmark::State &state) {
    runPanel(state, Source::newLists);
}

// The worker's share of that change: indexing the new data.
void BM_DayStatsIndexBuildOnWorker(benchmark::State &state) {
    const Workload w = makeWorkload();
    for (auto _ : state)
        benchmark::DoNotOptimize(ActivityStatsIndex::build(w.activities, w.exceptions));
}

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The calendar card's first open over the data, at the interface scale `range(0)` / 100: the UI
// thread's own CPU time for the click that opens it and its first frame (the time of the
// iteration), and apart the frame in which the index built on a worker arrives and colours the
// calendar (`index_arrival_*`).
void BM_CalendarCardFirstOpen(benchmark::State &state) {
    const Workload w = makeWorkload();
    ManualClock clock(QDateTime(kDay, QTime(9, 0)));
    AnimationClock::set(&clock);
    QWidget window;
    window.resize(1200, 800);
    window.setAttribute(Qt::WA_DontShowOnScreen);
    auto *scope = new UiScope(&window);
    scope->resize(window.size());
    scope->setScale(double(state.range(0)) / 100);
    auto *pill = new CalendarPickerPill({.label = QStringLiteral("Wednesday, 18 March"),
                                         .selectedDay = kDay,
                                         .activities = w.activities,
                                         .exceptions = w.exceptions});
    scope->setContent(pill);
    window.show();
    pill->setGeometry(500, 40, 200, 32);
    QCoreApplication::processEvents();
    std::vector<double> open, arrival;
    for (auto _ : state) {
        const double before = threadCpuMs();
        pill->open();
        CalendarPickerCard *card = pill->card();
        if (!card) {
            state.SkipWithError("no card");
            break;
        }
        benchmark::DoNotOptimize(window.grab());
        open.push_back(threadCpuMs() - before);
        state.PauseTiming();
        while (card->isPreparing()) {
            QThreadPool::globalInstance()->waitForDone(1000);
            const double start = threadCpuMs();
            QCoreApplication::processEvents();
            if (!card->isPreparing()) {
                benchmark::DoNotOptimize(window.grab());
                arrival.push_back(threadCpuMs() - start);
            }
        }
        card->dismissNow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    const auto at = [](std::vector<double> values, double share) {
        if (values.empty()) return 0.0;
        std::sort(values.begin(), values.end());
        return values[std::min(values.size() - 1, size_t(share * double(values.size())))];
    };
    state.counters["open_cpu_p50_ms"] = at(open, 0.5);
    state.counters["open_cpu_p99_ms"] = at(open, 0.99);
    state.counters["index_arrival_cpu_p50_ms"] = at(arrival, 0.5);
    state.counters["index_arrival_cpu_p99_ms"] = at(arrival, 0.99);
    delete scope;
    AnimationClock::set(nullptr);
}

BENCHMARK(BM_DayStatsPanelGivenIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayStatsPanelSameLists)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayStatsPanelNewLists)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayStatsIndexBuildOnWorker)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalendarCardFirstOpen)->Arg(100)->Arg(125)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace

int main(int argc, char **argv) {
    qputenv("TZ", "Europe/Berlin");
    tzset();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
