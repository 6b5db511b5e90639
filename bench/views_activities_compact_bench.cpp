// The compact activities list over 10,000 activities and 5,000 exceptions (about 1,700 rows a
// day): sorting a day into sections against a bare pass of the same rules (filters only: no
// resolving, ordering or lists), and the scroll and swipe steps of the painted list, as median
// and 99th percentile over 200 steps, offscreen.

#include "features/activities/domain/entities/activity_completion.h"
#include "features/activities/domain/entities/activity_date_range.h"
#include "features/activities/domain/entities/activity_exception_list.h"
#include "features/activities/domain/entities/activity_recurrence.h"
#include "features/activities/presentation/widgets/activities_page/mobile_list_mode.h"
#include "features/activities/presentation/widgets/activities_page/shared/occurrence_exception_index.h"
#include "features/activities/presentation/widgets/activities_page/swipe_to_complete_card.h"
#include "shared/widgets/ui_scope.h"
#include "support/activity_workload.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using namespace activity_workload;
// All benchmarks here read one lazily built workload on this one day. Two of them run the
// sectioning rules without a widget; the others feed a MobileListMode through setInputs inside a
// ListRig. The scroll and swipe benchmarks paint into the rig's image through measureSteps, which
// takes its 200 samples within one library iteration and reports them as counters, while the rest
// use the library's own timing.
const QDate kDay = kGridStart.addDays(20);
constexpr int kSteps = 200;

// Built on the first call and kept until the process ends. The section benchmarks call it ahead of
// their loops so that building it is not timed.
const Workload &workload() {
    static const Workload w = makeWorkload();
    return w;
}

// As the hosting view resolves: through an index of the exceptions made once per list.
Activity resolve(const Activity &activity, QDate day) {
    // The index covers the workload's exceptions only, so this resolver fits lists that are given
    // those same exceptions.
    static const OccurrenceExceptionIndex index(workload().exceptions);
    return index.apply(activity, day);
}

