// One scroll step of the horizontal timeline: a 1920 × 1080 viewport over 15 days with 500 items,
// every layer drawn, against a bare pass that only fills the same viewport. And the timeline at
// rest: one frame of the current-time marker's pulse, as the window paints it, with the area it
// repaints.

#include "app/theme/app_colors.h"
#include "core/clock/manual_clock.h"
#include "shared/animations/animation_clock.h"
#include "shared/animations/stepped_pulse.h"
#include "shared/widgets/timeline/block/timeline_pill_card.h"
#include "shared/widgets/timeline/timeline_canvas.h"
#include "shared/widgets/timeline/timeline_metrics.h"
#include "shared/widgets/ui_scope.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <random>

namespace {

constexpr int kDaysBefore = 7;
constexpr int kDaysAfter = 7;
constexpr int kItems = 500;
constexpr double kRowHeight = 44;
const QSize kViewport(1920, 1080);

struct Item {
    QRectF box;
    TimelinePillCard card;
};

// Items sorted by their left edge; none is wider than a day, so a search from one day left of
// the view finds every visible one.
std::vector<Item> makeItems() {
    std::mt19937 random(20260610);
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    std::vector<Item> items;
    const double width = TimelineMetrics::contentWidth(kDaysBefore, kDaysAfter);
    for (int i = 0; i < kItems; ++i) {
        const double left = pick(0, int(width) - 100);
        const double span = pick(1, 16) * 12.5;
        const int row = pick(0, 20);
        TimelinePillCard card{.title = QStringLiteral("Activity number %1 with a title").arg(i),
                              .icon = AppIcons::kDefaultActivity,
                              .color = QColor::fromHsv(pick(0, 359), 180, 220),
                              .flipped = left > width - 400,
                              .isCompleted = pick(0, 3) == 0,
                              .progress = pick(0, 2) == 0 ? std::optional<double>(pick(0, 100) / 100.0)
                                                          : std::nullopt,
                              .isHovered = pick(0, 20) == 0,
                              .isSelected = pick(0, 30) == 0};
        items.push_back({QRectF(left, TimelineMetrics::kBandBottom + 8 + row * kRowHeight, span, 36), card});
    }
    std::sort(items.begin(), items.end(),
              [](const Item &a, const Item &b) { return a.box.left() < b.box.left(); });
    return items;
}

void BM_TimelineScrollStep(benchmark::State &state) {
    const auto items = state.range(0) ? makeItems() : std::vector<Item>();
    const AppColors &colors = AppColors::light();
    TimelineCanvas canvas;
    canvas.setAttribute(Qt::WA_DontShowOnScreen);
    canvas.setDays(QDate(2026, 6, 10), kDaysBefore, kDaysAfter);
    canvas.setContentHeight(TimelineMetrics::kBandBottom + 24 * kRowHeight);
    if (state.range(2)) {
        canvas.setNow(QDateTime(QDate(2026, 6, 10), QTime(10, 30)));
    }
    canvas.setItemPainter([&](QPainter &painter, const QRectF &visible) {
        const auto first =
            std::lower_bound(items.begin(), items.end(), visible.left() - TimelineMetrics::kDayWidth,
                             [](const Item &item, double x) { return item.box.left() < x; });
        for (auto it = first; it != items.end() && it->box.left() <= visible.right() + 400; ++it) {
            if (it->box.adjusted(-400, 0, 400, 0).intersects(visible)) {
                it->card.paint(painter, it->box, colors);
            }
        }
    });
    canvas.resize(kViewport);
    canvas.show();
    QImage frame(canvas.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    // Steps back and forth around 10:30 of the base day, so the current time stays in view.
    int step = 0;
    for (auto _ : state) {
        const double scrollX = 8000 + (step++ % 20) * 37;
        canvas.setScroll(scrollX, double(state.range(1)));
        canvas.viewport()->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}

void BM_BareFillPass(benchmark::State &state) {
    QImage frame(kViewport.width(), kViewport.height() - 17, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&frame);
        painter.fillRect(frame.rect(), QColor(0xF5, 0xF5, 0xF7));
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
}

// 1: with the items; 0: the layers alone.
// Items (1) or the layers alone (0), at a vertical scroll of 0, 45 (the sticky band fading in)
// and 90, with the current-time line (1) or without (0).
BENCHMARK(BM_TimelineScrollStep)->ArgsProduct({{1, 0}, {0, 45, 90}, {1, 0}})->Unit(benchmark::kMillisecond);
// Sixty pills of every state, as many as a scroll step shows, painted on their own.
void BM_SixtyPills(benchmark::State &state) {
    const auto items = makeItems();
    const AppColors &colors = AppColors::light();
    QImage frame(kViewport, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::white);
    for (auto _ : state) {
        QPainter painter(&frame);
        for (int i = 0; i < 60; ++i) {
            const Item &item = items[size_t(i)];
            item.card.paint(painter, QRectF(20 + (i % 6) * 300, item.box.top(), item.box.width(), 36),
                            colors);
        }
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
}

BENCHMARK(BM_SixtyPills)->Unit(benchmark::kMillisecond);

// Keeps the area of every paint the viewport gets.
class PaintedArea final : public QObject {
public:
    qint64 pixels = 0;
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint) {
            for (const QRect &r : static_cast<QPaintEvent *>(event)->region())
                pixels += qint64(r.width()) * r.height();
            ++paints;
        }
        return false;
    }
};

// One step of the pulse at rest, from the clock's tick to the window's frame painted into its
// backing store, at interface scale 1 (100) and 1.25 (125), over the 500 items.
void BM_TimelinePulseFrame(benchmark::State &state) {
    const double scale = state.range(0) / 100.0;
    const auto items = makeItems();
    const AppColors &colors = AppColors::light();
    ManualClock clock(QDateTime(QDate(2026, 6, 10), QTime(10, 30)));
    AnimationClock::set(&clock);
    {
        // Shown, so the window has a backing store and paints what its widgets ask for.
        UiScope scope;
        scope.setScale(scale);
        auto *canvas = new TimelineCanvas;
        canvas->setDays(QDate(2026, 6, 10), kDaysBefore, kDaysAfter);
        canvas->setContentHeight(TimelineMetrics::kBandBottom + 24 * kRowHeight);
        canvas->setItemPainter([&](QPainter &painter, const QRectF &visible) {
            for (const Item &item : items)
                if (item.box.adjusted(-400, 0, 400, 0).intersects(visible))
                    item.card.paint(painter, item.box, colors);
        });
        scope.setContent(canvas);
        scope.resize(kViewport);
        scope.show();
        canvas->setScroll(TimelineMetrics::xOf(kDaysBefore, 0, 10.5) - kViewport.width() / scale / 2, 0);
        canvas->setNow(clock.now());
        QElapsedTimer waited;
        waited.start();
        while (!(scope.windowHandle() && scope.windowHandle()->isExposed()) && waited.elapsed() < 2000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        QApplication::processEvents();
        PaintedArea area;
        canvas->viewport()->installEventFilter(&area);
        const auto step = NowLinePulse::kPeriod / NowLinePulse::kSteps + std::chrono::milliseconds(1);
        std::vector<double> samples;
        QElapsedTimer timer;
        for (auto _ : state) {
            timer.start();
            clock.advance(step);
            QCoreApplication::sendPostedEvents(&scope, QEvent::UpdateRequest);
            samples.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::sort(samples.begin(), samples.end());
        state.counters["p50_ms"] = samples[samples.size() / 2];
        state.counters["p99_ms"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
        state.counters["painted_px"] = area.paints ? double(area.pixels) / area.paints : 0;
        state.counters["viewport_share_%"] =
            area.paints ? 100.0 * double(area.pixels) / area.paints /
                              (double(canvas->viewport()->width()) * canvas->viewport()->height())
                        : 0;
        // The share of one core the pulse takes at rest: frames a second times the median frame.
        state.counters["core_%"] = state.counters["p50_ms"] * NowLinePulse::kSteps / 2 / 10;
        canvas->viewport()->removeEventFilter(&area);
    }
    AnimationClock::set(nullptr);
}

BENCHMARK(BM_TimelinePulseFrame)->Arg(100)->Arg(125)->Unit(benchmark::kMillisecond)->Iterations(240);
BENCHMARK(BM_BareFillPass)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
