/*
 * Measures two ways to fill a month grid from the same workload: one query for each day, and one
 * query for the whole span. Both make the workload before the timed loop and count the entries
 * they get, so the two times can be set side by side for equal work.
 */
#include "features/activities/domain/entities/activities_for_day.h"
#include "support/activity_workload.h"

#include <benchmark/benchmark.h>

namespace {

using namespace activity_workload;

// The grid asked day by day.
void monthGridDayByDay(benchmark::State &state) {
    const Workload w = makeWorkload();
    const auto same = [](const Activity &a) { return a; };
    qsizetype shown = 0;
    for (auto _ : state) {
        // Starts again from zero in every pass, so the counter reports the entries of one grid and
        // not a sum that grows with the iterations.
        shown = 0;
        for (int d = 0; d < kGridDays; ++d) {
            const QList<Activity> day =
                activitiesForDay(w.activities, w.exceptions, kGridStart.addDays(d), same);
            shown += day.size();
            benchmark::DoNotOptimize(day.constData());
        }
    }
    state.counters["entries_per_grid"] = double(shown);
    state.SetLabel("42 single-day calls, 10000 activities, 5000 exceptions");
}

// The grid asked in one call.
void monthGridInOneCall(benchmark::State &state) {
    const Workload w = makeWorkload();
    // Here the mapping is also given the day; it returns the activity unchanged, as in the
    // day-by-day case.
    const auto same = [](const Activity &a, QDate) { return a; };
    qsizetype shown = 0;
    for (auto _ : state) {
        const QList<QList<Activity>> days =
            activitiesForDays(w.activities, w.exceptions, kGridStart, kGridDays, same);
        shown = 0;
        for (const QList<Activity> &day : days)
            shown += day.size();
        benchmark::DoNotOptimize(days.constData());
    }
    state.counters["entries_per_grid"] = double(shown);
    state.SetLabel("42 days in one call, 10000 activities, 5000 exceptions; target under 16 ms");
}

} // namespace

BENCHMARK(monthGridDayByDay)->Unit(benchmark::kMillisecond);
BENCHMARK(monthGridInOneCall)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
