// One scroll step of the horizontal timeline: a 1920 × 1080 viewport over 15 days with 500 items,
// every layer drawn, against a bare pass that only fills the same viewport.

#include "app/theme/app_colors.h"
#include "shared/widgets/timeline/block/timeline_pill_card.h"
#include "shared/widgets/timeline/timeline_canvas.h"
#include "shared/widgets/timeline/timeline_metrics.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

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
