// The desktop activities views over 10,000 activities and 5,000 occurrence exceptions: the day
// list's sections against a bare pass of the same rules, the year count against a bare
// occurrence loop, the date card against one index build, and the frames of the list and the
// year calendar. Frame benchmarks report the median and the 99th percentile of 200 steps.

#include "features/activities/domain/entities/activity_completion.h"
#include "features/activities/domain/entities/activity_date_range.h"
#include "features/activities/domain/entities/activity_recurrence.h"
#include "features/activities/domain/statistics/activity_stats_index.h"
#include "features/activities/presentation/bloc/activities_bloc.h"
#include "features/activities/presentation/widgets/activities_page/calendar_picker_card.h"
#include "features/activities/presentation/widgets/activities_page/calendar_picker_pill.h"
#include "features/activities/presentation/widgets/activities_page/desktop_calendar_mode.h"
#include "features/activities/presentation/widgets/activities_page/desktop_list_panel.h"
#include "features/activities/presentation/widgets/activities_page/desktop_list_sections.h"
#include "shared/widgets/ui_scope.h"
#include "support/activity_workload.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QThreadPool>

#include <algorithm>
#include <vector>

namespace {

using activity_workload::kGridStart;
using activity_workload::Workload;

const Workload &workload() {
    static const Workload w = activity_workload::makeWorkload();
    return w;
}

const QDate kDay = kGridStart.addDays(17);

// A new day over the same lists, as stepping through days does; the lists' facts are made once.
void BM_ListSections(benchmark::State &state) {
    const Workload &w = workload();
    const DesktopListFacts facts = DesktopListFacts::of(w.activities, w.exceptions);
    int step = 0;
    for (auto _ : state) {
        const auto sections = DesktopListSections::compute(w.activities, facts, kDay.addDays(step++ % 14));
        benchmark::DoNotOptimize(sections.today.size());
    }
}
BENCHMARK(BM_ListSections)->Unit(benchmark::kMillisecond);

// What new lists cost once, before their first day is sectioned.
void BM_ListFacts(benchmark::State &state) {
    const Workload &w = workload();
    for (auto _ : state)
        benchmark::DoNotOptimize(DesktopListFacts::of(w.activities, w.exceptions).series.size());
}
BENCHMARK(BM_ListFacts)->Unit(benchmark::kMillisecond);

// The same rules without building the sections: which activities the day holds.
void BM_ListSectionsBareRules(benchmark::State &state) {
    const Workload &w = workload();
    int step = 0;
    for (auto _ : state) {
        const QDate day = kDay.addDays(step++ % 14);
        int count = 0;
        for (const Activity &a : w.activities) {
            if (!a.showInList() || a.status() == ActivityStatus::completed) continue;
            if (!a.isRecurring()) {
                count += ActivityDateRange::spansDay(a, day);
                continue;
            }
            count += ActivityRecurrence::occursOnDay(a, day) && !ActivityCompletion::isCompletedOnDay(a, day);
        }
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_ListSectionsBareRules)->Unit(benchmark::kMillisecond);

void BM_YearCount(benchmark::State &state) {
    const Workload &w = workload();
    for (auto _ : state)
        benchmark::DoNotOptimize(DesktopCalendarMode::countDays(w.activities, 2026).size());
}
BENCHMARK(BM_YearCount)->Unit(benchmark::kMillisecond);

void BM_YearCountBareOccursOnDay(benchmark::State &state) {
    const Workload &w = workload();
    const QDate first(2026, 1, 1);
    for (auto _ : state) {
        int hits = 0;
        for (const Activity &a : w.activities) {
            if (!a.isRecurring()) continue;
            for (int i = 0; i < 365; ++i)
                hits += ActivityRecurrence::occursOnDay(a, first.addDays(i));
        }
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_YearCountBareOccursOnDay)->Unit(benchmark::kMillisecond);

// What opening the date card computes: one index, then the 42 days of its month grid.
void BM_CardIndexAnd42Days(benchmark::State &state) {
    const Workload &w = workload();
    for (auto _ : state) {
        const auto index = ActivityStatsIndex::build(w.activities, w.exceptions);
        for (int i = 0; i < activity_workload::kGridDays; ++i)
            benchmark::DoNotOptimize(index.dayStats(kGridStart.addDays(i)).planned().size());
    }
}
BENCHMARK(BM_CardIndexAnd42Days)->Unit(benchmark::kMillisecond);

// Opening the date card over the workload: its one index, the month's colours and the day's
// statistics, up to its first picture.
void BM_OpenCard(benchmark::State &state) {
    const Workload &w = workload();
    QWidget window;
    window.resize(1440, 900);
    window.setAttribute(Qt::WA_DontShowOnScreen);
    auto *scope = new UiScope(&window);
    scope->resize(window.size());
    auto *pill = new CalendarPickerPill(CalendarPickerPill::Options{
        .label = QStringLiteral("Today"),
        .selectedDay = kGridStart.addDays(17),
        .activities = w.activities,
        .exceptions = w.exceptions,
    });
    scope->setContent(pill);
    window.show();
    pill->setGeometry(600, 40, 200, 32);
    for (auto _ : state) {
        pill->open();
        benchmark::DoNotOptimize(pill->card()->grab().size());
        pill->card()->dismissNow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_OpenCard)->Unit(benchmark::kMillisecond);

void reportSteps(benchmark::State &state, std::vector<double> &ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.99))];
}

struct Frame {
    int width;
    int height;
    double scale;
};
const Frame kFrames[] = {{1440, 900, 1.0}, {1440, 900, 1.25}, {400, 780, 1.0}, {400, 780, 1.25}};

// A day of the workload in the list, scrolled by a wheel step or hovered row by row: each step
// paints what the host's viewport would expose.
void runList(benchmark::State &state, bool hover) {
    const Frame frame = kFrames[state.range(0)];
    const Workload &w = workload();
    UiScope scope;
    scope.setScale(frame.scale);
    auto *panel = new DesktopListPanel(nullptr, nullptr);
    scope.setContent(panel);
    scope.resize(frame.width, frame.height);
    panel->setParams({.activities = w.activities, .exceptions = w.exceptions, .selectedDate = kDay});
    panel->resize(frame.width, panel->heightForWidth(frame.width));
    QImage image(frame.width, frame.height, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> ms;
    int step = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (hover) {
            // Two rows repaint: the one left and the one entered.
            const QRect left = panel->rowRect(step % panel->rowCount()).toAlignedRect();
            const QRect entered = panel->rowRect((step + 1) % panel->rowCount()).toAlignedRect();
            for (const QRect &rect : {left, entered}) {
                QPainter painter(&image);
                painter.translate(0, -rect.top());
                panel->render(&painter, QPoint(), QRegion(rect), QWidget::DrawChildren);
            }
        } else {
            const int top = (step * 120) % std::max(1, panel->height() - frame.height);
            image.fill(Qt::white);
            QPainter painter(&image);
            panel->render(&painter, QPoint(), QRegion(0, top, frame.width, frame.height),
                          QWidget::DrawChildren);
        }
        ms.push_back(timer.nsecsElapsed() / 1e6);
        ++step;
    }
    state.counters["rows"] = panel->rowCount();
    reportSteps(state, ms);
}

void BM_ListScrollStep(benchmark::State &state) {
    runList(state, false);
}
void BM_ListHoverStep(benchmark::State &state) {
    runList(state, true);
}
BENCHMARK(BM_ListScrollStep)->DenseRange(0, 3)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListHoverStep)->DenseRange(0, 3)->Iterations(200)->Unit(benchmark::kMillisecond);