// The step receives its number and derives its position from it. Samples are cleared at each
// library iteration, so the counters describe the last one only; the callers register with a
// single iteration.
template <typename Step>
void measureSteps(benchmark::State &state, Step &&step) {
    std::vector<double> samples;
    for (auto _ : state) {
        samples.clear();
        for (int i = 0; i < kSteps; ++i) {
            const auto start = std::chrono::steady_clock::now();
            step(i);
            samples.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    std::ranges::sort(samples);
    // With 200 sorted samples this is index 100, the upper of the two middle values; the 99th
    // percentile below is index 198, the second largest.
    state.counters["median_ms"] = samples[samples.size() / 2];
    state.counters["p99_ms"] = samples[samples.size() * 99 / 100];
}

void BM_SectionsBarePass(benchmark::State &state) {
    const Workload &w = workload();
    for (auto _ : state) {
        // Collecting the series deleted on this day first turns the check per activity into a
        // lookup, instead of a walk through the exceptions for each one.
        QSet<QString> deleted;
        for (const ActivityException &e : w.exceptions)
            if (e.isDeleted() && e.originalDate().date() == kDay) deleted.insert(e.seriesId());
        QSet<QString> seen;
        seen.reserve(w.activities.size());
        int shown = 0;
        for (const Activity &a : w.activities) {
            if (!a.showInList()) continue;
            if (a.isRecurring()) {
                // A recurring activity counts once per id, and the first entry with that id
                // decides. One-off activities are not checked for duplicates.
                if (seen.contains(a.id())) continue;
                seen.insert(a.id());
            }
            if (!a.isRecurring()) {
                // The two kinds are completed differently: a one-off by its status, a recurring
                // one per day. The condition adds 1 or 0 to the count.
                shown += a.status() != ActivityStatus::completed && ActivityDateRange::spansDay(a, kDay);
            } else {
                shown += ActivityRecurrence::occursOnDay(a, kDay) &&
                         !ActivityCompletion::isCompletedOnDay(a, kDay) && !deleted.contains(a.seriesId());
            }
        }
        // Marks the count as used; otherwise the compiler could drop the loop that produces it.
        benchmark::DoNotOptimize(shown);
    }
}

void BM_SectionsCompute(benchmark::State &state) {
    const Workload &w = workload();
    for (auto _ : state) {
        // The result is local to the iteration, so freeing the sections is timed along with
        // building them.
        const auto sections = MobileListSections::compute(w.activities, w.exceptions, kDay, {});
        benchmark::DoNotOptimize(sections.day.size());
    }
}

// The order in the constructor matters: the list gets its inputs before it is resized to its
// sizeHint, because its height follows from the rows it holds.
struct ListRig {
    explicit ListRig(double scale) {
        scope.setScale(scale);
        scope.resize(400, 780);
        list = new MobileListMode(MobileListMode::Callbacks{.resolve = resolve});
        scope.setContent(list);
        list->setInputs(workload().activities, workload().exceptions, kDay, QDateTime(kDay, QTime(9, 0)));
        list->resize(400, list->sizeHint().height());
        // The image is sized in scaled pixels: 400 by 780 becomes 500 by 975 at scale 1.25.
        frame = QImage(QSize(400, 780) * scale, QImage::Format_ARGB32_Premultiplied);
    }
    void render(QRect region) {
        QPainter painter(&frame);
        // The region's top left corner is drawn at the image's origin, so a scroll position is
        // just a different region. DrawChildren alone leaves out the window background.
        list->render(&painter, QPoint(0, 0), QRegion(region), QWidget::DrawChildren);
    }
    UiScope scope;
    MobileListMode *list = nullptr;
    QImage frame;
};

void BM_CompactListSetInputs(benchmark::State &state) {
    ListRig rig(double(state.range(0)) / 100);
    QList<Activity> copy = workload().activities;
    for (auto _ : state) {
        // Gives the list storage of its own with equal content, so setInputs cannot recognise the
        // old list by its shared data. The assignment after the call shares the workload's storage
        // again, so the next detach has something to copy. Both are inside the timing.
        copy.detach();
        rig.list->setInputs(copy, workload().exceptions, kDay, QDateTime(kDay, QTime(9, 0)));
        copy = workload().activities;
    }
    state.counters["rows"] = double(rig.list->rowKeys().size());
}

// The UI thread's share when a worker sorts the list: handing it over and taking the answer,
// the worker's own time left out.
void BM_CompactListSetInputsOnWorker(benchmark::State &state) {
    ListRig rig(1.0);
    // The worker gets a separate index, not the static one in resolve. The returned lambda shares
    // ownership of it, so the index lives as long as any copy of the resolver does.
    MobileListMode list(MobileListMode::Callbacks{
        .resolve = resolve,
        .workerResolver = [](const QList<ActivityException> &exceptions) -> MobileListSections::Resolver {
            auto index = std::make_shared<const OccurrenceExceptionIndex>(exceptions);
            return [index](const Activity &activity, QDate day) { return index->apply(activity, day); };
        },
    });
    // Only the rig's scope is used here; this list, which lives on the stack, takes the place of
    // the rig's own.
    rig.scope.setContent(&list);
    list.setInputs(workload().activities, workload().exceptions, kDay, QDateTime(kDay, QTime(9, 0)));
    QList<Activity> copy = workload().activities;
    for (auto _ : state) {
        copy.detach();
        list.setInputs(copy, workload().exceptions, kDay, QDateTime(kDay, QTime(9, 0)));
        state.PauseTiming();
        // Waits for the worker while the clock is paused. The result still has to arrive through
        // the event loop, so the loop below, timed again, runs events until the list has taken it.
        QThreadPool::globalInstance()->waitForDone();
        state.ResumeTiming();
        while (list.isPreparing())
            QCoreApplication::processEvents();
        copy = workload().activities;
    }
    // Takes the stack list out of the scope before either is destroyed, so the scope is not left
    // holding it.
    rig.scope.setContent(nullptr);
    state.counters["rows"] = double(list.rowKeys().size());
}

void BM_CompactListScrollStep(benchmark::State &state) {
    ListRig rig(double(state.range(0)) / 100);
    const int height = rig.list->height();
    // Each step moves down 37 pixels, so step 2 paints from y = 74. The max keeps the modulus at 1
    // or more when the list is no taller than the screen.
    measureSteps(state, [&](int i) { rig.render(QRect(0, (i * 37) % std::max(1, height - 780), 400, 780)); });
}

void BM_CompactListSwipeStep(benchmark::State &state) {
    ListRig rig(double(state.range(0)) / 100);
    // value() yields an empty key when there are fewer than 41 rows, where indexing would be out
    // of range.
    const QString key = rig.list->rowKeys().value(40);
    const QRect row = rig.list->rowRect(key).toAlignedRect();
    const QPointF start = row.center();
    QMouseEvent press(QEvent::MouseButtonPress, start, start, Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(rig.list, &press);
    // Each step moves the pressed card one pixel and paints its row.
    measureSteps(state, [&](int i) {
        // The card moves right from 0 to 59 pixels and jumps back to 0 at step 60. The button is
        // pressed once before the timing and stays held.
        const QPointF at = start + QPointF(i % 60, 0);
        QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(rig.list, &move);
        rig.render(row.adjusted(-400, -2, 400, 2));
    });
}

BENCHMARK(BM_SectionsBarePass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SectionsCompute)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompactListSetInputs)->Arg(100)->Arg(125)->Unit(benchmark::kMillisecond);
// Takes no argument because its rig is fixed at scale 1; the benchmarks that read range(0) need
// the Arg calls.
BENCHMARK(BM_CompactListSetInputsOnWorker)->Unit(benchmark::kMillisecond);
// One iteration already holds all 200 steps, so the library's time is their total and the cost per
// step is in the counters.
BENCHMARK(BM_CompactListScrollStep)->Arg(100)->Arg(125)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompactListSwipeStep)->Arg(100)->Arg(125)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    // Must precede QApplication, which reads the platform choice as it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
