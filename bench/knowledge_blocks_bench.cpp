// The editor's block views and tools, offscreen:
// - a 50 × 10 simple table, wider than its block so it scrolls sideways: one typed character in
//   a cell, inserting a row and one sideways wheel step, each with the table repainted into an
//   image (the frame a user would see), as median, p99 and max;
// - twenty pictures of 1-5 MB: decoding on the workers (as the image view does), beside a bare
//   QImageReader of the same files; the page of them in the editor, opened and scrolled, each
//   stretch of the UI thread to its frame;
// - filtering the "/" menu for one more character, and showing the formatting toolbar.

#include "core/clock/manual_clock.h"
#include "features/knowledge_base/domain/document/image_block.h"
#include "features/knowledge_base/domain/document/table_block.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/presentation/editor/block_row_view_factory.h"
#include "features/knowledge_base/presentation/editor/blocks/editor_block_row_views.h"
#include "features/knowledge_base/presentation/editor/blocks/image_block_view.h"
#include "features/knowledge_base/presentation/editor/blocks/image_data.h"
#include "features/knowledge_base/presentation/editor/blocks/image_picture_cache.h"
#include "features/knowledge_base/presentation/editor/blocks/simple_table_view.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"
#include "features/knowledge_base/presentation/editor/tools/formatting_toolbar.h"
#include "features/knowledge_base/presentation/editor/tools/slash_command_menu.h"
#include "features/knowledge_base/presentation/editor/tools/slash_menu_state.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "shared/widgets/ui_scope.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QThreadPool>
#include <QWheelEvent>

#include <algorithm>
#include <ctime>
#include <random>
#include <vector>

namespace {

std::shared_ptr<const TableBlock> bigTable() {
    TableCells cells;
    for (int r = 0; r < 50; ++r) {
        QStringList row;
        for (int c = 0; c < 10; ++c)
            row << QStringLiteral("Cell %1 / %2 with words").arg(r).arg(c);
        cells << row;
    }
    return TableBlock::create(cells, QList<double>(10, 160.0), QStringLiteral("t"));
}

struct TableRig {
    TableRig(double scale) {
        scope.setScale(scale);
        scope.resize(1280, 900);
        table = new SimpleTableView(bigTable());
        scope.setContent(table);
        scope.setAttribute(Qt::WA_DontShowOnScreen);
        scope.show();
        QObject::connect(table, &SimpleTableView::changed, table,
                         [this](std::shared_ptr<const TableBlock> t, bool) { table->setBlock(t); });
        QApplication::processEvents();
        table->focusCell({25, 5});
        // A frame is what a window shows of the table: the part around the edited cell.
        frame = QImage(QSize(1280, 800), QImage::Format_ARGB32_Premultiplied);
        visible = QRect(QPoint(0, std::max(0, int(table->cellRect({25, 5}).top()) - 400)), frame.size());
    }
    void render() {
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        table->render(&painter, QPoint(), QRegion(visible));
    }
    UiScope scope;
    QRect visible;
    SimpleTableView *table = nullptr;
    QImage frame;
};

void report(benchmark::State &state, std::vector<double> &samples) {
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    state.counters["p50_ms"] = samples[samples.size() / 2];
    state.counters["p99_ms"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    state.counters["max_ms"] = samples.back();
}

void BM_TableTypeInCell(benchmark::State &state) {
    TableRig rig(state.range(0) / 100.0);
    QPlainTextEdit *editor = rig.table->cellEditor();
    std::vector<double> samples;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(editor, &key);
        rig.render();
        samples.push_back(timer.nsecsElapsed() / 1e6);
    }
    report(state, samples);
}

void BM_TableInsertRow(benchmark::State &state) {
    TableRig rig(state.range(0) / 100.0);
    std::vector<double> samples;
    for (auto _ : state) {
        state.PauseTiming();
        rig.table->setBlock(bigTable());
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        // The menu's "Insert row below" on row 25, then the frame.
        rig.table->runLineAction(SimpleTableView::Axis::row, 25,
                                 SimpleTableView::MenuEntry::Action::insertAfter);
        rig.render();
        samples.push_back(timer.nsecsElapsed() / 1e6);
    }
    report(state, samples);
}

void BM_TableScrollSideways(benchmark::State &state) {
    TableRig rig(state.range(0) / 100.0);
    std::vector<double> samples;
    double direction = -120;
    for (auto _ : state) {
        // Back and forth over the whole width, one Shift+wheel notch at a time.
        if (rig.table->scrollX() >= rig.table->maxScrollX()) direction = 120;
        if (rig.table->scrollX() <= 0) direction = -120;
        QElapsedTimer timer;
        timer.start();
        const QPointF at = rig.table->cellRect({25, 5}).center();
        QWheelEvent wheel(at, rig.table->mapToGlobal(at), QPoint(), QPoint(0, int(direction)), Qt::NoButton,
                          Qt::ShiftModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(rig.table, &wheel);
        rig.render();
        samples.push_back(timer.nsecsElapsed() / 1e6);
    }
    report(state, samples);
}

const QList<QByteArray> &pictures() {
    static const QList<QByteArray> made = [] {
        QList<QByteArray> list;
        std::mt19937 random(1214);
        for (int i = 0; i < 20; ++i) {
            // Noise compresses badly, so a 1-5 MB file needs a few megapixels.
            const int side = 900 + 60 * i;
            QImage image(side, side * 2 / 3, QImage::Format_RGB32);
            for (int y = 0; y < image.height(); ++y) {
                auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    line[x] = qRgb(x ^ y, (x * y) >> 4, int(random() & 0xFF));
            }
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, i % 2 ? "PNG" : "JPG", 97);
            list << bytes;
        }
        return list;
    }();
    return made;
}

void BM_DecodePicturesOnWorkers(benchmark::State &state) {
    QList<QString> data;
    qint64 total = 0;
    for (const QByteArray &bytes : pictures()) {
        data << QString::fromLatin1(bytes.toBase64());
        total += bytes.size();
    }
    for (auto _ : state) {
        std::atomic<int> done = 0;
        for (const QString &one : data) {
            QThreadPool::globalInstance()->start([&done, one] {
                // As the view decodes: straight to a 900 px column's box.
                benchmark::DoNotOptimize(ImageData::decodeInto(one, {900, 480, 1}));
                ++done;
            });
        }
        QThreadPool::globalInstance()->waitForDone();
        benchmark::DoNotOptimize(done.load());
    }
    state.counters["MB"] = double(total) / 1e6;
}

void BM_BareImageReader(benchmark::State &state) {
    for (auto _ : state) {
        for (const QByteArray &bytes : pictures()) {
            QByteArray copy = bytes;
            QBuffer buffer(&copy);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer);
            benchmark::DoNotOptimize(reader.read());
        }
    }
}

