// A new device's first sync answer with twelve pages, each holding a picture of 5 MiB (about
// 85 MB of JSON): read and written by the wire codec, beside the JSON library's own parse and dump.
#include "core/api/data_transformer.h"
#include "core/api/wire_json_codec.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

namespace {

constexpr int kPages = 12;
constexpr qsizetype kPictureBytes = 5 * 1024 * 1024;

const std::string &firstSyncAnswer() {
    static const std::string answer = [] {
        WireJson pages = WireJson::array();
        QRandomGenerator random(7);
        for (int i = 0; i < kPages; ++i) {
            QByteArray picture(kPictureBytes, Qt::Uninitialized);
            random.fillRange(reinterpret_cast<quint32 *>(picture.data()), kPictureBytes / 4);
            KnowledgeItemModel page;
            page.id = QStringLiteral("page-%1").arg(i);
            page.title = QStringLiteral("Page %1").arg(i);
            page.content =
                QStringLiteral(R"({"version":1,"blocks":[{"type":"image","id":"p%1","data":"%2"}]})")
                    .arg(i)
                    .arg(QString::fromLatin1(picture.toBase64()));
            page.createdAt = QDateTime(QDate(2026, 3, 1), QTime(10, 0));
            page.updatedAt = page.createdAt;
            page.version = 1;
            pages.push_back(DataTransformer::knowledgeToJson(page));
        }
        return WireJson{{"data", {{"knowledge", std::move(pages)}}},
                        {"serverTime", "2026-03-01T10:00:00.000Z"},
                        {"conflicts", WireJson::array()}}
            .dump();
    }();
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
    const WireJson value = WireJson::parse(firstSyncAnswer());
    for (auto _ : state)
        benchmark::DoNotOptimize(WireJsonCodec::encode(value));
    state.SetBytesProcessed(state.iterations() * qint64(firstSyncAnswer().size()));
}

void BM_PlainDumpFirstSyncAnswer(benchmark::State &state) {
    const WireJson value = WireJson::parse(firstSyncAnswer());
    for (auto _ : state)
        benchmark::DoNotOptimize(value.dump());
    state.SetBytesProcessed(state.iterations() * qint64(firstSyncAnswer().size()));
}

} // namespace

BENCHMARK(BM_DecodeFirstSyncAnswer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_PlainParseFirstSyncAnswer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_EncodeFirstSyncAnswer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_PlainDumpFirstSyncAnswer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_MAIN();
