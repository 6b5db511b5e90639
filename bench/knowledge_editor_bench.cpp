// The block editor on the 10,000-block page: a key to its painted frame, opening, scrolling and
// the autosave's writing out, against a bare QTextLayout relayout and a bare deserialize. Then the
// pages that grew large: 30 MB of text blocks opened, and a page that holds one picture over the
// size a page keeps as a picture, read. Frames report their p50, p99 and worst in wall time and in
// the UI thread's CPU time (`cpu_…`).
#include "core/clock/manual_clock.h"
#include "features/knowledge_base/domain/document/block_serializer.h"
#include "features/knowledge_base/domain/document/block_tree.h"
#include "features/knowledge_base/domain/document/image_block.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"
#include "shared/widgets/ui_scope.h"
#include "support/block_document_sample.h"
#include "support/first_paint_report.h"
#include "support/step_times.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>
#include <QWheelEvent>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

namespace {

const DocumentPtr &sample() {
    static const DocumentPtr document = bench_support::sampleDocument();
    return document;
}

// The first text block at or after the middle of the page.
QString middleTextBlock(const DocumentPtr &document) {
    const auto &blocks = document->blocks();
    for (int i = int(blocks.size()) / 2; i < blocks.size(); ++i)
        if (blocks[i]->kind() == BlockKind::text) return blocks[i]->id();
    return {};
}

// An editor in a scope at `scale`, shown offscreen and painted once. On screen, the window has a
// backing store and paints as a shown window does: what the widgets asked for, nothing more.
struct Rig {
    explicit Rig(double scale, bool onScreen = false) {
        scope.setScale(scale);
        scope.resize(1100, 800);
        if (!onScreen) scope.setAttribute(Qt::WA_DontShowOnScreen);
        view = new KnowledgeBlockEditorView(clock);
        scope.setContent(view);
        scope.show();
        view->open(sample(), QStringLiteral("Benchmark"));
        QApplication::processEvents();
        if (onScreen) {
            QElapsedTimer waited;
            waited.start();
            while (!(scope.windowHandle() && scope.windowHandle()->isExposed()) && waited.elapsed() < 2000)
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            QApplication::processEvents();
        }
        frame = QImage(view->size() * view->devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
        paint();
    }
    void paint() {
        QPainter painter(&frame);
        view->render(&painter);
        view->takeDirtyRegion();
    }
    // What a real frame repaints after an event: the region the view asked for.
    void paintDirty() {
        const QRegion region = view->takeDirtyRegion();
        if (region.isEmpty()) return;
        QPainter painter(&frame);
        view->render(&painter, region.boundingRect().topLeft(), region);
        dirtyShare += double(region.boundingRect().height()) / view->height();
        ++frames;
    }
    // The window's next frame: the repaint requests of its widgets painted into its backing store.
    void windowFrame() { QCoreApplication::sendPostedEvents(&scope, QEvent::UpdateRequest); }
    void wheel(int angle) {
        const QPointF at(view->width() - 40, view->height() / 2.0);
        QWheelEvent event(at, view->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &event);
    }
    void key(int key, const QString &text = {}, Qt::KeyboardModifiers modifiers = {}) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(view, &press);
    }

