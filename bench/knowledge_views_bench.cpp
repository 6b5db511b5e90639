// The knowledge views over 1,000 pages (most 2-20 KB, ten of 1-3 MB, a third of them children
// two to five levels deep, a tenth favourites), offscreen:
// - one paint of the settled graph at zoom 0.05, 0.8 and 6 and interface scale 1 and 1.25, beside
//   1,000 bare circles and lines drawn the same way;
// - the card grid: its first build, a rebuild after one page changed (an autosave elsewhere),
//   and one scroll step, beside moving a screenful of bare widgets.

#include "core/clock/manual_clock.h"
#include "features/knowledge_base/presentation/graph/graph_cooling.h"
#include "features/knowledge_base/presentation/graph/graph_painter.h"
#include "features/knowledge_base/presentation/graph/knowledge_graph_builder.h"
#include "features/knowledge_base/presentation/graph/knowledge_graph_view.h"
#include "features/knowledge_base/presentation/widgets/desktop_knowledge_header.h"
#include "features/knowledge_base/presentation/widgets/knowledge_card_grid.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/ui_scope.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QThreadPool>

#include <random>

namespace {

// Times painting the knowledge graph and building, updating and scrolling the card grid, with bare
// drawing and widget loops as baselines. pages() makes the data once and keeps it; settledGraph()
// and rootPages() derive from it, so the graph benchmarks draw the same positions and the grid
// ones show the same roots. Each benchmark gets its data before the timed loop, which keeps the
// one-off cost of a first call out of the samples. main must create the application and install
// g_clock before any of them run.
constexpr int kPages = 1'000;
constexpr QSize kViewport(1280, 800);
// Nothing here advances this clock, so code that reads time through AnimationClock sees none pass
// during a run.
ManualClock g_clock;

// The size is a lower bound in characters: the length is tested before a block is added, so the
// result overshoots by up to one block plus the closing brackets.
QString makeContent(qsizetype bytes, int seed) {
    QString content = QStringLiteral(R"({"version":1,"blocks":[)");
    for (int k = 0; content.size() < bytes; ++k) {
        if (k > 0) content += u',';
        // The first arg fills both %1 places and the second fills %2: block 0 of page 7 gets the
        // id b0 and the text "Note 7 step 0".
        content +=
            QStringLiteral(R"({"type":"text","id":"b%1","text":"Note %2 step %1: **check** the `notes`"})")
                .arg(k)
                .arg(seed);
    }
    content += u"]}";
    return content;
}

// Built on the first call and shared by reference afterwards. The fixed seed repeats the same tree
// and sizes on each run with the same standard library, so results can be compared.
const QList<KnowledgeItem> &pages() {
    static const QList<KnowledgeItem> made = [] {
        std::mt19937 random(20261214);
        const auto pick = [&](int low, int high) {
            return std::uniform_int_distribution<int>(low, high)(random);
        };
        QList<KnowledgeItem> list;
        QList<int> depth;
        for (int k = 0; k < kPages; ++k) {
            KnowledgeItem::Fields f{.id = QStringLiteral("page-%1").arg(k)};
            f.title = QStringLiteral("Page %1 about something").arg(k);
            f.createdAt = QDateTime(QDate(2026, 1, 1), QTime(8, 0));
            f.isFavorite = k % 10 == 0;
            // k % 100 == 50 holds for pages 50, 150 and so on up to 950, which makes the ten large
            // ones. The page number doubles as the seed in the text, so no two pages hold the same
            // content.
            f.content = makeContent(k % 100 == 50 ? pick(1'000'000, 3'000'000) : pick(2'000, 20'000), k);
            int level = 0;
            if (k % 3 == 2) {
                // Parents come from the pages already made, so the tree has no cycles and
                // list[parent] exists. The first child is page 2, which picks page 0 or 1.
                int parent = pick(0, k - 1);
                // A parent at depth 4 is drawn again, so a child gets depth 4 at most, five levels
                // counting the root. The loop can end because page 0 is a root at depth 0.
                while (depth[parent] >= 4)
                    parent = pick(0, k - 1);
                f.parentId = list[parent].id();
                level = depth[parent] + 1;
            }
            list.append(KnowledgeItem(f));
            depth.append(level);
        }
        return list;
    }();
    return made;
}

// Pages without a parent: 667 of the 1,000, since 333 numbers leave a remainder of 2 when divided
// by 3. The order of pages() is kept.
QList<KnowledgeItem> rootPages() {
    QList<KnowledgeItem> roots;
    for (const KnowledgeItem &item : pages())
        if (!item.parentId()) roots << item;
    return roots;
}

const KnowledgeGraph &settledGraph() {
    static const KnowledgeGraph graph = [] {
        KnowledgeGraph g = buildKnowledgeGraph(pages());
        GraphCooling cooling;
        // The body is empty because tick does the work on g; the loop runs until tick returns
        // false. Doing this once lets the paint benchmarks measure a layout that no longer moves.
        while (cooling.tick(g)) {
        }
        return g;
    }();
    return graph;
}

// The view's transform: the plane's centre in the middle of the viewport at the zoom.
QTransform viewTransform(double zoom, double dpr) {
    // Each QTransform call is applied to a point before the ones made earlier, so a point is
    // zoomed, then moved, then scaled to device pixels. At zoom 0.8 and scale 1.25 the centre 2500
    // becomes 2000, then 640 across and 400 down, then 800 and 500, the middle of a 1600 by 1000
    // image.
    QTransform t;
    t.scale(dpr, dpr);
    t.translate(kViewport.width() / 2.0 - 2500 * zoom, kViewport.height() / 2.0 - 2500 * zoom);
    t.scale(zoom, zoom);
    return t;
}

QImage frame(double dpr) {
    QImage image(kViewport * dpr, QImage::Format_ARGB32_Premultiplied);
    // The ratio stays 1 because viewTransform already holds the scale; a ratio set here as well
    // would make QPainter apply it twice. The pixels start uninitialised, so each paint must first
    // fill the whole image.
    image.setDevicePixelRatio(1);
    return image;
}

void BM_GraphPaint(benchmark::State &state) {
    const double zoom = state.range(0) / 100.0;
    const double dpr = state.range(1) / 100.0;
    const KnowledgeGraph &graph = settledGraph();
    // One painter serves all iterations, so whatever it keeps from one paint is there for the
    // next.
    GraphPainter painter;
    painter.reset(int(graph.nodes.size()));
    const GraphPainter::Colors colors = KnowledgeGraphView::colorsFor(AppThemeBuilder::lightTheme());
    QImage image = frame(dpr);
    const QTransform transform = viewTransform(zoom, dpr);
    // The image rectangle mapped back to the plane. At zoom 0.8 and scale 1 it is 1600 by 1000
    // units, from 1700 to 3300 across and from 2000 to 3000 down.
    const QRectF visible = transform.inverted().mapRect(QRectF(QPointF(0, 0), QSizeF(image.size())));
    for (auto _ : state) {
        QPainter p(&image);
        // Filled before the transform is set, so the rectangle is in device pixels and covers the
        // image at any zoom.
        p.fillRect(image.rect(), colors.background);
        p.setTransform(transform);
        painter.paint(p, graph, colors, visible);
    }
    // Read once after the loop, so these are the painter's counts at the end of the run, not
    // values per paint.
    state.counters["labels"] = painter.labelLayouts();
    state.counters["sprites"] = painter.spriteBuilds();
}

// A frame of a wheel zoom: every label is set again at the new size.
void BM_GraphPaintZooming(benchmark::State &state) {
    const KnowledgeGraph &graph = settledGraph();
    GraphPainter painter;
    painter.reset(int(graph.nodes.size()));
    const GraphPainter::Colors colors = KnowledgeGraphView::colorsFor(AppThemeBuilder::lightTheme());
    QImage image = frame(1);
    bool in = false;
    for (auto _ : state) {
        in = !in;
        // Alternating between 0.88 and 0.8 gives each frame a different zoom from the one before.
        // The transform and the visible rectangle depend on it, so they are worked out inside the
        // timed loop.
        const QTransform transform = viewTransform(in ? 0.88 : 0.8, 1);
        const QRectF visible = transform.inverted().mapRect(QRectF(QPointF(0, 0), QSizeF(image.size())));
        QPainter p(&image);
        p.fillRect(image.rect(), colors.background);
        p.setTransform(transform);
        painter.paint(p, graph, colors, visible);
    }
}

// What any paint must at least do: a circle per node and a line per edge, antialiased.
void BM_BareCirclesAndLines(benchmark::State &state) {
    const double zoom = state.range(0) / 100.0;
    const double dpr = state.range(1) / 100.0;
    const KnowledgeGraph &graph = settledGraph();
    QImage image = frame(dpr);
    const QTransform transform = viewTransform(zoom, dpr);
    for (auto _ : state) {
        QPainter p(&image);
        p.fillRect(image.rect(), Qt::white);
        p.setTransform(transform);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x7C5CFF), 1.8));
        // Edges hold indexes into graph.nodes. They are drawn first so that the circles cover the
        // line ends, and nothing is skipped for being outside the image. The pen width is in plane
        // units, so 1.8 becomes 10.8 pixels at zoom 6.
        for (const GraphEdge &edge : graph.edges)
            p.drawLine(graph.nodes[edge.source].position, graph.nodes[edge.target].position);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x64D2FF));
        for (const GraphNode &node : graph.nodes)
            p.drawEllipse(node.position, node.radius(), node.radius());
    }
}

