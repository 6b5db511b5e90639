/*
 * Times the costlier computations behind the activities pages and the pointer handling of the
 * timeline, all around one fixed day. The statistics cases build an index from activities and
 * exceptions and put range, streak and single-day queries to it, while others give crowded days
 * their overlap columns. The interaction cases wire a bloc to a repository that stores nothing,
 * and a drag selection to a host that answers with constants. Data sets are built before the timed
 * loops, and main creates the application object before any case runs.
 */
#include "core/clock/manual_clock.h"
#include "features/activities/domain/entities/activities_for_day.h"
#include "features/activities/domain/entities/activity_exception_list.h"
#include "features/activities/domain/statistics/activity_stats_index.h"
#include "features/activities/domain/statistics/range_stats_index.h"
#include "features/activities/domain/statistics/streak_stats_index.h"
#include "features/activities/domain/usecases/add_activity.h"
#include "features/activities/domain/usecases/delete_activity.h"
#include "features/activities/domain/usecases/delete_activity_exception.h"
#include "features/activities/domain/usecases/get_activities.h"
#include "features/activities/domain/usecases/get_activity_exceptions.h"
#include "features/activities/domain/usecases/reorder_activities.h"
#include "features/activities/domain/usecases/save_activity_exception.h"
#include "features/activities/domain/usecases/update_activity.h"
#include "features/activities/domain/usecases/watch_activities.h"
#include "features/activities/domain/usecases/watch_activity_exceptions.h"
#include "features/activities/presentation/bloc/activities_bloc.h"
#include "features/activities/presentation/controllers/timeline_drag_selection.h"
#include "features/activities/presentation/utils/overlap_columns.h"
#include "features/activities/presentation/utils/timeline_block_geometry.h"
#include "features/activities/presentation/widgets/statistics_page/statistics_ranges.h"
#include "support/activity_workload.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace activity_workload;

// A fixed day instead of the current date keeps the month, week and year ranges the same on
// whatever day the program runs.
const QDate kToday(2026, 3, 4);

// The workload plus a daily habit kept for three years, the longest streak scan there is.
Workload statisticsWorkload() {
    Workload w = makeWorkload();
    Activity::Fields habit;
    habit.id = QStringLiteral("habit");
    habit.title = habit.id;
    habit.type = ActivityType::habit;
    habit.periodicity = ActivityPeriodicity::daily;
    habit.createdAt = at(kToday.addDays(-3 * 365), 8);
    habit.dueDate = at(kToday.addDays(-3 * 365), 0);
    // Appends the 1095 completions from oldest to newest, 2023-03-05 to 2026-03-03. The loop stops
    // at d = 1, so today itself is still open and the unbroken run ends yesterday.
    for (int d = 3 * 365; d >= 1; --d)
        habit.completedDates.append(at(kToday.addDays(-d), 0));
    w.activities.append(Activity(std::move(habit)));
    return w;
}

// Writes that answer at once, so that a measurement covers the state holder and not a store.
class InstantRepository final : public ActivitiesRepository {
public:
    // No body in this class awaits anything. Writes are accepted and dropped, and neither stream
    // is fed by them, so a benchmark that wants activities in the bloc has to add an
    // ActivitiesUpdatedEvent itself.
    ResultTask<QList<Activity>> getActivities() override { co_return QList<Activity>{}; }
    Stream<QList<Activity>> watchActivities() override { return {}; }
    ResultTask<QList<Activity>> getActivitiesWithReminders() override { co_return QList<Activity>{}; }
    ResultTask<void> addActivity(Activity) override { co_return {}; }
    ResultTask<void> updateActivity(Activity) override { co_return {}; }
    ResultTask<void> changeActivity(ActivityEdit) override { co_return {}; }
    ResultTask<void> deleteActivity(QString) override { co_return {}; }
    ResultTask<void> reorderActivities(QList<Activity>) override { co_return {}; }
    ResultTask<QList<ActivityException>> getExceptions() override { co_return QList<ActivityException>{}; }
    Stream<QList<ActivityException>> watchExceptions() override { return {}; }
    ResultTask<void> changeException(ActivityExceptionEdit) override { co_return {}; }
    ResultTask<void> deleteException(QString) override { co_return {}; }
};

