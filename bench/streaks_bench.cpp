#include "features/activities/domain/statistics/streak_stats_index.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QDateTime>

namespace {

const QDate kToday(2026, 3, 30);
constexpr int kDays = 3 * 365;

// A daily habit completed on every day of the last three years, today included.
Activity threeYearHabit() {
    Activity::Fields f;
    f.id = "habit";
    f.title = "Read";
    f.type = ActivityType::habit;
    f.periodicity = ActivityPeriodicity::daily;
    f.createdAt = kToday.addDays(-kDays).startOfDay();
    f.dueDate = kToday.addDays(-kDays + 1).startOfDay();
    for (int i = kDays - 1; i >= 0; --i)
        f.completedDates.append(QDateTime(kToday.addDays(-i), QTime(20, 15)));
    f.lastCompletedOn = kToday.startOfDay();
    return Activity(std::move(f));
}

void currentAndBestStreak(benchmark::State &state) {
    const auto index = ActivityStatsIndex::build({threeYearHabit()}, {});
    for (auto _ : state) {
        auto streaks = StreakStatsIndex::streaks(index, kToday);
        benchmark::DoNotOptimize(streaks);
    }
    const auto streaks = StreakStatsIndex::streaks(index, kToday);
    state.counters["current"] = streaks.first().current();
    state.counters["best"] = streaks.first().best();
}
BENCHMARK(currentAndBestStreak)->Unit(benchmark::kMicrosecond);

// The statistics page builds its index each time; this is the whole cost of the streak card.
void buildIndexAndStreaks(benchmark::State &state) {
    const QList<Activity> activities{threeYearHabit()};
    for (auto _ : state) {
        auto streaks = StreakStatsIndex::streaks(ActivityStatsIndex::build(activities, {}), kToday);
        benchmark::DoNotOptimize(streaks);
    }
}
BENCHMARK(buildIndexAndStreaks)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
