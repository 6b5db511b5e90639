// A new device's first sync answer with twelve pages, each holding a picture of 5 MiB (about
// 85 MB of JSON): read and written by the wire codec, beside the JSON library's own parse and dump.
#include "core/api/wire_json_codec.h"
#include "support/picture_pages.h"

#include <benchmark/benchmark.h>

namespace {

// Times four loops over one JSON text: the codec's decode and encode, and the library's own parse
// and dump of the same data. The text is built once, on the first call of firstSyncAnswer(), and
// kept for the whole process. Each benchmark calls it before its loop, so building the pages is
// not timed.
const std::string &firstSyncAnswer() {
    static const std::string answer = WireJson{
        {"data", {{"knowledge", bench_support::pagesWithPictures()}}},
        {"serverTime", "2026-03-01T10:00:00.000Z"},
        {"conflicts", WireJson::array()}}.dump();
    return answer;
}

void BM_DecodeFirstSyncAnswer(benchmark::State &state) {
    const std::string &text = firstSyncAnswer();
    for (auto _ : state)
        benchmark::DoNotOptimize(WireJsonCodec::decode(text));
    state.SetBytesProcessed(state.iterations() * qint64(text.size()));
}

void BM_PlainParseFirstSyncAnswer(benchmark::State &state) {
    const std::string &text = firstSyncAnswer();
    for (auto _ : state)
        benchmark::DoNotOptimize(WireJson::parse(text));
    state.SetBytesProcessed(state.iterations() * qint64(text.size()));
}

void BM_EncodeFirstSyncAnswer(benchmark::State &state) {
    // Parsed ahead of the loop, so that only the encoding is timed.
    const WireJson value = WireJson::parse(firstSyncAnswer());
    for (auto _ : state)
        benchmark::DoNotOptimize(WireJsonCodec::encode(value));
    // The rate counts the length of the library's dump, not of the codec's own output, so encode
    // and dump are measured against the same number of bytes.
    state.SetBytesProcessed(state.iterations() * qint64(firstSyncAnswer().size()));
}

void BM_PlainDumpFirstSyncAnswer(benchmark::State &state) {
    const WireJson value = WireJson::parse(firstSyncAnswer());
    for (auto _ : state)
        benchmark::DoNotOptimize(value.dump());
    state.SetBytesProcessed(state.iterations() * qint64(firstSyncAnswer().size()));
}

} // namespace

// Five fixed passes, with rates worked out from wall-clock time.
BENCHMARK(BM_DecodeFirstSyncAnswer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_PlainParseFirstSyncAnswer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_EncodeFirstSyncAnswer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_PlainDumpFirstSyncAnswer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_MAIN();