// Members are constructed in the order they are declared, so the clock and the repository must
// stay above the use cases that take them, and the bloc must stay last because it is built from
// those. Destruction runs the other way round, so the bloc goes before everything it was given.
struct BlocRig {
    ManualClock clock{QDateTime(kToday, QTime(9, 0))};
    InstantRepository repository;
    AddActivity add{repository};
    DeleteActivity remove{repository};
    DeleteActivityException deleteException{repository};
    GetActivities get{repository};
    GetActivityExceptions getExceptions{repository};
    ReorderActivities reorder{repository};
    SaveActivityException saveException{repository};
    UpdateActivity update{repository, clock};
    WatchActivities watch{repository};
    WatchActivityExceptions watchExceptions{repository};
    ActivitiesBloc bloc{
        {add, remove, deleteException, get, reorder, saveException, update, watch, watchExceptions},
        getExceptions,
        clock};
};

// The baseline of the same run: the landed month grid of 42 days.
void baselineMonthGrid(benchmark::State &state) {
    const Workload w = makeWorkload();
    const auto same = [](const Activity &a, QDate) { return a; };
    for (auto _ : state) {
        const auto days = activitiesForDays(w.activities, w.exceptions, kGridStart, kGridDays, same);
        benchmark::DoNotOptimize(days.constData());
    }
    state.SetLabel("baseline: 42 days in one call");
}

// Index, a year of day statistics and every streak, as the statistics page works them out.
void statisticsRecompute(benchmark::State &state) {
    const Workload w = statisticsWorkload();
    for (auto _ : state) {
        // Built inside the loop because the index is part of the recompute; the year and the
        // streaks below both read this one index.
        const auto index = ActivityStatsIndex::build(w.activities, w.exceptions);
        // The length of the range comes before its first day in this call.
        const auto year = RangeStatsIndex::rangeStats(index, StatisticsRanges::yearLength(kToday),
                                                      StatisticsRanges::yearStart(kToday));
        const auto streaks = StreakStatsIndex::streaks(index, kToday);
        benchmark::DoNotOptimize(year.days().constData());
        benchmark::DoNotOptimize(streaks.constData());
    }
    state.SetLabel("10000 activities, 5000 exceptions, a 3-year daily habit; budget 8 ms");
}

// The parts of the recompute apart, to see where its time goes.
void statisticsIndex(benchmark::State &state) {
    const Workload w = statisticsWorkload();
    for (auto _ : state) {
        const auto index = ActivityStatsIndex::build(w.activities, w.exceptions);
        benchmark::DoNotOptimize(index.activities().constData());
    }
}

void statisticsYear(benchmark::State &state) {
    const Workload w = statisticsWorkload();
    // Built once ahead of the loop, so that only the year query is timed; statisticsIndex measures
    // the build.
    const auto index = ActivityStatsIndex::build(w.activities, w.exceptions);
    for (auto _ : state) {
        const auto year = RangeStatsIndex::rangeStats(index, StatisticsRanges::yearLength(kToday),
                                                      StatisticsRanges::yearStart(kToday));
        benchmark::DoNotOptimize(year.days().constData());
    }
}

void statisticsStreaks(benchmark::State &state) {
    const Workload w = statisticsWorkload();
    // As in statisticsYear, the index is ready before the timing starts, which leaves the streak
    // scan alone in the loop.
    const auto index = ActivityStatsIndex::build(w.activities, w.exceptions);
    for (auto _ : state) {
        const auto streaks = StreakStatsIndex::streaks(index, kToday);
        benchmark::DoNotOptimize(streaks.constData());
    }
}