    ManualClock clock;
    UiScope scope;
    KnowledgeBlockEditorView *view = nullptr;
    QImage frame;
    // How much of the view's height the repaints covered, on average.
    double dirtyShare = 0;
    int frames = 0;
};

// A character typed into block 5,000 until its frame is painted.
void BM_TypeCharacter(benchmark::State &state) {
    Rig rig(state.range(0) / 100.0);
    const QString id = middleTextBlock(sample());
    rig.view->state().activateBlock(id, 0);
    rig.paint();
    bench_support::StepTimes samples;
    bench_support::StepTimer timer;
    for (auto _ : state) {
        timer.restart();
        rig.key(Qt::Key_A, QStringLiteral("a"));
        rig.paintDirty();
        samples.add(timer.elapsed());
    }
    samples.report(state, "p50_ms");
    state.counters["dirty_share"] = rig.frames ? rig.dirtyShare / rig.frames : 0;
}

// A page whose one paragraph grew to a megabyte: a character typed at its start or at its end
// (range 1: 0 start, 1 end) until its frame is painted, and the UI thread's work that the key left
// queued (`queued_cpu_max_ms`).
const DocumentPtr &longParagraphPage() {
    static const DocumentPtr document = [] {
        std::mt19937 random(11);
        BlockList blocks;
        for (int i = 0; i < 3; ++i)
            blocks.append(TextBlock::create(bench_support::words(random, 40), {}));
        QString text;
        while (text.size() < 1'000'000)
            text += bench_support::words(random, 200) + u' ';
        blocks.append(TextBlock::create(text, {}));
        for (int i = 0; i < 3; ++i)
            blocks.append(TextBlock::create(bench_support::words(random, 40), {}));
        return EditorDocument::create(std::move(blocks));
    }();
    return document;
}

void BM_TypeInLongParagraph(benchmark::State &state) {
    ManualClock clock;
    UiScope scope;
    scope.setScale(state.range(0) / 100.0);
    scope.resize(1100, 800);
    scope.setAttribute(Qt::WA_DontShowOnScreen);
    auto *view = new KnowledgeBlockEditorView(clock);
    scope.setContent(view);
    scope.show();
    view->open(longParagraphPage(), QStringLiteral("One long paragraph"));
    QApplication::processEvents();
    const auto &paragraph = longParagraphPage()->blocks().at(3);
    const bool atEnd = state.range(1) == 1;
    view->state().activateBlock(paragraph->id(), atEnd ? int(paragraph->as<TextBlock>()->text().size()) : 0);
    QImage frame(view->size() * view->devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    {
        QPainter painter(&frame);
        view->render(&painter);
        view->takeDirtyRegion();
    }
    bench_support::StepTimes samples;
    bench_support::StepTimer timer;
    double queuedMax = 0;
    double dirtyShare = 0;
    for (auto _ : state) {
        timer.restart();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(view, &press);
        if (const QRegion region = view->takeDirtyRegion(); !region.isEmpty()) {
            QPainter painter(&frame);
            view->render(&painter, region.boundingRect().topLeft(), region);
            dirtyShare += double(region.boundingRect().height()) / view->height();
        }
        samples.add(timer.elapsed());
        timer.restart();
        QApplication::processEvents();
        queuedMax = std::max(queuedMax, timer.elapsed().cpuMs);
    }
    samples.report(state, "p50_ms");
    state.counters["queued_cpu_max_ms"] = queuedMax;
    state.counters["dirty_share"] = dirtyShare / double(state.iterations());
}

// Enter then Backspace at the start (split and merge), each to its frame.
void BM_EnterAndMerge(benchmark::State &state) {
    Rig rig(state.range(0) / 100.0);
    const QString id = middleTextBlock(sample());
    rig.view->state().activateBlock(id, 3);
    bench_support::StepTimes samples;
    bench_support::StepTimer timer;
    for (auto _ : state) {
        timer.restart();
        rig.key(Qt::Key_Return, QStringLiteral("\r"));
        rig.paintDirty();
        samples.add(timer.elapsed());
        timer.restart();
        rig.key(Qt::Key_Backspace);
        rig.paintDirty();
        samples.add(timer.elapsed());
    }
    samples.report(state, "p50_ms");
    state.counters["dirty_share"] = rig.frames ? rig.dirtyShare / rig.frames : 0;
}

void BM_Undo(benchmark::State &state) {
    Rig rig(state.range(0) / 100.0);
    rig.view->state().activateBlock(middleTextBlock(sample()), 0);
    bench_support::StepTimes samples;
    bench_support::StepTimer timer;
    for (auto _ : state) {
        state.PauseTiming();
        rig.key(Qt::Key_Return, QStringLiteral("\r"));
        state.ResumeTiming();
        timer.restart();
        rig.key(Qt::Key_Z, {}, Qt::ControlModifier);
        rig.paintDirty();
        samples.add(timer.elapsed());
    }
    samples.report(state, "p50_ms");
    state.counters["dirty_share"] = rig.frames ? rig.dirtyShare / rig.frames : 0;
}

// One step of the caret's blink to its frame: only the caret's box is painted again.
void BM_CaretBlinkFrame(benchmark::State &state) {
    Rig rig(state.range(0) / 100.0);
    // The caret blinks only in the focused editor of the active window.
    QApplication::setActiveWindow(&rig.scope);
    rig.view->setFocus();
    rig.view->state().activateBlock(middleTextBlock(sample()), 0);
    if (!rig.view->hasFocus()) {
        state.SkipWithError("the editor has no focus");
        return;
    }
    rig.paint();
    bench_support::StepTimes samples;
    bench_support::StepTimer timer;
    for (auto _ : state) {
        state.PauseTiming();
        QRegion region;
        QElapsedTimer waited;
        waited.start();
        // The blink's next frame, as the animation clock delivers it.
        while (region.isEmpty() && waited.elapsed() < 1000) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            region = rig.view->takeDirtyRegion();
        }
        state.ResumeTiming();
        // No blink frame came (the window lost focus): nothing to measure.
        if (region.isEmpty()) continue;
        timer.restart();
        QPainter painter(&rig.frame);
        rig.view->render(&painter, region.boundingRect().topLeft(), region);
        samples.add(timer.elapsed());
        rig.dirtyShare += double(region.boundingRect().height()) / rig.view->height();
        ++rig.frames;
    }
    samples.report(state, "p50_ms");
    state.counters["dirty_share"] = rig.frames ? rig.dirtyShare / rig.frames : 0;
}

// The baseline: laying out that one paragraph again with a bare QTextLayout.
void BM_BareParagraphRelayout(benchmark::State &state) {
    const auto path = BlockTree::pathOf(*sample(), middleTextBlock(sample()));
    const auto *block = BlockTree::blockAt(*sample(), *path)->as<TextBlock>();
    QFont font;
    font.setPixelSize(int(14 * state.range(0) / 100.0));
    for (auto _ : state) {
        QTextLayout layout(block->text() + u'a', font);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
            line.setLineWidth(700);
        layout.endLayout();
        benchmark::DoNotOptimize(layout.lineCount());
    }
}

// Reading the stored page and showing its first frame with blocks. The read runs on a worker;
// `ui_stall_max_ms` is the longest the UI thread was busy at a stretch meanwhile.
void BM_OpenToFirstFrame(benchmark::State &state) {
    const QString text = BlockSerializer::serialize(*sample());
    std::vector<double> stalls;
    for (auto _ : state) {
        double worstStall = 0;
        ManualClock clock;
        UiScope scope;
        scope.resize(1100, 800);
        scope.setAttribute(Qt::WA_DontShowOnScreen);
        auto *view = new KnowledgeBlockEditorView(clock);
        scope.setContent(view);
        scope.show();
        // The window's own first layout and style pass are not the editor's.
        state.PauseTiming();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        state.ResumeTiming();
        QElapsedTimer stall;
        stall.start();
        view->open(text, QStringLiteral("Benchmark"));
        worstStall = std::max(worstStall, stall.nsecsElapsed() / 1e6);
        while (view->state().isLoading()) {
            stall.restart();
            QApplication::processEvents(QEventLoop::AllEvents, 1);
            worstStall = std::max(worstStall, stall.nsecsElapsed() / 1e6);
        }
        QImage frame(view->size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&frame);
        stall.restart();
        view->render(&painter);
        worstStall = std::max(worstStall, stall.nsecsElapsed() / 1e6);
        stalls.push_back(worstStall);
    }
    // The first opening also loads fonts (emoji fallback) for the process; later ones do not.
    state.counters["first_open_stall_ms"] = stalls.front();
    std::sort(stalls.begin(), stalls.end());
    state.counters["open_stall_p50_ms"] = stalls[stalls.size() / 2];
}

void BM_BareDeserialize(benchmark::State &state) {
    const QString text = BlockSerializer::serialize(*sample());
    for (auto _ : state)
        benchmark::DoNotOptimize(BlockSerializer::deserialize(text));
}

// One step of two wheel notches (120 px at scale 1) down the page, from the event to the window's
// painted frame: the pixels already painted move, the strip coming into view is painted.
// `dirty_share` is the painted area over the view's area. The second argument 1 repaints the
// whole view on each step, as steps were painted before, for comparison under the same load; 2
// puts a floating bar over the view's foot, as the window's bottom bar lies over pages.
void BM_ScrollStep(benchmark::State &state) {
    Rig rig(state.range(0) / 100.0, true);
    const bool whole = state.range(1) == 1;
    if (state.range(1) == 2) {
        auto *bar = new QWidget(&rig.scope);
        bar->setGeometry(360, 800 - 40 - 56, 380, 56);
        bar->show();
        bar->raise();
        QApplication::processEvents();
    }
    // The frames' painted area, as the view received its paint events.
    struct Painted final : QObject {
        double area = 0;
        bool eventFilter(QObject *, QEvent *event) override {
            if (event->type() == QEvent::Paint)
                for (const QRect &rect : static_cast<QPaintEvent *>(event)->region())
                    area += double(rect.width()) * rect.height();
            return false;
        }
    } painted;
    rig.view->installEventFilter(&painted);
    bench_support::StepTimes samples;
    bench_support::StepTimer timer;
    int steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Back to the top before the end: every step is a step within the page.
        if (rig.view->scrollOffset() > 1'000'000) {
            rig.view->scrollTo(0);
            rig.windowFrame();
        }
        state.ResumeTiming();
        timer.restart();
        rig.wheel(-240);
        if (whole) rig.view->update();
        rig.windowFrame();
        samples.add(timer.elapsed());
        ++steps;
    }
    samples.report(state, "p50_ms");
    state.counters["dirty_share"] =
        steps ? painted.area / steps / (double(rig.view->width()) * rig.view->height()) : 0;
}