// A change of the stored lists under the shown day list (10,000 activities): the time the UI
// thread spends on it, from taking the new lists to the rows being shown again, waits for a
// worker left out.
void BM_ListStoreChange(benchmark::State &state) {
    const Workload &w = workload();
    UiScope scope;
    auto *panel = new DesktopListPanel(nullptr, nullptr);
    scope.setContent(panel);
    scope.resize(1440, 900);
    panel->setParams({.activities = w.activities, .exceptions = w.exceptions, .selectedDate = kDay});
    std::vector<double> ms;
    for (auto _ : state) {
        // New lists as a store change hands them over: equal content, a list of its own.
        state.PauseTiming();
        QList<Activity> activities = w.activities;
        activities.detach();
        const int before = panel->recomputeCount();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        panel->setParams(
            {.activities = std::move(activities), .exceptions = w.exceptions, .selectedDate = kDay});
        double uiMs = timer.nsecsElapsed() / 1e6;
        while (panel->recomputeCount() == before) {
            QThreadPool::globalInstance()->waitForDone();
            timer.restart();
            QCoreApplication::processEvents();
            uiMs += timer.nsecsElapsed() / 1e6;
        }
        ms.push_back(uiMs);
    }
    reportSteps(state, ms);
}
BENCHMARK(BM_ListStoreChange)->Iterations(100)->Unit(benchmark::kMillisecond);

// A frame of the year calendar while its count runs in the worker.
void BM_YearCalendarFrame(benchmark::State &state) {
    const Frame frame = kFrames[state.range(0)];
    const Workload &w = workload();
    UiScope scope;
    scope.setScale(frame.scale);
    auto *calendar = new DesktopCalendarMode;
    scope.setContent(calendar);
    scope.resize(frame.width, frame.height);
    calendar->setParams({.year = 2026, .activities = w.activities});
    calendar->acceptCounts(calendar->generation(), DesktopCalendarMode::countDays(w.activities, 2026));
    calendar->setParams(
        {.year = 2026, .activities = QList<Activity>(w.activities.begin(), w.activities.end())});
    calendar->resize(frame.width, calendar->heightForWidth(frame.width));
    QImage image(frame.width, frame.height, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> ms;
    int step = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const int top = (step++ * 120) % std::max(1, calendar->height() - frame.height);
        QPainter painter(&image);
        calendar->render(&painter, QPoint(), QRegion(0, top, frame.width, frame.height),
                         QWidget::DrawChildren);
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    reportSteps(state, ms);
}
BENCHMARK(BM_YearCalendarFrame)->DenseRange(0, 3)->Iterations(200)->Unit(benchmark::kMillisecond);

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