// Picking a day as the statistics page does it: the seven bars and the day's panel from the
// page's index; the month's colours are counted only when the pick moves to another month.
void rebuildAfterPickingADay(benchmark::State &state) {
    const Workload w = statisticsWorkload();
    const auto index = ActivityStatsIndex::build(w.activities, w.exceptions);
    // Carried over from pass to pass, so each iteration picks the day before the last one instead
    // of repeating the same pick.
    QDate selected = kToday;
    // Starts as a null date, which equals no real month, so the first pass counts the colours.
    QDate countedMonth;
    for (auto _ : state) {
        selected = selected.addDays(-1);
        const auto week = RangeStatsIndex::rangeStats(index, 7, StatisticsRanges::weekStart(selected));
        // The first of the month serves as the key: two days compare equal only when both month
        // and year agree. The first pass picks 3 March and counts March, the next two (2 and 1
        // March) skip the count, and the fourth reaches 28 February and counts again. The reported
        // time is therefore an average over many cheap passes and a few dearer ones.
        const QDate month(selected.year(), selected.month(), 1);
        if (month != countedMonth) {
            const auto colours = RangeStatsIndex::rangeStats(index, month.daysInMonth(), month);
            benchmark::DoNotOptimize(colours.days().constData());
            countedMonth = month;
        }
        const auto panel = index.dayStats(selected);
        benchmark::DoNotOptimize(week.days().constData());
        benchmark::DoNotOptimize(panel.planned().constData());
    }
    state.SetLabel("week bars and the day panel, month colours on a month change; budget 8 ms");
}

// Stepping to another month: the seven bars, the day's panel and the month's colours.
void rebuildAfterPickingAMonth(benchmark::State &state) {
    const Workload w = statisticsWorkload();
    const auto index = ActivityStatsIndex::build(w.activities, w.exceptions);
    QDate selected = kToday;
    for (auto _ : state) {
        // Every step lands in another month, so the colours are counted each time without a check.
        // The day stays the 4th, which every month has, so addMonths never has to shorten the
        // date.
        selected = selected.addMonths(-1);
        const auto week = RangeStatsIndex::rangeStats(index, 7, StatisticsRanges::weekStart(selected));
        // The range runs from the first for as many days as the month has: after the first step
        // that is 1 February 2026 and 28 days.
        const QDate month(selected.year(), selected.month(), 1);
        const auto colours = RangeStatsIndex::rangeStats(index, month.daysInMonth(), month);
        const auto panel = index.dayStats(selected);
        benchmark::DoNotOptimize(week.days().constData());
        benchmark::DoNotOptimize(colours.days().constData());
        benchmark::DoNotOptimize(panel.planned().constData());
    }
    state.SetLabel("budget 8 ms");
}

// Seven days of a grid with one crowded day of 150 timed items, and their overlap columns.
void crowdedWeek(benchmark::State &state) {
    Workload w = makeWorkload();
    for (int i = 0; i < 150; ++i) {
        Activity::Fields f;
        f.id = QStringLiteral("crowd-%1").arg(i);
        f.title = f.id;
        f.createdAt = at(kToday, 7);
        f.dueDate = at(kToday, 0);
        // Hours cycle through 7 to 20 and minutes through the four quarters, so item 17 starts at
        // 10:15. The pattern repeats after 28 items, which puts five or six on each start time.
        // The latest start is 20:45, and with 45 minutes added it ends at 21:30, so no item runs
        // past midnight.
        f.dueTime = at(kToday, 7 + i % 14, (i % 4) * 15);
        // Reads the optional due time, so it has to come after the line that sets it.
        f.endTime = f.dueTime->addSecs(45 * 60);
        w.activities.append(Activity(std::move(f)));
    }
    // Three days back puts the crowded day in the middle of the seven, at index 3.
    const QDate first = kToday.addDays(-3);
    for (auto _ : state) {
        const auto days = activitiesForDays(w.activities, w.exceptions, first, 7,
                                            [](const Activity &a, QDate) { return a; });
        qsizetype placed = 0;
        for (const QList<Activity> &day : days) {
            // Entries without a due time are left out before the columns are resolved. This
            // filtering is inside the loop, so its cost belongs to the measured figure.
            QList<Activity> timed;
            for (const Activity &a : day)
                if (a.dueTime()) timed.append(a);
            // Resolved one day at a time, so items of different days never compete for a column.
            // Adding up the sizes gives the loop a result that depends on every day.
            placed += resolveOverlapColumns(timed, {}).size();
        }
        benchmark::DoNotOptimize(placed);
    }
    state.SetLabel("7 days, one with 150 timed items; budget 8 ms");
}