void BM_JumpToEnd(benchmark::State &state) {
    Rig rig(state.range(0) / 100.0, true);
    bench_support::StepTimes samples;
    bench_support::StepTimer timer;
    for (auto _ : state) {
        state.PauseTiming();
        rig.view->scrollTo(0);
        rig.windowFrame();
        state.ResumeTiming();
        timer.restart();
        rig.view->scrollTo(1e12);
        rig.windowFrame();
        samples.add(timer.elapsed());
    }
    samples.report(state, "p50_ms");
    state.counters["rss_kib"] = double(bench_support::residentKiB());
}

// What the autosave writes out on its worker; the UI thread only hands over the document.
void BM_AutosaveSerialize(benchmark::State &state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(BlockSerializer::serialize(*sample()));
}

// A page of 30 MB of text blocks: paragraphs of a line to a few hundred words, as a page that
// grew over years of notes.
const QString &largePageText() {
    static const QString text = [] {
        std::mt19937 random(20260302);
        BlockList blocks;
        qsizetype size = 0;
        while (size < 30'000'000) {
            auto block = TextBlock::create(bench_support::words(random, 5 + int(random() % 300)), {});
            size += block->text().size() + 60;
            blocks.append(std::move(block));
        }
        return BlockSerializer::serialize(*EditorDocument::create(std::move(blocks)));
    }();
    return text;
}

