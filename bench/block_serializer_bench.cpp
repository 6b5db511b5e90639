// Page content reading and writing against bare ordered_json parse and dump of the same text.
#include "features/knowledge_base/domain/document/block_serializer.h"
#include "support/block_document_sample.h"

#include <benchmark/benchmark.h>

namespace {

using bench_support::sampleDocument;

// Serialized once, on first use, so all four benchmarks work on the same text.
const QString &sampleText() {
    static const QString text = BlockSerializer::serialize(*sampleDocument());
    return text;
}

void BM_Deserialize(benchmark::State &state) {
    const QString &text = sampleText();
    for (auto _ : state) {
        auto document = BlockSerializer::deserialize(text);
        benchmark::DoNotOptimize(document);
    }
    // Counts UTF-8 bytes rather than QString's 16-bit units, which makes the rate comparable with
    // the bare parse.
    state.SetBytesProcessed(int64_t(state.iterations()) * text.toUtf8().size());
}

void BM_BareParse(benchmark::State &state) {
    // Converted before the loop, so the timing holds the parse alone, while BM_Deserialize starts
    // from a QString.
    const std::string text = json_text::toUtf8(sampleText());
    for (auto _ : state) {
        auto json = Json::parse(text);
        benchmark::DoNotOptimize(json);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_Serialize(benchmark::State &state) {
    // Parsed back from the shared text outside the timing, so only writing is measured.
    const DocumentPtr document = *BlockSerializer::deserialize(sampleText());
    for (auto _ : state) {
        QString text = BlockSerializer::serialize(*document);
        benchmark::DoNotOptimize(text);
    }
}

void BM_BareDump(benchmark::State &state) {
    const Json json = Json::parse(json_text::toUtf8(sampleText()));
    for (auto _ : state) {
        // An indent of -1 writes everything on one line, and false leaves non-ASCII characters as
        // UTF-8 instead of escaping them.
        std::string text = json.dump(-1, ' ', false);
        benchmark::DoNotOptimize(text);
    }
}

} // namespace

BENCHMARK(BM_Deserialize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Serialize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareDump)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