// Answers with constants and ignores notifications, so no widget has to exist or repaint. Three
// days before and three after the base day make seven lanes, the same -3 to 3 that marqueeStep
// uses as keys. Since toLocalX returns its argument, global and local x are the same here.
struct NullHost final : TimelineDragHost {
    bool isTimelineShown() const override { return true; }
    void onTimelineRefresh() override {}
    std::optional<ScrollPosition> horizontalPosition() const override {
        return ScrollPosition{0, 0, 8400, 1200};
    }
    void jumpHorizontal(double) override {}
    double toLocalX(double x) const override { return x; }
    int daysBefore() const override { return 3; }
    int daysAfter() const override { return 3; }
    QDate baseDay() const override { return kToday; }
    void selectionChanged() override {}
};

// Finishes at once with an empty choice, so a controller that calls it is not held up waiting for
// an answer.
QCoro::Task<std::optional<ActivitySeriesEditChoice>> neverAsked() {
    co_return std::nullopt;
}

// The overlap columns of the crowded day's 150 timed items alone.
void crowdedDayOverlap(benchmark::State &state) {
    QList<Activity> crowd;
    for (int i = 0; i < 150; ++i) {
        Activity::Fields f;
        f.id = QStringLiteral("crowd-%1").arg(i);
        f.title = f.id;
        f.createdAt = at(kToday, 7);
        f.dueDate = at(kToday, 0);
        // Eleven items in a row share an hour here, where crowdedWeek moves to the next hour with
        // each item. Items 0 to 10 fall in hour 7 and the last seven, 143 to 149, in hour 20.
        // Quarters repeat within an hour, so the list climbs by hour but is not sorted by start
        // time.
        f.dueTime = at(kToday, 7 + i / 11, (i % 4) * 15);
        f.endTime = f.dueTime->addSecs(45 * 60);
        crowd.append(Activity(std::move(f)));
    }
    for (auto _ : state) {
        const auto placed = resolveOverlapColumns(crowd, {});
        benchmark::DoNotOptimize(placed.constData());
    }
    state.SetLabel("150 timed items of one day");
}

// One pointer move of a marquee over a week of loaded blocks.
void marqueeStep(benchmark::State &state) {
    BlocRig rig;
    const Workload w = makeWorkload();
    const auto same = [](const Activity &a, QDate) { return a; };
    const auto days = activitiesForDays(w.activities, w.exceptions, kToday.addDays(-3), 7, same);
    QHash<int, QList<Activity>> lanes;
    // Turns list positions into offsets from today: days[0] gets key -3, days[3] is today with key
    // 0, and days[6] gets key 3.
    for (int d = 0; d < 7; ++d)
        lanes.insert(d - 3, days[d]);
    NullHost host;
    // The controller and the drag selection are declared after the host and the rig they work
    // with, and so are destroyed before them.
    TimelineMutationController mutations(host, rig.bloc, rig.clock, &neverAsked);
    TimelineDragSelection drag(host, rig.bloc, mutations, rig.clock);
    // Lanes and starting point are set once, outside the loop, which leaves the updates of a
    // single running marquee to be timed.
    drag.setLanesByDay(lanes);
    drag.onMarqueeStart(QPointF(3600, 0));
    double right = 1200;
    for (auto _ : state) {
        // Moves the corner by one in each pass, so no update repeats the previous rectangle. The
        // first pass ends at x 4801, the second at 4802, while y stays at 800.
        right += 1;
        drag.onMarqueeUpdate(QPointF(3600 + right, 800));
        benchmark::DoNotOptimize(drag.selectedBlockKeys().size());
    }
    state.SetLabel("a week of blocks; budget 8 ms");
}