// The UI thread's own CPU time, in milliseconds: on a loaded machine a stretch of wall time also
// holds the time other processes had the core.
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The stretches the UI thread was busy, in wall time and in its own CPU time.
struct StallProbe {
    double wallMs = 0;
    std::vector<double> cpuMs;
    template <typename Step>
    void run(Step step) {
        QElapsedTimer wall;
        wall.start();
        const double cpu = threadCpuMs();
        step();
        wallMs = std::max(wallMs, wall.nsecsElapsed() / 1e6);
        cpuMs.push_back(threadCpuMs() - cpu);
    }
    double cpuAt(double share) {
        std::sort(cpuMs.begin(), cpuMs.end());
        return cpuMs.empty() ? 0 : cpuMs[std::min(cpuMs.size() - 1, size_t(share * double(cpuMs.size())))];
    }
    double over(double ms) const {
        return double(std::count_if(cpuMs.begin(), cpuMs.end(), [ms](double d) { return d > ms; }));
    }
};

// The longest single event the UI thread delivered since it was last reset: one turn of the event
// loop, where a probe around `processEvents` may hold several.
struct LongestTurn {
    static inline int depth = 0;
    static inline double wallMs = 0;
    static inline double cpuMs = 0;
    static void reset() { wallMs = cpuMs = 0; }
};

