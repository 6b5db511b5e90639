// The tags page over 10,000 activities, 1,000 pages and 200 tags, offscreen:
// - the link summaries, worked out on every activities and pages state, beside a bare loop of one
//   hash lookup per listed tag id;
// - the card grid of 200 tags: relayout and paint of a screen, and one scroll step, beside a
//   screenful of bare widgets moved;
// - the pages grid of a tag's page with 2,000 pages in a scrolling page: shown, and one scroll
//   step of the page.

#include "core/clock/manual_clock.h"
#include "features/tags/domain/tag_link_summaries.h"
#include "features/tags/presentation/widgets/tag_card_grid.h"
#include "features/tags/presentation/widgets/tag_knowledge_grid.h"
#include "features/tags/presentation/widgets/tags_header.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/ui_scope.h"
#include "support/tags_search_workload.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

namespace {

constexpr QSize kViewport(1280, 800);
ManualClock g_clock;
using tags_search_workload::shared;

void BM_TagLinkSummaries(benchmark::State &state) {
    const auto &w = shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(buildTagLinkSummaries(w.activities, w.pages));
}

struct GridRig {
    GridRig() {
        scope.setAttribute(Qt::WA_DontShowOnScreen);
        scope.resize(kViewport);
        grid = new TagCardGrid({}, new TagsHeader({}));
        scope.setContent(grid);
        scope.show();
        summaries = buildTagLinkSummaries(shared().activities, shared().pages);
        grid->setTags(shared().tags, summaries);
        QApplication::processEvents();
    }
    UiScope scope;
    TagCardGrid *grid;
    QHash<QString, TagLinkSummary> summaries;
};

// A new state: every card's summary is compared, the grid laid out and the screen painted.
void BM_TagGridRelayoutAndPaint(benchmark::State &state) {
    GridRig rig;
    QImage image(kViewport, QImage::Format_ARGB32_Premultiplied);
    QList<Tag> tags = shared().tags;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        tags[3] = tags[3].copyWith({.name = flip ? QStringLiteral("Renamed") : QStringLiteral("Tag 3")});
        rig.grid->setTags(tags, rig.summaries);
        rig.scope.render(&image);
    }
    state.counters["live"] = rig.grid->liveCardCount();
}

// The two halves of the above: a new state laid out, and a paint of the screen.
void BM_TagGridRelayout(benchmark::State &state) {
    GridRig rig;
    QList<Tag> tags = shared().tags;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        tags[3] = tags[3].copyWith({.name = flip ? QStringLiteral("Renamed") : QStringLiteral("Tag 3")});
        rig.grid->setTags(tags, rig.summaries);
    }
}