// Dragging a selection of 200 one-offs by an hour: the moved copies, their children and the events.
void groupCommit(benchmark::State &state) {
    BlocRig rig;
    QList<Activity> blocks;
    for (int i = 0; i < 200; ++i) {
        Activity::Fields f;
        f.id = QStringLiteral("block-%1").arg(i);
        f.title = f.id;
        f.createdAt = at(kToday, 7);
        f.dueDate = at(kToday, 0);
        // Four divides sixteen, so hour and quarter repeat together and there are only 16 start
        // times, each shared by 12 or 13 blocks: item 0 and item 16 both start at 06:00. The
        // latest starts at 21:45 and ends at 22:15, so even an hour later it stays within the day.
        f.dueTime = at(kToday, 6 + i % 16, (i % 4) * 15);
        f.endTime = f.dueTime->addSecs(30 * 60);
        blocks.append(Activity(std::move(f)));
    }
    Workload w = makeWorkload();
    w.activities += blocks;
    // Gives the bloc the large workload together with the 200 blocks, so the activities about to
    // be dragged are also in the list it was sent.
    rig.bloc.add(ActivitiesUpdatedEvent{w.activities});
    NullHost host;
    TimelineMutationController mutations(host, rig.bloc, rig.clock, &neverAsked);
    TimelineDragSelection drag(host, rig.bloc, mutations, rig.clock);
    QHash<int, QList<Activity>> lanes{{0, blocks}};
    drag.setLanesByDay(lanes);
    for (auto _ : state) {
        // Laying the lanes out again and drawing the marquee anew gives each pass the same
        // starting point, whatever the last drag left behind. The timer is stopped meanwhile, so
        // only the drag itself is counted.
        state.PauseTiming();
        drag.setLanesByDay(lanes);
        drag.onMarqueeStart(QPointF(0, 0));
        drag.onMarqueeUpdate(QPointF(8400, 200 * 38));
        state.ResumeTiming();
        const Activity &first = blocks.first();
        const double left = TimelineBlockGeometry::leftFor(first, 0, 3);
        // The timed gesture is one start, one update and one end on the first block, in the order
        // a pointer would bring them.
        drag.onBlockDragStart(first, left, 25, 12, 0);
        drag.onBlockDragUpdate(50, 600);
        drag.onBlockDragEnd(first, 0);
        benchmark::DoNotOptimize(drag.selectedBlockKeys().size());
    }
    state.SetLabel("200 selected one-offs moved by an hour; budget 8 ms");
}

// One changed activity in the watched list reaching the published state.
void oneChangeReachesTheState(benchmark::State &state) {
    BlocRig rig;
    Workload w = makeWorkload();
    // Sends the full list before the loop, so even the first timed pass differs from it in one
    // activity only.
    rig.bloc.add(ActivitiesUpdatedEvent{w.activities});
    int round = 0;
    for (auto _ : state) {
        // This copy shares its data with w.activities until the non-const next[5000] below makes
        // it detach. The whole list is then copied inside the timing, and w.activities keeps its
        // original titles for the next pass.
        QList<Activity> next = w.activities;
        // The counter makes every title new ("changed 1", then "changed 2"), so no pass sends a
        // list equal to the one before.
        next[5000] = next[5000].copyWith({.title = QStringLiteral("changed %1").arg(++round)});
        rig.bloc.add(ActivitiesUpdatedEvent{std::move(next)});
        benchmark::DoNotOptimize(&rig.bloc.state());
    }
    state.SetLabel("10000 activities, one changed; budget 8 ms");
}

} // namespace

// Cases run in the order of registration by default, so the baseline comes first. Milliseconds let
// the figures be read directly against the budgets in the labels.
BENCHMARK(baselineMonthGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(statisticsRecompute)->Unit(benchmark::kMillisecond);
BENCHMARK(statisticsIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(statisticsYear)->Unit(benchmark::kMillisecond);
BENCHMARK(statisticsStreaks)->Unit(benchmark::kMillisecond);
BENCHMARK(rebuildAfterPickingADay)->Unit(benchmark::kMillisecond);
BENCHMARK(rebuildAfterPickingAMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(crowdedWeek)->Unit(benchmark::kMillisecond);
BENCHMARK(crowdedDayOverlap)->Unit(benchmark::kMillisecond);
BENCHMARK(marqueeStep)->Unit(benchmark::kMillisecond);
BENCHMARK(groupCommit)->Unit(benchmark::kMillisecond);
BENCHMARK(oneChangeReachesTheState)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    // Constructed before the benchmarks start and alive until main returns. It takes the Qt
    // options it knows, such as -platform, out of argv first, so benchmark::Initialize sees only
    // what is left.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
