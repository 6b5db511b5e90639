// The knowledge graph over 1,000 pages (a third of them children, two to five levels deep, a
// tenth favourites): building it from the page list and one simulation step, beside a bare
// loop over the same pairs of points.

#include "features/knowledge_base/presentation/graph/force_directed_physics.h"
#include "features/knowledge_base/presentation/graph/knowledge_graph_builder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

constexpr int kPages = 1'000;

QList<KnowledgeItem> makePages() {
    std::mt19937 random(20261214);
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    QList<KnowledgeItem> pages;
    QList<int> depth;
    for (int k = 0; k < kPages; ++k) {
        KnowledgeItem::Fields f{.id = QStringLiteral("page-%1").arg(k)};
        f.title = QStringLiteral("Page %1").arg(k);
        f.createdAt = QDateTime(QDate(2026, 1, 1), QTime(8, 0));
        f.isFavorite = k % 10 == 0;
        int level = 0;
        // Every third page hangs below an earlier one, at most five levels down.
        if (k % 3 == 2) {
            int parent = pick(0, k - 1);
            while (depth[parent] >= 4)
                parent = pick(0, k - 1);
            f.parentId = pages[parent].id();
            level = depth[parent] + 1;
        }
        pages.append(KnowledgeItem(f));
        depth.append(level);
    }
    return pages;
}

void BM_BuildGraphFirst(benchmark::State &state) {
    const QList<KnowledgeItem> pages = makePages();
    for (auto _ : state)
        benchmark::DoNotOptimize(buildKnowledgeGraph(pages));
}

void BM_BuildGraphOnePageAdded(benchmark::State &state) {
    const QList<KnowledgeItem> pages = makePages();
    const KnowledgeGraph previous = buildKnowledgeGraph(pages.mid(0, kPages - 1));
    for (auto _ : state)
        benchmark::DoNotOptimize(buildKnowledgeGraph(pages, previous));
}

void BM_StepPhysics(benchmark::State &state) {
    KnowledgeGraph graph = buildKnowledgeGraph(makePages());
    for (auto _ : state)
        benchmark::DoNotOptimize(stepPhysics(graph.nodes, graph.edges, 230));
    state.counters["edges"] = double(graph.edges.size());
}

// What any step must at least do: visit every pair of points once.
void BM_BarePairLoop(benchmark::State &state) {
    const KnowledgeGraph graph = buildKnowledgeGraph(makePages());
    QList<QPointF> points;
    for (const GraphNode &node : graph.nodes)
        points.append(node.position);
    for (auto _ : state) {
        double sum = 0;
        for (qsizetype a = 0; a < points.size(); ++a) {
            for (qsizetype b = a + 1; b < points.size(); ++b) {
                const QPointF d = points[a] - points[b];
                sum += 1 / std::max(QPointF::dotProduct(d, d), 1156.0);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK(BM_BuildGraphFirst)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildGraphOnePageAdded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepPhysics)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarePairLoop)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