// A shown and filled grid for the benchmarks that time changes to an existing one. Events and pool
// work from the first fill are dealt with in the constructor, before their loops start.
struct GridRig {
    explicit GridRig(double scale) {
        scope.setAttribute(Qt::WA_DontShowOnScreen);
        scope.setScale(scale);
        scope.resize(kViewport);
        grid = new KnowledgeCardGrid({.compact = false}, new DesktopKnowledgeHeader({}));
        scope.setContent(grid);
        scope.show();
        grid->setItems(rootPages(), {});
        settle();
    }
    // Jobs in the thread pool may post results to the event loop, and handling those may start
    // more jobs, so the two are drained in turn for five rounds.
    static void settle() {
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            QThreadPool::globalInstance()->waitForDone();
        }
    }
    UiScope scope;
    KnowledgeCardGrid *grid;
};

void BM_GridFirstBuild(benchmark::State &state) {
    const QList<KnowledgeItem> roots = rootPages();
    // Building and destroying the scope both fall inside the sample, along with one round of
    // events. Pool work is not waited for, unlike in GridRig.
    for (auto _ : state) {
        UiScope scope;
        scope.setAttribute(Qt::WA_DontShowOnScreen);
        scope.resize(kViewport);
        auto *grid = new KnowledgeCardGrid({.compact = false}, new DesktopKnowledgeHeader({}));
        scope.setContent(grid);
        scope.show();
        grid->setItems(roots, {});
        QApplication::processEvents();
        benchmark::DoNotOptimize(grid->liveCardCount());
    }
}

