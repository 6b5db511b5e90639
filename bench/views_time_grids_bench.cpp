// Interaction frames of the time views over the 10,000-activity planner: each step is the input
// event sent to the view and the view rendered afterwards, timed one by one; the counters give
// the median and the 99th percentile in wall time and in the UI thread's CPU time (`cpu_…`, the
// manual time of each run). The budget is 8 ms a frame. First show and the relayout
// after one edit are compared with a bare pass that only asks the day index and the overlap
// columns of the same days.

#include "core/clock/manual_clock.h"
#include "features/activities/domain/entities/activities_for_day.h"
#include "features/activities/domain/entities/activity_exception_list.h"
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
#include "features/activities/presentation/utils/overlap_columns.h"
#include "features/activities/presentation/widgets/activities_page/days/days_time_grid.h"
#include "features/activities/presentation/widgets/activities_page/days/desktop_days_mode.h"
#include "features/activities/presentation/widgets/activities_page/days/mobile_days_mode.h"
#include "features/activities/presentation/widgets/activities_page/mobile_timeline_mode.h"
#include "features/activities/presentation/widgets/activities_page/timeline/desktop_timeline_mode.h"
#include "features/activities/presentation/widgets/activities_page/timeline/timeline_column.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/timeline/timeline_canvas.h"
#include "shared/widgets/ui_scope.h"
#include "support/activity_workload.h"
#include "support/step_times.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QThreadPool>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

using namespace std::chrono_literals;
using activity_workload::kGridStart;
using activity_workload::Workload;