void BM_TagGridPaint(benchmark::State &state) {
    GridRig rig;
    QImage image(kViewport, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        rig.scope.render(&image);
}

void BM_TagGridScrollStep(benchmark::State &state) {
    GridRig rig;
    QScrollBar *bar = rig.grid->verticalScrollBar();
    int value = 0;
    int step = 48;
    for (auto _ : state) {
        if (value + step > bar->maximum() || value + step < 0) step = -step;
        value += step;
        bar->setValue(value);
    }
    state.counters["live"] = rig.grid->liveCardCount();
}

// A tag's page whose grid of 2,000 pages starts below 600 px of other content.
struct TagPagesRig {
    TagPagesRig() {
        scope.setAttribute(Qt::WA_DontShowOnScreen);
        scope.resize(kViewport);
        for (int i = 0; i < 2000; ++i)
            pages << KnowledgeItem({.id = QStringLiteral("page-%1").arg(i),
                                    .title = QStringLiteral("Page %1").arg(i),
                                    .tagIds = {QStringLiteral("tag-1")},
                                    .createdAt = QDateTime(QDate(2026, 1, 1), QTime(8, 0)),
                                    .sortOrder = i});
        scope.setContent(new QWidget);
        scope.show();
    }
    // What opening the page does for the grid: build it, give it the pages, show the screen.
    void open() {
        area = new QScrollArea(scope.content());
        area->setGeometry(QRect(QPoint(), kViewport));
        auto *content = new QWidget;
        grid = new TagKnowledgeGrid({}, content);
        grid->setItems(pages, shared().tags);
        const int height = grid->heightForWidth(kViewport.width());
        grid->setGeometry(0, 600, kViewport.width(), height);
        content->resize(kViewport.width(), 600 + height);
        area->setWidget(content);
        area->show();
    }
    UiScope scope;
    QList<KnowledgeItem> pages;
    QScrollArea *area = nullptr;
    TagKnowledgeGrid *grid = nullptr;
};

void BM_TagPagesGridShow(benchmark::State &state) {
    TagPagesRig rig;
    QImage image(kViewport, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        rig.open();
        rig.scope.render(&image);
        state.PauseTiming();
        state.counters["live"] = rig.grid->liveCardCount();
        delete rig.area;
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_TagPagesGridScrollStep(benchmark::State &state) {
    TagPagesRig rig;
    rig.open();
    QScrollBar *bar = rig.area->verticalScrollBar();
    int value = 0;
    int step = 48;
    for (auto _ : state) {
        if (value + step > bar->maximum() || value + step < 0) step = -step;
        value += step;
        bar->setValue(value);
    }
    state.counters["live"] = rig.grid->liveCardCount();
}

void BM_BareMoveScreenful(benchmark::State &state) {
    QWidget host;
    host.setAttribute(Qt::WA_DontShowOnScreen);
    host.resize(kViewport);
    QList<QWidget *> cells;
    for (int i = 0; i < 24; ++i)
        cells << new QWidget(&host);
    host.show();
    int shift = 0;
    for (auto _ : state) {
        shift = (shift + 1) % 48;
        for (int i = 0; i < cells.size(); ++i)
            cells[i]->setGeometry((i % 6) * 210, (i / 6) * 210 - shift, 200, 200);
    }
}

// What any paint of such a screen costs at least: 23 cards of five nested widgets, each card
// filling a rounded rectangle and setting two lines of text.
void BM_BareRenderScreenful(benchmark::State &state) {
    class Cell final : public QWidget {
    public:
        using QWidget::QWidget;

    protected:
        void paintEvent(QPaintEvent *) override {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setBrush(QColor(0xF5F5F5));
            painter.setPen(Qt::NoPen);
            painter.drawRoundedRect(QRectF(rect()), 16, 16);
            painter.setPen(Qt::black);
            painter.drawText(QRectF(12, 12, width() - 24, 20), Qt::AlignLeft,
                             QStringLiteral("Quarterly report"));
            painter.drawText(QRectF(12, height() - 40, width() - 24, 20), Qt::AlignLeft,
                             QStringLiteral("Work"));
        }
    };
    QWidget host;
    host.setAttribute(Qt::WA_DontShowOnScreen);
    host.resize(kViewport);
    for (int i = 0; i < 23; ++i) {
        QWidget *outer = new QWidget(&host);
        outer->setGeometry(45 + (i % 6) * 200, 120 + (i / 6) * 200, 188, 188);
        QWidget *parent = outer;
        for (int depth = 0; depth < 3; ++depth) {
            auto *inner = new QWidget(parent);
            inner->setGeometry(0, 0, 188, 188);
            parent = inner;
        }
        (new Cell(parent))->setGeometry(0, 0, 188, 188);
    }
    host.show();
    QImage image(kViewport, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        host.render(&image);
}

// What any pass must at least do: one hash lookup per listed tag id.
void BM_BareTagIdLookups(benchmark::State &state) {
    const auto &w = shared();
    for (auto _ : state) {
        QHash<QString, int> counts;
        for (const Activity &a : w.activities)
            for (const QString &id : a.tagIds())
                ++counts[id];
        for (const KnowledgeItem &p : w.pages)
            for (const QString &id : p.tagIds())
                ++counts[id];
        benchmark::DoNotOptimize(counts);
    }
}

BENCHMARK(BM_BareTagIdLookups)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareRenderScreenful)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TagLinkSummaries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TagGridRelayoutAndPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TagGridRelayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TagGridPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TagGridScrollStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TagPagesGridShow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TagPagesGridScrollStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareMoveScreenful)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AnimationClock::set(&g_clock);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    AnimationClock::set(nullptr);
    return 0;
}