void BM_GridRebuildOnePageChanged(benchmark::State &state) {
    GridRig rig(1);
    QList<KnowledgeItem> roots = rootPages();
    // roots[2] is page 3, because page 2 is a child and is left out of the roots.
    const KnowledgeItem original = roots[2];
    const KnowledgeItem edited = original.copyWith({.title = QStringLiteral("Edited elsewhere")});
    bool flip = false;
    for (auto _ : state) {
        // The first pass sets the edited title, the second puts the original back, and so on.
        // Setting the same edit each time would leave nothing changed after the first pass. No
        // events are processed here, so the sample holds just what setItems does before it
        // returns.
        flip = !flip;
        roots[2] = flip ? edited : original;
        rig.grid->setItems(roots, {});
    }
    state.counters["live"] = rig.grid->liveCardCount();
}

void BM_GridScrollStep(benchmark::State &state) {
    GridRig rig(1);
    QScrollBar *bar = rig.grid->verticalScrollBar();
    int value = 0;
    int step = 48;
    for (auto _ : state) {
        // Turns round before a step would leave the range. With a maximum of 100 the values run
        // 48, 96, 48, 0, 48. The range must be at least one step long, and the maximum is read
        // again each time in case it changes.
        if (value + step > bar->maximum() || value + step < 0) step = -step;
        value += step;
        bar->setValue(value);
    }
    state.counters["live"] = rig.grid->liveCardCount();
}

// What any grid must at least do per step: place a screenful of widgets.
void BM_BareMoveScreenful(benchmark::State &state) {
    QWidget host;
    host.setAttribute(Qt::WA_DontShowOnScreen);
    host.resize(kViewport);
    QList<QWidget *> cells;
    // Six columns by four rows at a pitch of 210 take 1260 by 840, enough to fill the height of
    // the viewport. The host is their parent and deletes them.
    for (int i = 0; i < 24; ++i)
        cells << new QWidget(&host);
    host.show();
    int shift = 0;
    for (auto _ : state) {
        // The shift differs from the last one in each pass, because setGeometry does little when
        // the rectangle is unchanged. With shift 1, cell 7 is in column 1 and row 1, at 210 across
        // and 209 down.
        shift = (shift + 1) % 48;
        for (int i = 0; i < cells.size(); ++i)
            cells[i]->setGeometry((i % 6) * 210, (i / 6) * 210 - shift, 200, 200);
    }
}

// Arguments are whole numbers, so zoom and scale are passed in per cent and divided by 100 in the
// benchmarks. The painter and its baseline share these six pairs, so their results match up one to
// one.
void paintArgs(benchmark::internal::Benchmark *b) {
    for (int zoom : {5, 80, 600})
        for (int scale : {100, 125})
            b->Args({zoom, scale});
}

BENCHMARK(BM_GraphPaint)->Apply(paintArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphPaintZooming)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareCirclesAndLines)->Apply(paintArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridFirstBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridRebuildOnePageChanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridScrollStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareMoveScreenful)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    // Must be set before QApplication is constructed, since that is when Qt chooses its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AnimationClock::set(&g_clock);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    AnimationClock::set(nullptr);
    return 0;
}