class TurnTimingApplication final : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override {
        if (LongestTurn::depth > 0) return QApplication::notify(receiver, event);
        QElapsedTimer wall;
        wall.start();
        const double cpu = threadCpuMs();
        ++LongestTurn::depth;
        const bool handled = QApplication::notify(receiver, event);
        --LongestTurn::depth;
        LongestTurn::wallMs = std::max(LongestTurn::wallMs, wall.nsecsElapsed() / 1e6);
        LongestTurn::cpuMs = std::max(LongestTurn::cpuMs, threadCpuMs() - cpu);
        return handled;
    }
};

// Opening the 30 MB page until everything the editor does for it in the background is done:
// the read, the first frame and the measuring of every row. The stalls are the stretches the UI
// thread was busy (probed every millisecond) while the page was read, for its first frame and
// while its rows were measured, in wall time and in the thread's own CPU time; `first_frame_ms`
// is the time to the first frame with blocks, `rss_growth_x` how many times the page's size
// the process grew.
void BM_OpenLargePage(benchmark::State &state) {
    const QString &text = largePageText();
    const double pageBytes = double(text.toUtf8().size());
    for (auto _ : state) {
        const long before = bench_support::residentKiB();
        ManualClock clock;
        UiScope scope;
        scope.setScale(state.range(0) / 100.0);
        scope.resize(1100, 800);
        scope.setAttribute(Qt::WA_DontShowOnScreen);
        auto *view = new KnowledgeBlockEditorView(clock);
        scope.setContent(view);
        scope.show();
        // The fonts of its words (an emoji's fallback among them) are loaded once per process,
        // whatever page is opened first; that is not this page's cost.
        std::mt19937 random(1);
        view->open(EditorDocument::create({TextBlock::create(bench_support::words(random, 200))}),
                   QStringLiteral("Warm"));
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        {
            QImage warm(view->size(), QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&warm);
            view->render(&painter);
        }
        QElapsedTimer total;
        total.start();
        StallProbe reading, firstFrame, measuring;
        reading.run([&] { view->open(text, QStringLiteral("Years of notes")); });
        LongestTurn::reset();
        while (view->state().isLoading())
            reading.run([] { QApplication::processEvents(QEventLoop::AllEvents, 1); });
        state.counters["reading_turn_max_cpu_ms"] = LongestTurn::cpuMs;
        state.counters["reading_turn_max_ms"] = LongestTurn::wallMs;
        // The turns the read leaves queued: the rows near the screen.
        LongestTurn::reset();
        for (int i = 0; i < 3; ++i)
            reading.run([] { QApplication::processEvents(QEventLoop::AllEvents, 1); });
        state.counters["near_rows_turn_max_cpu_ms"] = LongestTurn::cpuMs;
        state.counters["near_rows_turn_max_ms"] = LongestTurn::wallMs;
        QImage frame(view->size(), QImage::Format_ARGB32_Premultiplied);
        firstFrame.run([&] {
            QPainter painter(&frame);
            view->render(&painter);
        });
        state.counters["first_frame_ms"] = total.nsecsElapsed() / 1e6;
        BlockDocumentLayout &layout = view->documentLayout();
        LongestTurn::reset();
        while (layout.measuredCount() < layout.rowCount() && total.elapsed() < 600'000)
            measuring.run([] { QApplication::processEvents(QEventLoop::AllEvents, 1); });
        state.counters["measuring_turn_max_cpu_ms"] = LongestTurn::cpuMs;
        state.counters["measuring_turn_max_ms"] = LongestTurn::wallMs;
        state.counters["all_rows_measured_ms"] = total.nsecsElapsed() / 1e6;
        state.counters["rows"] = layout.rowCount();
        state.counters["reading_stall_max_ms"] = reading.wallMs;
        state.counters["reading_stall_max_cpu_ms"] = reading.cpuAt(1);
        state.counters["first_frame_stall_ms"] = firstFrame.wallMs;
        state.counters["first_frame_stall_cpu_ms"] = firstFrame.cpuAt(1);
        state.counters["measuring_stall_max_ms"] = measuring.wallMs;
        state.counters["measuring_stall_cpu_p50_ms"] = measuring.cpuAt(0.5);
        state.counters["measuring_stall_cpu_p99_ms"] = measuring.cpuAt(0.99);
        state.counters["measuring_stall_cpu_max_ms"] = measuring.cpuAt(1);
        state.counters["measuring_stalls_over_8ms"] = measuring.over(8);
        state.counters["measuring_stalls"] = double(measuring.cpuMs.size());
        const double grown = double(bench_support::residentKiB() - before) * 1024;
        state.counters["rss_growth_mb"] = grown / 1e6;
        state.counters["rss_growth_x"] = grown / pageBytes;
    }
    state.counters["page_mb"] = pageBytes / 1e6;
}

// A page of 22 MB holding one picture whose text is over what a page keeps as a picture (it is
// kept as it is), read as the editor reads a page, beside a bare JSON parse of the same text.
const QString &largePicturePageText() {
    static const QString text = [] {
        std::mt19937 random(7);
        BlockList blocks;
        for (int i = 0; i < 2'000; ++i)
            blocks.append(TextBlock::create(bench_support::words(random, 40), {}));
        QString data;
        data.reserve(17 * 1024 * 1024);
        static const QString chunk = QStringLiteral("iVBORw0KGgoAAAANSUhEUgAA");
        while (data.size() < 16 * 1024 * 1024 + 512 * 1024)
            data += chunk;
        blocks.insert(1'000, ImageBlock::create(std::nullopt, data));
        return BlockSerializer::serialize(*EditorDocument::create(std::move(blocks)));
    }();
    return text;
}

void BM_ReadLargePicturePage(benchmark::State &state) {
    const QString &text = largePicturePageText();
    for (auto _ : state)
        benchmark::DoNotOptimize(BlockSerializer::deserialize(text));
    state.counters["page_mb"] = text.size() / 1e6;
}

void BM_BareParseLargePicturePage(benchmark::State &state) {
    const QString &text = largePicturePageText();
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(text.toUtf8()));
}

BENCHMARK(BM_TypeCharacter)->Arg(100)->Arg(125)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_TypeInLongParagraph)
    ->Args({100, 0})
    ->Args({125, 0})
    ->Args({100, 1})
    ->Args({125, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(BM_EnterAndMerge)->Arg(100)->Arg(125)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_Undo)->Arg(100)->Arg(125)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_CaretBlinkFrame)->Arg(100)->Arg(125)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_BareParagraphRelayout)->Arg(100)->Arg(125)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_BareDeserialize)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ScrollStep)
    ->Args({100, 0})
    ->Args({125, 0})
    ->Args({100, 1})
    ->Args({125, 1})
    ->Args({100, 2})
    ->Args({125, 2})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);
BENCHMARK(BM_JumpToEnd)->Arg(100)->Arg(125)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_AutosaveSerialize)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_OpenLargePage)->Arg(100)->Arg(125)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadLargePicturePage)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareParseLargePicturePage)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TurnTimingApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