namespace {

// A crowded week in the middle of the grid's six weeks.
const QDate kAnchor = kGridStart.addDays(17);

// Stub data source for the bloc: reads finish with an empty list, writes finish with success and
// store nothing, and the watch streams are default-constructed. The 10,000 activities therefore
// reach the views through their inputs, not through the bloc, and an edit made by a gesture cannot
// change the workload of a later step.
class InstantRepository final : public ActivitiesRepository {
public:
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

// Declaration order matters here. Members are built top to bottom, so the clock and the repository
// exist before the use cases that take them, and the use cases before the bloc. Destruction runs
// the other way, so the bloc goes first.
struct BlocRig {
    // A fixed start of 10:30 on the anchor day, moved only by explicit advance calls in these
    // runs, so the now line and the clock-driven timing do not depend on when the benchmark is
    // started.
    ManualClock clock{QDateTime(kAnchor, QTime(10, 30))};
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

// Built on the first call and shared by all runs in the process. The rigs call it in their
// constructors, ahead of the measured loop, so the cost of building it stays out of their frame
// times. It is const because a change would leak into the later runs.
const Workload &workload() {
    static const Workload w = activity_workload::makeWorkload();
    return w;
}

using bench_support::StepTimer;
using FrameTimes = bench_support::StepTimes;

// Delivers the event synchronously and does not take ownership, which is why the callers can pass
// events that live on the stack. The handler's work is finished when this returns, so it falls
// inside the step's timing.
void send(QWidget *target, QEvent *event) {
    QApplication::sendEvent(target, event);
}

// `button` is the one that caused the event and `buttons` the ones held after it. A press passes
// the left button in both, a move during a drag passes NoButton with the left button held, and a
// release passes the left button with none held.
void mouse(QWidget *target, QEvent::Type type, QPointF local, Qt::MouseButton button,
           Qt::MouseButtons buttons) {
    QMouseEvent event(type, local, target->mapToGlobal(local), button, buttons, {});
    send(target, &event);
}

void wheel(QWidget *target, QPoint angle, Qt::KeyboardModifiers modifiers) {
    // The event is aimed at the centre of the target, in both local and global coordinates.
    const QPointF local(target->width() / 2.0, target->height() / 2.0);
    // The pixel delta is left empty, so the view has just the angle delta to work with. Qt counts
    // it in eighths of a degree: 120 is 15 degrees, one notch of a usual wheel.
    QWheelEvent event(local, target->mapToGlobal(local), {}, angle, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    send(target, &event);
}

// Set by the full-repaint runs: every step renders the whole viewport instead of the region the
// step changed.
bool gFullRepaint = false;

// An offscreen target of the same size as the widget. The size is read once, in the constructor,
// so a Frame has to be made after the rig has resized its view and must not outlive the widget.
struct Frame {
    QWidget *surface;
    QImage image;
    explicit Frame(QWidget *widget)
        : surface(widget),
          image(widget->size() * widget->devicePixelRatio(), QImage::Format_ARGB32_Premultiplied) {
        // The image is allocated in device pixels, so it needs the ratio set for painting to use
        // widget coordinates. At a ratio of 2, a 400 × 780 widget gets an 800 × 1560 image that
        // still paints as 400 × 780.
        image.setDevicePixelRatio(widget->devicePixelRatio());
    }
    void render() {
        surface->render(&image);
        // Marks the pixels as used, so that the optimizer cannot treat the rendering as dead work.
        benchmark::DoNotOptimize(image.constBits());
    }
};

// The end of a frame: the repaint of what the step changed, as the window system would ask for
// it, or the whole viewport in the full-repaint runs.
void finish(Frame &frame) {
    // The two branches differ in more than the painted area. Rendering draws the widget directly
    // without running the event loop, while processEvents delivers whatever is queued, including
    // the update requests left by the step.
    if (gFullRepaint) {
        frame.render();
    } else {
        QApplication::processEvents();
    }
}

// --- horizontal timeline ----------------------------------------------------------------------

struct TimelineRig {
    // The bloc is declared before the scope, so the scope is destroyed first, while the bloc and
    // clock that were handed to its content still exist.
    BlocRig bloc;
    UiScope scope;
    DesktopTimelineMode *mode;
    explicit TimelineRig(QSize size, double scale) {
        // Set before the view is created, so animations started during construction already run on
        // the manual clock and not on real time.
        AnimationClock::set(&bloc.clock);
        scope.setScale(scale);
        mode = new DesktopTimelineMode(bloc.bloc, bloc.clock,
                                       {.activities = workload().activities,
                                        .selectedDate = kAnchor.startOfDay(),
                                        .onRefresh = {},
                                        .exceptions = workload().exceptions});
        scope.setContent(mode);
        scope.resize(size);
        scope.show();
        QApplication::processEvents();
        // Moves the manual clock 700 ms past the first show and then handles the events this
        // queued, so that this part of the opening is over before the first measured step.
        bloc.clock.advance(700ms);
        QApplication::processEvents();
    }
    // The global animation clock points into this rig. The destructor body runs before the members
    // are destroyed, so the pointer is cleared while the clock is still alive.
    ~TimelineRig() { AnimationClock::set(nullptr); }
    QWidget *viewport() const { return mode->canvas()->viewport(); }
    // A block of the base day near 10:00, in viewport coordinates.
    QPointF blockPoint(double fraction) const {
        // The visible part of the content as a rectangle in content coordinates, so the blocks can
        // be tested against it without mapping each one to the viewport.
        const QRectF view(mode->canvas()->scrollX(), mode->canvas()->scrollY(), viewport()->width(),
                          viewport()->height());
        for (const TimelineBlockLayout *b : mode->timelineLayout().allBlocks()) {
            // Takes the first match in layout order, not the one nearest to 10:00. The block must
            // be wholly visible and wider than 40, which leaves room between its middle and its
            // edge. With left 200 and width 100, a fraction of 0.5 gives x = 250 and 0.98 gives x
            // = 298.
            if (b->dayOffset == 0 && b->block.width() > 40 && view.contains(b->block)) {
                return mode->viewportPointAt(
                    QPointF(b->block.left() + b->block.width() * fraction, b->block.center().y()));
            }
        }
        // With no matching block the result is the null point (0, 0), which the callers use as it
        // is.
        return {};
    }
};

// Reads the first benchmark argument: nonzero is the desktop size, zero the compact one. It is
// valid only for benchmarks registered with arguments.
QSize sizeOf(const benchmark::State &state) {
    return state.range(0) ? QSize(1440, 900) : QSize(400, 780);
}
// Reads the second argument, so a benchmark that uses it must be registered with two. A value
// other than 125 means scale 1.
double scaleOf(const benchmark::State &state) {
    return state.range(1) == 125 ? 1.25 : 1.0;
}

// Shared loop of the timeline runs. The rig, the optional setup and the image are prepared outside
// the loop, so a sample covers just the step and the end of its frame. The rig is kept for the
// whole run: scroll position, a held button and loaded days carry over from one step to the next,
// and `i` tells the step where it is in its pattern.
void timelineStep(benchmark::State &state, const std::function<void(TimelineRig &, int)> &step,
                  const std::function<void(TimelineRig &)> &setUp = {}) {
    TimelineRig rig(sizeOf(state), scaleOf(state));
    // An empty function is the default and means no setup. Setup runs before the first sample, so
    // a press sent here is not counted as a frame.
    if (setUp) setUp(rig);
    Frame frame(rig.viewport());
    FrameTimes times;
    int i = 0;
    for (auto _ : state) {
        StepTimer timer;
        step(rig, i++);
        finish(frame);
        times.addIteration(state, timer.elapsed());
    }
    times.report(state);
    state.counters["blocks"] = double(rig.mode->timelineLayout().allBlocks().size());
}

void BM_TimelineScrollHorizontal(benchmark::State &state) {
    timelineStep(state, [](TimelineRig &rig, int i) {
        // Twenty notches one way and twenty back, a cycle of 40 steps, so the view keeps moving
        // instead of resting at one end. The delta is the same as in the vertical run; just the
        // Shift modifier differs.
        wheel(rig.viewport(), QPoint(0, i % 40 < 20 ? -120 : 120), Qt::ShiftModifier);
    });
}

void BM_TimelineScrollVertical(benchmark::State &state) {
    timelineStep(state, [](TimelineRig &rig, int i) {
        wheel(rig.viewport(), QPoint(0, i % 40 < 20 ? -120 : 120), Qt::NoModifier);
    });
}

// Holds one gesture open for the whole run: setup presses the button and the steps send moves
// without a release, so each sample is a move within the gesture. `start` lives here because setup
// writes it and the steps read it.
void dragSteps(benchmark::State &state, double fraction) {
    QPointF start;
    timelineStep(
        state,
        [&](TimelineRig &rig, int i) {
            // A triangle wave with a period of 100 steps: dx is 12 at step 0, 159 at step 49, 162
            // at step 50 and 15 at step 99. The offset of 12 keeps the pointer away from the press
            // point even at the turn. Neighbouring steps differ by 3 pixels, so each one is a real
            // move.
            const double dx = 12 + (i % 100 < 50 ? i % 50 : 50 - i % 50) * 3;
            mouse(rig.viewport(), QEvent::MouseMove, start + QPointF(dx, 0), Qt::NoButton, Qt::LeftButton);
        },
        [&](TimelineRig &rig) {
            start = rig.blockPoint(fraction);
            mouse(rig.viewport(), QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        });
}

void BM_TimelineBlockDrag(benchmark::State &state) {
    // Half of the width is the middle of the block, away from its edges.
    dragSteps(state, 0.5);
}

void BM_TimelineResize(benchmark::State &state) {
    // At 98% of the width the press lands just inside the right edge; the rest of the gesture is
    // the same as in the drag.
    dragSteps(state, 0.98);
}

void BM_TimelineMarquee(benchmark::State &state) {
    QPointF start;
    timelineStep(
        state,
        [&](TimelineRig &rig, int i) {
            // The same triangle wave with other numbers: d runs from 20 up to 320 and back. The
            // vertical part is a third of it, and as the press is 40 pixels above the bottom edge,
            // the pointer is past that edge once d exceeds 120.
            const double d = 20 + (i % 100 < 50 ? i % 50 : 50 - i % 50) * 6;
            mouse(rig.viewport(), QEvent::MouseMove, start + QPointF(d, d / 3), Qt::NoButton, Qt::LeftButton);
        },
        [&](TimelineRig &rig) {
            // Below the last lane of the view: empty.
            start = QPointF(rig.viewport()->width() / 3.0, rig.viewport()->height() - 40);
            // Scrolls down by the full content height before the press, so that the press point
            // near the bottom of the viewport lies below the lanes. The horizontal position is
            // kept.
            rig.mode->canvas()->setScroll(rig.mode->canvas()->scrollX(),
                                          rig.mode->timelineLayout().contentHeight);
            mouse(rig.viewport(), QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        });
}

void BM_TimelineHover(benchmark::State &state) {
    timelineStep(state, [](TimelineRig &rig, int i) {
        // The two cycles have lengths 60 and 23, which share no factor, so a position comes back
        // only after 1,380 steps. The 300 steps of a run therefore all hover at different points.
        const QPointF p(rig.viewport()->width() / 2.0 + (i % 60) * 7, 100 + (i % 23) * 17);
        mouse(rig.viewport(), QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
    });
}

// A load is two UI-thread frames: the scroll that asks for the days, and the update that adds
// them once the worker has laid them out. Both count as frames; the worker's time is reported
// apart, as it blocks nothing.
void BM_TimelineLoadFiveDays(benchmark::State &state) {
    const double scale = scaleOf(state);
    TimelineRig rig(sizeOf(state), scaleOf(state));
    Frame frame(rig.viewport());
    FrameTimes times;
    QElapsedTimer worker;
    std::vector<double> workerMs;
    int i = 0;
    for (auto _ : state) {
        // Time moves on between the loads, outside the timed part.
        rig.bloc.clock.advance(100ms);
        // Even rounds load at the left end and odd rounds at the right end, so the timeline grows
        // on both sides. The rig is not reset, so later rounds work on a longer timeline.
        const bool before = i++ % 2 == 0;
        // This count and the scroll range below are the state before the load. The wait loop
        // compares against them to notice that the new days have arrived, whichever end they were
        // added to.
        const int daysBefore = rig.mode->daysBefore();
        const double width = rig.mode->canvas()->horizontalScrollBar()->maximum();
        StepTimer timer;
        // The scroll bar counts scaled pixels, while setScroll is given unscaled ones, hence the
        // division. At scale 1.25 a maximum of 12,500 becomes 10,000, and the view is sent to
        // 9,900, which is 100 from the end.
        const double maximum = rig.mode->canvas()->horizontalScrollBar()->maximum() / scale;
        rig.mode->canvas()->setScroll(before ? 100 : maximum - 100, 0);
        finish(frame);
        const bench_support::StepSample ask = timer.elapsed();
        worker.start();
        // Blocks until the global pool is idle, so the frames timed below do not overlap with the
        // layout work. The clock starts after the asking frame, so it counts the time the worker
        // still needs from there.
        QThreadPool::globalInstance()->waitForDone();
        workerMs.push_back(worker.nsecsElapsed() / 1e6);
        bench_support::StepSample add;
        // The result comes back as a queued delivery; each round is one UI-thread frame.
        while (rig.mode->daysBefore() == daysBefore &&
               rig.mode->canvas()->horizontalScrollBar()->maximum() == width) {
            // Restarted for each round, so a round is measured alone and the wait for the worker
            // is not part of it.
            timer.restart();
            QApplication::processEvents();
            finish(frame);
            const bench_support::StepSample round = timer.elapsed();
            // Keeps the slowest round, taking wall and CPU time separately, so the two may come
            // from different rounds. Rounds of 2 ms wall with 1 ms CPU and 3 ms wall with 0.5 ms
            // CPU give 3 and 1.
            add = {std::max(add.wallMs, round.wallMs), std::max(add.cpuMs, round.cpuMs)};
        }
        // The library expects seconds and the samples are in milliseconds: 4 ms for the scroll and
        // 6 ms for the update are reported as 0.010. The percentiles get them as two frames, so 20
        // iterations yield 40 samples.
        state.SetIterationTime((ask.cpuMs + add.cpuMs) / 1e3);
        times.add(ask);
        times.add(add);
    }
    times.report(state);
    std::sort(workerMs.begin(), workerMs.end());
    if (!workerMs.empty()) {
        // Relies on the sort above. With an even count this is the upper of the two middle values:
        // for 20 loads, index 10, the eleventh smallest.
        state.counters["worker_median_ms"] = workerMs[workerMs.size() / 2];
        state.counters["worker_max_ms"] = workerMs.back();
    }
    state.counters["blocks"] = double(rig.mode->timelineLayout().allBlocks().size());
}

void BM_TimelineNowTick(benchmark::State &state) {
    // Advances the manual clock by a minute without waiting for it, so the sample holds the work
    // done on the tick and the repaint that follows.
    timelineStep(state, [](TimelineRig &rig, int) { rig.bloc.clock.advance(60s); });
}

// --- days grids --------------------------------------------------------------------------------

struct DesktopDaysRig {
    BlocRig bloc;
    UiScope scope;
    DesktopDaysMode *mode;
    // Follows the same order as the timeline rig: animation clock first, then the view, the size
    // and the show, and last the 700 ms that pass before measuring starts.
    DesktopDaysRig(QSize size, double scale) {
        AnimationClock::set(&bloc.clock);
        scope.setScale(scale);
        mode = new DesktopDaysMode(bloc.bloc, bloc.clock,
                                   {.activities = workload().activities,
                                    .exceptions = workload().exceptions,
                                    .selectedDate = kAnchor.startOfDay(),
                                    .daysCount = 7,
                                    .sliderDaysCount = 7});
        scope.setContent(mode);
        scope.resize(size);
        scope.show();
        QApplication::processEvents();
        bloc.clock.advance(700ms);
        QApplication::processEvents();
    }
    ~DesktopDaysRig() { AnimationClock::set(nullptr); }
    QWidget *viewport() const { return mode->scrollArea()->viewport(); }
    // The `rank`-th widest block of the middle day that the view shows whole, at `fraction` of its
    // height.
    QPointF blockPoint(double fraction, int rank = 0) {
        DaysTimeGrid *grid = mode->grid();
        const QRect visible = viewport()->rect();
        std::vector<const DaysTimeGrid::Block *> shown;
        // Days are counted from zero, so 3 is the middle one of the seven.
        for (const DaysTimeGrid::Block &b : grid->blocksOfDay(3)) {
            // Maps the block from grid layout units through the grid widget to the viewport, and
            // scales its size to match. Without this the visibility test would mix two coordinate
            // systems once the grid is scrolled or scaled.
            const QRect rect =
                QRectF(grid->mapTo(viewport(), grid->widgetPointAt(b.rect.topLeft()).toPoint()),
                       b.rect.size() * grid->scale())
                    .toRect();
            // The height limit is in unscaled units: 56 is 70 pixels at scale 1.25. It leaves some
            // distance between the body of the block and its lower edge.
            if (visible.contains(rect) && b.rect.height() >= 56) shown.push_back(&b);
        }
        std::sort(shown.begin(), shown.end(),
                  [](const auto *a, const auto *b) { return a->rect.width() > b->rect.width(); });
        // A rank past the last candidate yields the null point, as does a view without a
        // candidate.
        if (shown.size() <= std::size_t(rank)) return {};
        const DaysTimeGrid::Block *best = shown[std::size_t(rank)];
        // The point is in the grid's own coordinates, unlike the one from the timeline rig, so it
        // has to be sent to the grid and not to the viewport. For a block with top 200 and height
        // 100, a fraction of 0.97 gives y = 297.
        return grid->widgetPointAt(
            QPointF(best->rect.center().x(), best->rect.top() + best->rect.height() * fraction));
    }
};

void daysStep(benchmark::State &state, const std::function<void(DesktopDaysRig &, int)> &step,
              const std::function<void(DesktopDaysRig &)> &setUp = {}) {
    DesktopDaysRig rig(sizeOf(state), scaleOf(state));
    if (setUp) setUp(rig);
    Frame frame(rig.viewport());
    FrameTimes times;
    int i = 0;
    for (auto _ : state) {
        StepTimer timer;
        step(rig, i++);
        finish(frame);
        times.addIteration(state, timer.elapsed());
    }
    times.report(state);
}

void BM_DaysScroll(benchmark::State &state) {
    daysStep(state, [](DesktopDaysRig &rig, int i) {
        wheel(rig.viewport(), QPoint(0, i % 40 < 20 ? -120 : 120), Qt::NoModifier);
    });
}

void BM_DaysLongPressMove(benchmark::State &state) {
    QPointF start;
    daysStep(
        state,
        [&](DesktopDaysRig &rig, int i) {
            // Runs diagonally from 0 up to 200 at step 50 and back down to 4 at step 99, then
            // starts again.
            const double d = (i % 100 < 50 ? i % 50 : 50 - i % 50) * 4;
            mouse(rig.mode->grid(), QEvent::MouseMove, start + QPointF(d, d), Qt::NoButton, Qt::LeftButton);
        },
        [&](DesktopDaysRig &rig) {
            start = rig.blockPoint(0.3);
            mouse(rig.mode->grid(), QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
            // The button is held without a move while the clock passes 500 ms, which is what makes
            // this a long press. The advance has to come after the press and before the first
            // move.
            rig.bloc.clock.advance(500ms);
        });
}

void BM_DaysResize(benchmark::State &state) {
    QPointF start;
    daysStep(
        state,
        [&](DesktopDaysRig &rig, int i) {
            const double d = (i % 100 < 50 ? i % 50 : 50 - i % 50) * 3;
            mouse(rig.mode->grid(), QEvent::MouseMove, start + QPointF(0, d), Qt::NoButton, Qt::LeftButton);
        },
        [&](DesktopDaysRig &rig) {
            // The first candidate whose strip is not under another block.
            for (int rank = 0; rank < 50 && !rig.mode->grid()->resizingId(); ++rank) {
                if (rank > 0) {
                    // Moved away first, so the release is no click that opens the block.
                    mouse(rig.mode->grid(), QEvent::MouseMove, start + QPointF(0, 60), Qt::NoButton,
                          Qt::LeftButton);
                    // Ends the previous attempt at the point it was moved to, so the next press
                    // starts a new gesture instead of arriving while the button is still held.
                    mouse(rig.mode->grid(), QEvent::MouseButtonRelease, start + QPointF(0, 60),
                          Qt::LeftButton, Qt::NoButton);
                }
                start = rig.blockPoint(0.97, rank);
                mouse(rig.mode->grid(), QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
            }
        });
}

void BM_DaysHover(benchmark::State &state) {
    daysStep(state, [](DesktopDaysRig &rig, int i) {
        // Points are chosen in the viewport and then mapped to the grid, so the pointer stays over
        // the visible part wherever the grid is scrolled. The cycles of 50 and 31 share no factor,
        // so no point repeats within 300 steps.
        const QPointF p =
            rig.mode->grid()->mapFrom(rig.viewport(), QPoint(100 + (i % 50) * 23, 100 + (i % 31) * 19));
        mouse(rig.mode->grid(), QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
    });
}

void BM_DaysNowTick(benchmark::State &state) {
    daysStep(state, [](DesktopDaysRig &rig, int) { rig.bloc.clock.advance(60s); });
}

void BM_CompactDaysScroll(benchmark::State &state) {
    BlocRig bloc;
    AnimationClock::set(&bloc.clock);
    UiScope scope;
    scope.setScale(scaleOf(state));
    auto *area = new QScrollArea;
    area->setWidgetResizable(true);
    // The scroll area takes ownership of the view given to it, and with the resizable flag it fits
    // the view to its own width.
    area->setWidget(new MobileDaysMode(bloc.bloc, bloc.clock,
                                       {.activities = workload().activities,
                                        .exceptions = workload().exceptions,
                                        .startDay = kAnchor,
                                        .daysCount = 14,
                                        .now = bloc.clock.now()}));
    scope.setContent(area);
    // The size is fixed, so the first benchmark argument is not read here; it is still needed to
    // keep the scale in second place.
    scope.resize(400, 780);
    scope.show();
    QApplication::processEvents();
    Frame frame(area->viewport());
    FrameTimes times;
    int i = 0;
    for (auto _ : state) {
        StepTimer timer;
        wheel(area->viewport(), QPoint(0, i++ % 40 < 20 ? -120 : 120), Qt::NoModifier);
        finish(frame);
        times.addIteration(state, timer.elapsed());
    }
    times.report(state);
    // Cleared before the local clock goes out of scope, as the rigs do in their destructors.
    AnimationClock::set(nullptr);
}

// The compact day's timeline of the crowded anchor day (about 1,260 timed rows) in a scroll view,
// scrolled to the now line.
struct CompactTimelineRig {
    BlocRig bloc;
    UiScope scope;
    QScrollArea *area = nullptr;
    MobileTimelineMode *mode = nullptr;
    explicit CompactTimelineRig(double scale) {
        AnimationClock::set(&bloc.clock);
        scope.setScale(scale);
        area = new QScrollArea;
        area->setWidgetResizable(true);
        mode = new MobileTimelineMode({.activities = &bloc.bloc, .clock = &bloc.clock},
                                      inputs(bloc.clock.now()));
        area->setWidget(mode);
        scope.setContent(area);
        scope.resize(400, 780);
        scope.show();
        QApplication::processEvents();
        // Asked for after the first round of events, when the column has been shown at its final
        // size. The line ends up about 300 pixels below the top: a line at 5,000 gives a scroll
        // value of 4,700. The scroll bar clamps a negative value to its minimum.
        if (const std::optional<double> now = mode->column()->nowLineTop())
            area->verticalScrollBar()->setValue(int(*now) - 300);
        QApplication::processEvents();
    }
    ~CompactTimelineRig() { AnimationClock::set(nullptr); }
    // Used for the first show and again for each minute tick, so the two inputs differ in `now`
    // alone and the tick does not measure a change of lists.
    static MobileTimelineMode::Inputs inputs(const QDateTime &now) {
        return {.activities = workload().activities,
                .exceptions = workload().exceptions,
                .selectedDay = kAnchor,
                .now = now,
                .viewMode = ViewMode::timeline};
    }
    // The middle of a card near the middle of the view, in the column's coordinates.
    QPointF cardPoint() const {
        TimelineColumn *column = mode->column();
        // The middle line of the viewport, mapped into the column so that it can be compared with
        // the card rectangles.
        const double middle =
            column->mapFrom(area->viewport(), QPoint(0, area->viewport()->height() / 2)).y();
        for (const QString &key : column->itemKeys()) {
            if (!key.startsWith(QStringLiteral("row-"))) continue;
            // The prefix has four characters, and what follows is the id the column looks the card
            // up by. Keys without the prefix are skipped. The search stops at the first card that
            // ends at or below the middle line, so it depends on the keys coming in order from top
            // to bottom.
            const QRectF card = column->cardRect(key.mid(4));
            if (card.bottom() >= middle) return card.center();
        }
        return {};
    }
};

void compactTimelineStep(benchmark::State &state, const std::function<void(CompactTimelineRig &, int)> &step,
                         const std::function<void(CompactTimelineRig &)> &setUp = {}) {
    CompactTimelineRig rig(scaleOf(state));
    if (setUp) setUp(rig);
    Frame frame(rig.area->viewport());
    FrameTimes times;
    int i = 0;
    for (auto _ : state) {
        StepTimer timer;
        step(rig, i++);
        finish(frame);
        times.addIteration(state, timer.elapsed());
    }
    times.report(state);
    // Derives the rows from the number of keys by integer division instead of counting prefixes:
    // 2,519 keys give 1,260.
    state.counters["rows"] = double(rig.mode->column()->itemKeys().size() / 2 + 1);
}

void BM_CompactTimelineScroll(benchmark::State &state) {
    compactTimelineStep(state, [](CompactTimelineRig &rig, int i) {
        wheel(rig.area->viewport(), QPoint(0, i % 40 < 20 ? -120 : 120), Qt::NoModifier);
    });
}

// One press, then sideways moves out and back that never reach the threshold's release.
void BM_CompactTimelineSwipe(benchmark::State &state) {
    QPointF at;
    compactTimelineStep(
        state,
        [&at](CompactTimelineRig &rig, int i) {
            // The position accumulates from step to step: twenty moves of 6 pixels reach 120 to
            // the right, and the next twenty return to the press point.
            at += QPointF(i % 40 < 20 ? 6 : -6, 0);
            mouse(rig.mode->column(), QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        },
        [&at](CompactTimelineRig &rig) {
            at = rig.cardPoint();
            mouse(rig.mode->column(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        });
}

// The shell's minute rebuild: the same lists with a new now.
void BM_CompactTimelineNowTick(benchmark::State &state) {
    compactTimelineStep(state, [](CompactTimelineRig &rig, int) {
        // The inputs carry `now` as a value, so the clock has to move first and the new time be
        // passed in afterwards.
        rig.bloc.clock.advance(60s);
        rig.mode->setInputs(CompactTimelineRig::inputs(rig.bloc.clock.now()));
    });
}

// First show of the crowded day against the bare day list with exceptions applied.
void BM_CompactTimelineFirstShow(benchmark::State &state) {
    BlocRig bloc;
    AnimationClock::set(&bloc.clock);
    for (auto _ : state) {
        UiScope scope;
        // Building the list from a range gives it its own storage, whereas a plain QList copy
        // would share the data with the workload. The copy is made inside the loop and is part of
        // the measured time.
        QList<Activity> fresh(workload().activities.begin(), workload().activities.end());
        auto *mode = new MobileTimelineMode({.activities = &bloc.bloc, .clock = &bloc.clock},
                                            {.activities = std::move(fresh),
                                             .exceptions = workload().exceptions,
                                             .selectedDay = kAnchor,
                                             .now = bloc.clock.now(),
                                             .viewMode = ViewMode::timeline});
        scope.setContent(mode);
        scope.resize(400, 780);
        // The view is rendered without being shown; QWidget::render does not need a visible
        // widget. The scope is destroyed at the end of the iteration, so its teardown is counted
        // too.
        Frame frame(mode);
        frame.render();
    }
    AnimationClock::set(nullptr);
}

void BM_BareCompactDay(benchmark::State &state) {
    for (auto _ : state) {
        const QList<QList<Activity>> days = activitiesForDays(
            workload().activities, workload().exceptions, kAnchor, 1,
            [](const Activity &activity, QDate day) {
                return ActivityExceptionList::applyExceptionTo(workload().exceptions, activity, day);
            });
        benchmark::DoNotOptimize(days);
    }
    state.SetLabel("baseline of the compact day");
}

void BM_TimelineFullRepaint(benchmark::State &state) {
    // The flag is global and the benchmarks share one process, so it is set just for this run and
    // put back afterwards. Otherwise the runs that follow would render whole viewports too.
    gFullRepaint = true;
    BM_TimelineScrollHorizontal(state);
    gFullRepaint = false;
}

void BM_DaysFullRepaint(benchmark::State &state) {
    gFullRepaint = true;
    BM_DaysScroll(state);
    gFullRepaint = false;
}

// --- first show and one edit against the bare pass ----------------------------------------------

void BM_BareDaysAndColumns(benchmark::State &state) {
    const int days = int(state.range(0));
    // Seven days start at the anchor. For 15 days the range starts a week earlier, which puts the
    // anchor in the middle, with seven days on either side.
    const QDate first = days == 7 ? kAnchor : kAnchor.addDays(-7);
    const Workload &w = workload();
    for (auto _ : state) {
        const auto lists =
            activitiesForDays(w.activities, w.exceptions, first, days, [&](const Activity &a, QDate d) {
                return ActivityExceptionList::applyExceptionTo(w.exceptions, a, d);
            });
        for (const QList<Activity> &list : lists) {
            // Activities without a due time are dropped, because the overlap columns are meant for
            // blocks with a place on the time axis.
            QList<Activity> timed;
            for (const Activity &a : list)
                if (a.dueTime()) timed.append(a);
            benchmark::DoNotOptimize(
                resolveOverlapColumns(timed, [](const Activity &a) { return a; }).size());
        }
    }
    state.SetLabel(days == 7 ? "baseline of the 7-day grid" : "baseline of the 15-day timeline");
}

void BM_DaysFirstShow(benchmark::State &state) {
    BlocRig bloc;
    AnimationClock::set(&bloc.clock);
    for (auto _ : state) {
        UiScope scope;
        // A fresh copy of the lists: nothing cached.
        auto *mode = new DesktopDaysMode(
            bloc.bloc, bloc.clock,
            {.activities = QList<Activity>(workload().activities.begin(), workload().activities.end()),
             .exceptions = workload().exceptions,
             .selectedDate = kAnchor.startOfDay(),
             .daysCount = 7,
             .sliderDaysCount = 7});
        scope.setContent(mode);
        scope.resize(1440, 900);
        scope.show();
        // Made after the show and the resize, as the viewport's size is read at this point. There
        // is no round of events in between, so the iteration consists of construction, show and
        // one direct render.
        Frame frame(mode->scrollArea()->viewport());
        frame.render();
    }
    AnimationClock::set(nullptr);
}

void BM_TimelineFirstShow(benchmark::State &state) {
    BlocRig bloc;
    AnimationClock::set(&bloc.clock);
    for (auto _ : state) {
        UiScope scope;
        auto *mode = new DesktopTimelineMode(
            bloc.bloc, bloc.clock,
            {.activities = QList<Activity>(workload().activities.begin(), workload().activities.end()),
             .selectedDate = kAnchor.startOfDay(),
             .onRefresh = {},
             .exceptions = workload().exceptions});
        scope.setContent(mode);
        scope.resize(1440, 900);
        scope.show();
        Frame frame(mode->canvas()->viewport());
        frame.render();
    }
    AnimationClock::set(nullptr);
}

void BM_TimelineRelayoutAfterEdit(benchmark::State &state) {
    TimelineRig rig(QSize(1440, 900), 1);
    Frame frame(rig.viewport());
    int i = 0;
    for (auto _ : state) {
        QList<Activity> edited = workload().activities;
        // Writing to the copy detaches it from the shared workload, so the iteration includes
        // copying the list. Each round starts from the unedited list: in round 1 entry 0 goes back
        // to its original title while entry 1 gets a new one, so from then on two entries differ
        // from the previous inputs.
        edited[i % 100] = edited[i % 100].copyWith({.title = QStringLiteral("edited %1").arg(i)});
        ++i;
        rig.mode->setInputs({.activities = std::move(edited),
                             .selectedDate = kAnchor.startOfDay(),
                             .onRefresh = {},
                             .exceptions = workload().exceptions});
        frame.render();
    }
}

void BM_DaysRelayoutAfterEdit(benchmark::State &state) {
    DesktopDaysRig rig(QSize(1440, 900), 1);
    Frame frame(rig.viewport());
    int i = 0;
    for (auto _ : state) {
        QList<Activity> edited = workload().activities;
        edited[i % 100] = edited[i % 100].copyWith({.title = QStringLiteral("edited %1").arg(i)});
        ++i;
        // Hands over the full set of inputs, with the same date and day counts as in the rig, so
        // the edited title is the one thing the view has to react to.
        rig.mode->setInputs({.activities = std::move(edited),
                             .exceptions = workload().exceptions,
                             .selectedDate = kAnchor.startOfDay(),
                             .daysCount = 7,
                             .sliderDaysCount = 7});
        frame.render();
    }
}

// Sizes: 1 = 1440 × 900 (desktop), 0 = 400 × 780 (compact); scale 100 or 125.
#define FRAMES(name)                                                                                         \
    BENCHMARK(name)                                                                                          \
        ->ArgsProduct({{1}, {100, 125}})                                                                     \
        ->Iterations(300)                                                                                    \
        ->UseManualTime()                                                                                    \
        ->Unit(benchmark::kMillisecond)
// The iteration count is fixed, so the percentiles rest on 300 samples and the patterns cover the
// same ground in each run: three full sweeps of the 100-step drags, seven and a half of the
// 40-step scrolls.
FRAMES(BM_TimelineScrollHorizontal);
FRAMES(BM_TimelineScrollVertical);
FRAMES(BM_TimelineBlockDrag);
FRAMES(BM_TimelineResize);
FRAMES(BM_TimelineMarquee);
FRAMES(BM_TimelineHover);
FRAMES(BM_TimelineNowTick);
// Fewer iterations than the others, because each one waits for a worker and makes the timeline
// longer. Changing the count also changes how long the timeline gets, and with it the figures.
BENCHMARK(BM_TimelineLoadFiveDays)
    ->ArgsProduct({{1}, {100, 125}})
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
FRAMES(BM_DaysScroll);
FRAMES(BM_DaysLongPressMove);
FRAMES(BM_DaysResize);
FRAMES(BM_DaysHover);
FRAMES(BM_DaysNowTick);
FRAMES(BM_TimelineFullRepaint);
FRAMES(BM_DaysFullRepaint);
// The compact runs are spelled out because the macro fixes the first argument to the desktop size.
BENCHMARK(BM_CompactDaysScroll)
    ->ArgsProduct({{0}, {100, 125}})
    ->Iterations(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompactTimelineScroll)
    ->ArgsProduct({{0}, {100, 125}})
    ->Iterations(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompactTimelineSwipe)
    ->ArgsProduct({{0}, {100, 125}})
    ->Iterations(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompactTimelineNowTick)
    ->ArgsProduct({{0}, {100, 125}})
    ->Iterations(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// From here on there is no manual time: the library times the whole loop body and picks the
// iteration count itself. The view and its bare baseline are registered alike, so their figures
// can be compared.
BENCHMARK(BM_CompactTimelineFirstShow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareCompactDay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareDaysAndColumns)->Arg(7)->Arg(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DaysFirstShow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimelineFirstShow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DaysRelayoutAfterEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimelineRelayoutAfterEdit)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    // Has to be set before the application object is created, since Qt picks its platform plugin
    // there. With the offscreen one the runs need no display and open no windows.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Widgets need this object, so it is created before the benchmarks run and outlives them. It
    // also removes the arguments Qt knows from argc and argv before the library parses the rest.
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
