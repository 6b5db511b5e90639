// The day statistics panel over 10,000 activities and 5,000 occurrence exceptions: computing and
// laying out one day from the lists, and from an index the host already holds. The panel's steps
// report their median, p99 and worst in wall time and in the UI thread's CPU time (`cpu_…`).

#include "features/activities/domain/statistics/activity_stats_index.h"
#include "shared/widgets/stats/day_stats_panel.h"
#include "support/step_times.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QThreadPool>

#include <random>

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

BENCHMARK(BM_DayStatsPanelGivenIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayStatsPanelSameLists)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayStatsPanelNewLists)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayStatsIndexBuildOnWorker)->Unit(benchmark::kMillisecond);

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
