// The editor's block views and tools, offscreen:
// - a 50 × 10 simple table, wider than its block so it scrolls sideways: one typed character in
//   a cell, inserting a row and one sideways wheel step, each with the table repainted into an
//   image (the frame a user would see), as median, p99 and max;
// - twenty pictures of 1-5 MB: decoding on the workers (as the image view does), beside a bare
//   QImageReader of the same files, and the longest stretch the UI thread spends per picture;
// - filtering the "/" menu for one more character, and showing the formatting toolbar.

#include "features/knowledge_base/domain/document/image_block.h"
#include "features/knowledge_base/domain/document/table_block.h"
#include "features/knowledge_base/presentation/editor/blocks/image_block_view.h"
#include "features/knowledge_base/presentation/editor/blocks/image_data.h"
#include "features/knowledge_base/presentation/editor/blocks/simple_table_view.h"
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
                benchmark::DoNotOptimize(ImageData::decode(one, {1800, 960}));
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
        benchmark::DoNotOptimize(ImageData::decode(one, {1800, 960}));
}

// What the UI thread does for a picture: set the block (the header read), then take the decoded
// picture and paint it once.
void BM_ImageViewUiThreadPerPicture(benchmark::State &state) {
    UiScope scope;
    scope.resize(1000, 800);
    auto *view = new ImageBlockView(nullptr);
    scope.setContent(view);
    scope.setAttribute(Qt::WA_DontShowOnScreen);
    scope.show();
    QList<QString> data;
    for (const QByteArray &bytes : pictures())
        data << QString::fromLatin1(bytes.toBase64());
    QImage frame(QSize(1000, 800), QImage::Format_ARGB32_Premultiplied);
    double longestSet = 0;
    std::vector<double> paints;
    int i = 0;
    for (auto _ : state) {
        const QString &one = data[i++ % data.size()];
        QElapsedTimer timer;
        timer.start();
        view->setBlock(ImageBlock::create(QStringLiteral("x%1").arg(i), one));
        const double setMs = timer.nsecsElapsed() / 1e6;
        state.PauseTiming();
        while (view->look() == ImageBlockView::Look::decoding) {
            QThreadPool::globalInstance()->waitForDone(5);
            QCoreApplication::processEvents();
        }
        state.ResumeTiming();
        timer.restart();
        QPainter painter(&frame);
        view->render(&painter);
        longestSet = std::max(longestSet, setMs);
        paints.push_back(timer.nsecsElapsed() / 1e6);
    }
    state.counters["longest_set_ms"] = longestSet;
    // The first paint of the process loads fonts and glyph caches; it is reported apart.
    state.counters["first_paint_ms"] = paints.front();
    std::vector<double> rest(paints.begin() + 1, paints.end());
    std::sort(rest.begin(), rest.end());
    state.counters["paint_p50_ms"] = rest[rest.size() / 2];
    state.counters["paint_max_ms"] = rest.back();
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
BENCHMARK(BM_ImageViewUiThreadPerPicture)->Unit(benchmark::kMillisecond)->Iterations(40);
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
