// The preview of a page's stored content, per size of page: a typical 20 KB page and the large
// pages of 1 and 3 MB, beside a bare JSON parse of the same bytes. Bytes per second give the
// cost per MB.

#include "features/knowledge_base/domain/document/knowledge_content_utils.h"

#include <benchmark/benchmark.h>

#include <QJsonDocument>

namespace {

// Text blocks with some markdown, as the editor stores them, up to about `bytes` characters.
QString makeContent(qsizetype bytes) {
    QString content = QStringLiteral(R"({"version":1,"blocks":[)");
    for (int k = 0; content.size() < bytes; ++k) {
        if (k > 0) content += u',';
        content += QStringLiteral(R"({"type":"text","id":"b%1","text":"Step %1: **check** the `notes` and )"
                                  R"(write the _next_ one down before lunch"})")
                       .arg(k);
    }
    content += u"]}";
    return content;
}

void BM_ContentPreview(benchmark::State &state) {
    const QString content = makeContent(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(KnowledgeContentUtils::getContentPreview(content));
    state.SetBytesProcessed(state.iterations() * content.size());
}

void BM_BareJsonParse(benchmark::State &state) {
    const QString content = makeContent(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(content.toUtf8()));
    state.SetBytesProcessed(state.iterations() * content.size());
}

BENCHMARK(BM_ContentPreview)->Arg(20'000)->Arg(1'000'000)->Arg(3'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareJsonParse)->Arg(20'000)->Arg(1'000'000)->Arg(3'000'000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
