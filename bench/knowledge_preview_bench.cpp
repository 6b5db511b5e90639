// The preview of a page's stored content, per size of page: a typical 20 KB page and the large
// pages of 1 and 3 MB, beside a bare JSON parse of the same bytes. Bytes per second give the
// cost per MB. Then the preview read straight from the stored UTF-8 against the full reader, on a
// page with one photo and on a page of text, and what the lists take in that pass (the preview and
// the text for search). Then one paint of a page's card in the grid, whatever the size of its page.

#include "features/knowledge_base/domain/document/block_serializer.h"
#include "features/knowledge_base/domain/document/content_preview.h"
#include "features/knowledge_base/domain/document/image_block.h"
#include "features/knowledge_base/domain/document/knowledge_content_utils.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "shared/widgets/content_preview_card.h"
#include "shared/widgets/ui_scope.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonDocument>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <vector>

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

enum class StoredPage { photo, text };

// A page as the editor stores it: a heading, one photo of 8 MiB (random bytes, which a JPEG's
// resemble, so 11.2 MB of base64) and a line of text; or the 20 KB page of text above.
const std::string &storedPage(StoredPage kind) {
    static const std::string photoPage = [] {
        QByteArray photo(8 * 1024 * 1024, Qt::Uninitialized);
        QRandomGenerator random(53);
        random.fillRange(reinterpret_cast<quint32 *>(photo.data()), photo.size() / 4);
        const auto document = EditorDocument::create(
            {TextBlock::create(QStringLiteral("Holiday"), {.type = TextBlockType::heading1}),
             ImageBlock::create(newBlockId(), QString::fromLatin1(photo.toBase64())),
             TextBlock::create(QStringLiteral("The **view** from the top"))});
        return BlockSerializer::serializeUtf8(*document);
    }();
    static const std::string textPage = makeContent(20'000).toStdString();
    return kind == StoredPage::photo ? photoPage : textPage;
}

// The full reader on the text, as the pages' list holds content today.
void BM_StoredPreviewFullReaderOfText(benchmark::State &state, StoredPage kind) {
    const std::string &bytes = storedPage(kind);
    const QString content = QString::fromStdString(bytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(KnowledgeContentUtils::getContentPreview(content));
    state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}

// The full reader on the bytes the database hands out: the text is made first.
void BM_StoredPreviewFullReaderOfBytes(benchmark::State &state, StoredPage kind) {
    const std::string &bytes = storedPage(kind);
    for (auto _ : state) {
        benchmark::DoNotOptimize(KnowledgeContentUtils::getContentPreview(
            QString::fromUtf8(bytes.data(), qsizetype(bytes.size()))));
    }
    state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}

// The single pass over the same bytes.
void BM_StoredPreviewOfBytes(benchmark::State &state, StoredPage kind) {
    const std::string &bytes = storedPage(kind);
    for (auto _ : state)
        benchmark::DoNotOptimize(KnowledgeContentUtils::previewOfStoredContent(bytes));
    state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}

// What the lists take from the same bytes in that pass: the preview and the text for search.
void BM_StoredListedTextsOfBytes(benchmark::State &state, StoredPage kind) {
    const std::string &bytes = storedPage(kind);
    for (auto _ : state)
        benchmark::DoNotOptimize(KnowledgeContentUtils::listedTextsOfStoredContent(bytes));
    state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}

// The preview a page of about `bytes` characters of text gives: its text, blocks joined by spaces.
QString previewText(qsizetype bytes) {
    static const QString sentence =
        QStringLiteral("Step 12: check the notes and write the next one down before lunch. ");
    QString text;
    text.reserve(bytes + sentence.size());
    while (text.size() < bytes)
        text += sentence;
    return text;
}

// One paint of a desktop card (240 by 240 logical pixels) showing the preview of a page of the
// first argument's characters, at the interface scale of the second (per cent). The card is
// made once; each sample is a full paint, as a repaint of the grid paints it.
void BM_CardPaint(benchmark::State &state) {
    const double scale = state.range(1) / 100.0;
    UiScope scope;
    scope.setAttribute(Qt::WA_DontShowOnScreen);
    scope.setScale(scale);
    scope.resize(int(240 * scale), int(240 * scale));
    auto *card = new ContentPreviewCard({.title = QStringLiteral("Meeting notes"),
                                         .icon = AppIcons::kSchool,
                                         .preview = previewText(state.range(0))});
    scope.setContent(card);
    scope.show();
    QApplication::processEvents();
    QImage frame(card->size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> samples;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        QPainter painter(&frame);
        card->render(&painter);
        painter.end();
        samples.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(samples.begin(), samples.end());
    state.counters["p50_ms"] = samples[samples.size() / 2];
    state.counters["p99_ms"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
}

BENCHMARK(BM_ContentPreview)->Arg(20'000)->Arg(1'000'000)->Arg(3'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareJsonParse)->Arg(20'000)->Arg(1'000'000)->Arg(3'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StoredPreviewFullReaderOfText, photo, StoredPage::photo)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StoredPreviewFullReaderOfBytes, photo, StoredPage::photo)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StoredPreviewOfBytes, photo, StoredPage::photo)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StoredPreviewFullReaderOfText, text_20kb, StoredPage::text)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StoredPreviewFullReaderOfBytes, text_20kb, StoredPage::text)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StoredPreviewOfBytes, text_20kb, StoredPage::text)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StoredListedTextsOfBytes, photo, StoredPage::photo)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StoredListedTextsOfBytes, text_20kb, StoredPage::text)->Unit(benchmark::kMicrosecond);
// A page of 200 characters is the baseline: its preview fits the card's three lines.
BENCHMARK(BM_CardPaint)
    ->ArgsProduct({{200, 20'000, 1'000'000, 30'000'000}, {100, 125}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
