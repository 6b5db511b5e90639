// The day statistics panel over 10,000 activities and 5,000 occurrence exceptions: computing and
// laying out one day from the lists, and from an index the host already holds. And the date pill's
// calendar card over the same data: its first open, which has no index of it yet, its month steps
// and its picked days. The steps report their median, p99 and worst in wall time and in the UI
// thread's CPU time (`cpu_…`).
#include "core/clock/manual_clock.h"
#include "features/activities/domain/statistics/activity_stats_index.h"
#include "features/activities/presentation/widgets/activities_page/calendar_picker_card.h"
#include "features/activities/presentation/widgets/activities_page/calendar_picker_pill.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/month_calendar.h"
#include "shared/widgets/stats/day_stats_panel.h"
#include "shared/widgets/ui_scope.h"
#include "support/step_times.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QThread>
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

// The date pill over the data in a window at the interface scale `range(0)` / 100.
struct CardRig {
    explicit CardRig(const Workload &w, benchmark::State &state) : clock(QDateTime(kDay, QTime(9, 0))) {
        AnimationClock::set(&clock);
        window.resize(1200, 800);
        window.setAttribute(Qt::WA_DontShowOnScreen);
        scope = new UiScope(&window);
        scope->resize(window.size());
        scope->setScale(double(state.range(0)) / 100);
        pill = new CalendarPickerPill({.label = QStringLiteral("Wednesday, 18 March"),
                                       .selectedDay = kDay,
                                       .activities = w.activities,
                                       .exceptions = w.exceptions});
        scope->setContent(pill);
        window.show();
        pill->setGeometry(500, 40, 200, 32);
        QCoreApplication::processEvents();
    }
    ~CardRig() {
        delete scope;
        AnimationClock::set(nullptr);
    }
    // Lays out and repaints what the step changed, as the event loop does after it: the frame.
    static void frame() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
    // Delivers what the workers have answered, one event pass at a time, adding the UI thread's
    // time for the pass that took the last answer (with its frame) to `times`.
    void settle(CalendarPickerCard *card, bench_support::StepTimes *times) {
        const auto busy = [card] { return card->isPreparing() || card->isCountingMonth(); };
        while (busy()) {
            QThreadPool::globalInstance()->waitForDone(1000);
            const bench_support::StepTimer timer;
            QCoreApplication::processEvents();
            if (!busy()) {
                frame();
                if (times) times->add(timer.elapsed());
            }
        }
    }
    CalendarPickerCard *openAndSettle() {
        pill->open();
        clock.advance(std::chrono::milliseconds(200));
        settle(pill->card(), nullptr);
        QCoreApplication::processEvents();
        return pill->card();
    }

    ManualClock clock;
    QWidget window;
    UiScope *scope = nullptr;
    CalendarPickerPill *pill = nullptr;
};

// The calendar card's first open over the data: the UI thread's CPU time for the click that
// opens it and its first frame (`cpu_open_…`), apart the frame in which the index built on a
// worker arrives, colours the calendar and shows the day (`cpu_index_arrival_…`), and the step of
// the growth after it (`cpu_next_step_…`), and the card going at once (`cpu_close_…`).
void BM_CalendarCardFirstOpen(benchmark::State &state) {
    const Workload w = makeWorkload();
    CardRig rig(w, state);
    bench_support::StepTimes open, arrival, nextStep, close;
    for (auto _ : state) {
        const bench_support::StepTimer timer;
        rig.pill->open();
        CalendarPickerCard *card = rig.pill->card();
        if (!card) {
            state.SkipWithError("no card");
            break;
        }
        CardRig::frame();
        open.add(timer.elapsed());
        state.PauseTiming();
        rig.settle(card, &arrival);
        // The card is still growing (its 160 ms): the next step of the growth after the arrival.
        QThread::msleep(20);
        const bench_support::StepTimer next;
        rig.clock.advance(std::chrono::milliseconds(16));
        QCoreApplication::processEvents();
        CardRig::frame();
        nextStep.add(next.elapsed());
        const bench_support::StepTimer closing;
        card->dismissNow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CardRig::frame();
        close.add(closing.elapsed());
        state.ResumeTiming();
    }
    open.report(state, "open_median_ms", "open_max_ms", "open_p99_ms");
    arrival.report(state, "index_arrival_median_ms", "index_arrival_max_ms", "index_arrival_p99_ms");
    nextStep.report(state, "next_step_median_ms", "next_step_max_ms", "next_step_p99_ms");
    close.report(state, "close_median_ms", "close_max_ms", "close_p99_ms");
}

// The open card stepping a month: the step with its frame (`cpu_…`), and apart the frame in which
// the figures worked out on a worker arrive (`cpu_arrival_…`).
void BM_CalendarCardMonthChange(benchmark::State &state) {
    const Workload w = makeWorkload();
    CardRig rig(w, state);
    CalendarPickerCard *card = rig.openAndSettle();
    bench_support::StepTimes steps, arrivals;
    int step = 0;
    for (auto _ : state) {
        // Forward for a year, then back over the same months and before: every month a new one
        // for half of the steps, and a month shown before for the other half.
        const int months = (step++ / 12) % 2 == 0 ? 1 : -1;
        const bench_support::StepTimer timer;
        card->calendar()->stepMonth(months);
        CardRig::frame();
        steps.add(timer.elapsed());
        state.PauseTiming();
        rig.settle(card, &arrivals);
        state.ResumeTiming();
    }
    steps.report(state);
    arrivals.report(state, "arrival_median_ms", "arrival_max_ms", "arrival_p99_ms");
}

// The open card picking another day of the month shown: the statistics of the day and the frame.
void BM_CalendarCardDayChange(benchmark::State &state) {
    const Workload w = makeWorkload();
    CardRig rig(w, state);
    CalendarPickerCard *card = rig.openAndSettle();
    bench_support::StepTimes steps, arrivals;
    int step = 0;
    for (auto _ : state) {
        const QDate day = QDate(kDay.year(), kDay.month(), 1).addDays(step++ % 31);
        const bench_support::StepTimer timer;
        emit card->calendar()->daySelected(day);
        CardRig::frame();
        steps.add(timer.elapsed());
        state.PauseTiming();
        rig.settle(card, &arrivals);
        state.ResumeTiming();
    }
    steps.report(state);
    arrivals.report(state, "arrival_median_ms", "arrival_max_ms", "arrival_p99_ms");
}

// For comparison with the steps above: repainting the whole open card, nothing changed.
void BM_CalendarCardRepaint(benchmark::State &state) {
    const Workload w = makeWorkload();
    CardRig rig(w, state);
    CalendarPickerCard *card = rig.openAndSettle();
    bench_support::StepTimes steps;
    for (auto _ : state) {
        const bench_support::StepTimer timer;
        card->update(card->cardRect().toAlignedRect());
        card->calendar()->update();
        card->stats()->update();
        CardRig::frame();
        steps.add(timer.elapsed());
    }
    steps.report(state);
}

BENCHMARK(BM_DayStatsPanelGivenIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayStatsPanelSameLists)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayStatsPanelNewLists)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayStatsIndexBuildOnWorker)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalendarCardFirstOpen)->Arg(100)->Arg(125)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_CalendarCardMonthChange)->Arg(100)->Arg(125)->Unit(benchmark::kMillisecond)->Iterations(96);
BENCHMARK(BM_CalendarCardDayChange)->Arg(100)->Arg(125)->Unit(benchmark::kMillisecond)->Iterations(124);
BENCHMARK(BM_CalendarCardRepaint)->Arg(100)->Arg(125)->Unit(benchmark::kMillisecond)->Iterations(100);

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