void BM_DecodeOneOnItsOwn(benchmark::State &state) {
    const QString one = QString::fromLatin1(pictures().last().toBase64());
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageData::decodeInto(one, {900, 480, 1}));
}

// Milliseconds of CPU the calling thread has used: beside the wall time, it tells work on the UI
// thread from waiting for a CPU on a loaded machine.
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The page of twenty pictures with a paragraph between each two, in the real editor, offscreen.
struct PicturePageRig {
    explicit PicturePageRig(double scale) {
        ImagePictureCache::shared().clear();
        BlockList blocks;
        int i = 0;
        for (const QByteArray &bytes : pictures()) {
            blocks << TextBlock::create(QStringLiteral("Paragraph before picture %1").arg(i),
                                        {.id = QStringLiteral("t%1").arg(i)});
            blocks << ImageBlock::create(QStringLiteral("p%1").arg(i), QString::fromLatin1(bytes.toBase64()));
            ++i;
        }
        document = EditorDocument::create(std::move(blocks));
        scope.setScale(scale);
        scope.resize(1100, 800);
        scope.setAttribute(Qt::WA_DontShowOnScreen);
        view = new KnowledgeBlockEditorView(clock);
        auto factory = BlockRowViewFactory::standard();
        EditorBlockRowViews::registerInto(factory, nullptr);
        view->setBlockRowViews(std::move(factory));
        scope.setContent(view);
        scope.show();
        for (int k = 0; k < 5; ++k)
            QApplication::processEvents();
        frame = QImage(view->size() * view->devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
        frame.setDevicePixelRatio(view->devicePixelRatio());
    }
    // One turn of the event loop (worker results arrive here) and the frame it leads to.
    void frameAfterEvents(std::vector<double> &wall, std::vector<double> &cpu) {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = threadCpuMs();
        QApplication::processEvents();
        QPainter painter(&frame);
        view->render(&painter);
        painter.end();
        wall.push_back(timer.nsecsElapsed() / 1e6);
        cpu.push_back(threadCpuMs() - cpuStart);
    }
    bool visiblePicturesDecoded() const {
        const auto shown = view->findChildren<ImageBlockView *>();
        return std::ranges::all_of(shown, [](ImageBlockView *one) {
            return !one->isVisibleTo(one->window()) || one->look() != ImageBlockView::Look::decoding;
        });
    }

    ManualClock clock;
    UiScope scope;
    DocumentPtr document;
    KnowledgeBlockEditorView *view = nullptr;
    QImage frame;
};

void reportFrames(benchmark::State &state, const char *name, std::vector<double> samples) {
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    state.counters[std::string(name) + "_p50_ms"] = samples[samples.size() / 2];
    state.counters[std::string(name) + "_p99_ms"] =
        samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    state.counters[std::string(name) + "_max_ms"] = samples.back();
}

// Opening the page: the open itself with its first frame, then every frame until the pictures
// in view have arrived from the workers. Each sample is one stretch of the UI thread.
void BM_PicturePageOpen(benchmark::State &state) {
    std::vector<double> opens, openCpu, frames, frameCpu, toPictures;
    for (auto _ : state) {
        PicturePageRig rig(state.range(0) / 100.0);
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = threadCpuMs();
        rig.view->open(rig.document, QStringLiteral("Pictures"));
        QPainter painter(&rig.frame);
        rig.view->render(&painter);
        painter.end();
        opens.push_back(timer.nsecsElapsed() / 1e6);
        openCpu.push_back(threadCpuMs() - cpuStart);
        QElapsedTimer shown;
        shown.start();
        while (!rig.visiblePicturesDecoded() && shown.elapsed() < 10000) {
            ImageBlockView::pictureWorkers().waitForDone(2);
            rig.frameAfterEvents(frames, frameCpu);
        }
        toPictures.push_back(shown.nsecsElapsed() / 1e6);
        ImageBlockView::pictureWorkers().waitForDone();
    }
    reportFrames(state, "open", opens);
    reportFrames(state, "open_cpu", openCpu);
    reportFrames(state, "frame", frames);
    reportFrames(state, "frame_cpu", frameCpu);
    reportFrames(state, "to_pictures", toPictures);
}

// Scrolling the page by wheel steps of 120 px down to its end and back up, each step to its
// frame; pictures coming into view are decoded meanwhile, and those made before come from the
// cache. The first pass down meets every picture for the first time.
void BM_PicturePageScrollStep(benchmark::State &state) {
    PicturePageRig rig(state.range(0) / 100.0);
    rig.view->open(rig.document, QStringLiteral("Pictures"));
    std::vector<double> first, frames, cpu, stall;
    int steps = 0;
    rig.frameAfterEvents(stall, stall);
    bool firstPass = true;
    for (auto _ : state) {
        double offset = 0;
        for (int direction : {1, -1}) {
            for (int step = 0; step < 400; ++step) {
                const double before = rig.view->scrollOffset();
                QElapsedTimer timer;
                timer.start();
                const double cpuStart = threadCpuMs();
                offset = std::max(0.0, offset + direction * 120.0);
                rig.view->scrollTo(offset);
                QApplication::processEvents();
                QPainter painter(&rig.frame);
                rig.view->render(&painter);
                painter.end();
                const double wall = timer.nsecsElapsed() / 1e6;
                (firstPass && direction > 0 ? first : frames).push_back(wall);
                cpu.push_back(threadCpuMs() - cpuStart);
                ++steps;
                if (rig.view->scrollOffset() == before) break;
                offset = rig.view->scrollOffset();
            }
        }
        firstPass = false;
    }
    ImageBlockView::pictureWorkers().waitForDone();
    reportFrames(state, "first_down", first);
    reportFrames(state, "step", frames);
    reportFrames(state, "cpu", cpu);
    state.counters["steps"] = steps;
}

void BM_SlashFilterOneMoreCharacter(benchmark::State &state) {
    UiScope scope;
    scope.resize(1000, 800);
    auto *page = new QWidget;
    scope.setContent(page);
    scope.setAttribute(Qt::WA_DontShowOnScreen);
    scope.show();
    auto *menu = new SlashCommandMenu;
    OverlayHost::of(page)->insert(menu);
    SlashMenuState slash;
    QImage frame(QSize(400, 420), QImage::Format_ARGB32_Premultiplied);
    const QStringList texts{QStringLiteral("/"), QStringLiteral("/t"), QStringLiteral("/ta"),
                            QStringLiteral("/tab")};
    int i = 0;
    for (auto _ : state) {
        slash.textChanged(texts[i++ % texts.size()]);
        menu->setCommands(slash.commands(), slash.hasQuery(), false);
        menu->setAnchor(QPointF(40, 40));
        QPainter painter(&frame);
        menu->render(&painter);
    }
}

void BM_ShowToolbar(benchmark::State &state) {
    UiScope scope;
    scope.resize(1000, 800);
    auto *page = new QWidget;
    scope.setContent(page);
    scope.setAttribute(Qt::WA_DontShowOnScreen);
    scope.show();
    QImage frame(QSize(300, 120), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        auto *toolbar = new FormattingToolbar;
        OverlayHost::of(page)->insert(toolbar);
        toolbar->setMarks({TextMarkType::bold}, false);
        toolbar->setAnchor(QPointF(60, 100));
        QPainter painter(&frame);
        toolbar->render(&painter);
        painter.end();
        OverlayHost::of(page)->remove(toolbar);
    }
}

void scales(benchmark::internal::Benchmark *b) {
    b->Arg(100)->Arg(125);
}

} // namespace

BENCHMARK(BM_TableTypeInCell)->Apply(scales)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableInsertRow)->Apply(scales)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableScrollSideways)->Apply(scales)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePicturesOnWorkers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareImageReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeOneOnItsOwn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PicturePageOpen)->Apply(scales)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PicturePageScrollStep)->Apply(scales)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SlashFilterOneMoreCharacter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowToolbar)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QThreadPool::globalInstance()->waitForDone();
    return 0;
}
