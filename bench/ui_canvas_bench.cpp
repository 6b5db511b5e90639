// The canvas on a 2,000-node page (1,000 text cards, 500 shapes, 500 ink strokes of 60 points)
// with 500 connectors, in a 1600 × 1000 viewport: each sample is one user step until its frame
// is painted. Against a bare serialize of the page and a bare painting of 2,000 rectangles and
// 500 lines.
#include "features/knowledge_base/domain/canvas/block_node.h"
#include "features/knowledge_base/domain/canvas/ink_node.h"
#include "features/knowledge_base/domain/canvas/shape_node.h"
#include "features/knowledge_base/domain/document/block_serializer.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/presentation/canvas/canvas_controller.h"
#include "features/knowledge_base/presentation/canvas/knowledge_canvas_editor.h"
#include "shared/widgets/ui_scope.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Measures single user steps on a canvas editor that is never shown on a screen. sample() builds
// the page once; each Rig gives it a camera, serializes it and opens an editor of its own on that
// text. A benchmark sends events or toolbar actions to the editor, then has it paint into the
// rig's image, with Samples timing from start() to stop(). The percentiles come from those
// samples, not from the library's clock, which also covers untimed preparation inside a loop
// unless it is paused.
constexpr int kColumns = 40;
// The steps exceed the largest node, 400 by 140, so nodes never overlap: 80 units stay free
// between columns and 40 between rows. 2,000 nodes in 40 columns make 50 rows.
constexpr double kStepX = 480;
constexpr double kStepY = 180;

const DocumentPtr &sample() {
    static const DocumentPtr document = [] {
        QList<NodePtr> nodes;
        QList<CanvasEdge> edges;
        for (int i = 0; i < 2000; ++i) {
            const double x = 40 + (i % kColumns) * kStepX;
            const double y = 40 + (i / kColumns) * kStepY;
            const QString id = QStringLiteral("n%1").arg(i);
            switch (i % 4) {
            case 0:
            case 1:
                nodes.append(BlockNode::create(
                    TextBlock::create(
                        QStringLiteral("Card %1: a few words that wrap over the card's width").arg(i),
                        {.type = i % 8 == 0 ? TextBlockType::heading2 : TextBlockType::paragraph}),
                    {.id = id, .x = x, .y = y, .width = 400, .height = 140, .z = i}));
                break;
            case 2:
                nodes.append(
                    ShapeNode::create(static_cast<ShapeKind>(i / 4 % 4),
                                      {.id = id, .x = x, .y = y, .width = 180, .height = 120, .z = i},
                                      QStringLiteral("Shape %1").arg(i)));
                break;
            default: {
                QList<QPointF> points;
                for (int k = 0; k < 60; ++k)
                    points.append(QPointF(k * 5, 60 + 50 * std::sin(k / 6.0)));
                nodes.append(
                    InkNode::create(points, {.id = id, .x = x, .y = y, .width = 300, .height = 120, .z = i}));
                break;
            }
            }
            // Joins the two cards of each group of four, such as n404 and n405. The target may not
            // exist yet here, but it always follows: the last edge goes from n1996 to n1997.
            if (i % 4 == 0) edges.append(CanvasEdge(id, QStringLiteral("n%1").arg(i + 1)));
        }
        return EditorDocument::create(
            {}, {.mode = EditorMode::canvas, .canvas = CanvasScene::create(nodes, edges)});
    }();
    return document;
}

// One editor with its own camera and frame. saved is declared before scope and so outlives it, as
// the editor's callback writes to saved through the captured this.
struct Rig {
    Rig(double scale, double zoom) {
        // The offset grows with the zoom, so offset divided by zoom is 2000, 1500 in each rig:
        // zoom 0.25 gives 500, 375.
        const auto scene =
            sample()->canvas()->copyWith({.zoom = zoom, .offset = QPointF(2000 * zoom, 1500 * zoom)});
        content = BlockSerializer::serialize(*sample()->copyWith({.canvas = scene}));
        scope.setScale(scale);
        // The widget grows with the scale, 2000 by 1250 pixels at 1.25, so the viewport stays 1600
        // by 1000 in unscaled units.
        scope.resize(qRound(1600 * scale), qRound(1000 * scale));
        scope.setAttribute(Qt::WA_DontShowOnScreen);
        editor = new KnowledgeCanvasEditor(content, [this](const QString &text) { saved = text; });
        scope.setContent(editor);
        scope.show();
        // Pending events run first, because the frame takes its size from the editor. The paint
        // that follows keeps the cost of the first frame out of the samples.
        QApplication::processEvents();
        frame = QImage(editor->size() * editor->devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
        paint();
    }
    void paint() {
        QPainter painter(&frame);
        editor->render(&painter);
    }
    void mouse(QEvent::Type type, QPointF at) {
        // Qt's convention: a move names no button as its cause but reports the left one as held,
        // which makes it a drag; a release no longer reports it as held. sendEvent returns after
        // the handler has run, so a following paint() shows the result.
        QMouseEvent event(type, at, editor->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editor, &event);
    }
    void wheel(QPoint angle, Qt::KeyboardModifiers modifiers = {}) {
        // The pointer is at the middle of the editor. An angle of 120 is one notch of a common
        // mouse wheel.
        const QPointF at(editor->width() / 2.0, editor->height() / 2.0);
        QWheelEvent event(at, editor->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(editor, &event);
    }
    // A node near the middle of the view, in widget pixels.
    QPointF nodeCentre(const QString &id) const {
        // The id must be in the scene index, as the entry is used without a check.
        return editor->widgetPoint(editor->sceneIndex().entry(id)->rect.center());
    }

    QString content;
    QString saved;
    UiScope scope;
    KnowledgeCanvasEditor *editor = nullptr;
    QImage frame;
};

// Collects the milliseconds of each start() and stop() pair. report() sorts them in place, so it
// comes last, and adds no counters when there are none.
struct Samples {
    std::vector<double> ms;
    QElapsedTimer timer;
    void start() { timer.start(); }
    void stop() { ms.push_back(timer.nsecsElapsed() / 1e6); }
    void report(benchmark::State &state) {
        if (ms.empty()) return;
        std::sort(ms.begin(), ms.end());
        state.counters["p50_ms"] = ms[ms.size() / 2];
        // With 200 samples this is index 198, the second largest. With 100 or fewer it is the last
        // index, so p99 equals the maximum.
        state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
        state.counters["max_ms"] = ms.back();
    }
};

// Resident memory of the process, in MB.
double residentMB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const auto fields = statm.readAll().split(' ');
    // The second field of statm counts resident pages, taken here as 4096 bytes each: 25,000 pages
    // give 102.4 MB. Where the file can't be opened the result is 0.
    return fields.size() > 1 ? fields[1].toDouble() * 4096 / 1e6 : 0;
}

double scaleArg(const benchmark::State &state) {
    return state.range(0) / 100.0;
}

// A wheel step pans the plane; the frame is painted from cached layers.
void panAt(benchmark::State &state, double zoom) {
    Rig rig(scaleArg(state), zoom);
    Samples samples;
    int i = 0;
    for (auto _ : state) {
        samples.start();
        // Ten notches one way, then ten back, so the view stays near its starting place however
        // many steps run.
        rig.wheel(QPoint(0, (i++ / 10) % 2 == 0 ? -120 : 120));
        rig.paint();
        samples.stop();
    }
    state.counters["layers_MB"] = rig.editor->layerCache().bytes() / 1e6;
    samples.report(state);
}

void BM_PanZoom1(benchmark::State &state) {
    panAt(state, 1);
}

void BM_PanZoom025(benchmark::State &state) {
    panAt(state, 0.25);
}

// Ctrl+wheel while the zoom runs: layers are drawn scaled.
void BM_ZoomStep(benchmark::State &state) {
    Rig rig(scaleArg(state), 0.5);
    Samples samples;
    int i = 0;
    for (auto _ : state) {
        samples.start();
        // Four notches in, then four out, which keeps the zoom within a narrow range.
        rig.wheel(QPoint(0, (i++ / 4) % 2 == 0 ? 120 : -120), Qt::ControlModifier);
        rig.paint();
        samples.stop();
    }
    samples.report(state);
}

// A zoom button: the view settles at once, so every visible layer is made again and the camera
// is stored.
void BM_ZoomSettledRerender(benchmark::State &state) {
    Rig rig(scaleArg(state), 0.5);
    Samples samples;
    int i = 0;
    for (auto _ : state) {
        samples.start();
        rig.editor->trigger((i++ / 3) % 2 == 0 ? CanvasToolbar::Action::zoomIn
                                               : CanvasToolbar::Action::zoomOut);
        rig.paint();
        samples.stop();
    }
    samples.report(state);
}

// One pointer move of a node drag.
void BM_DragMove(benchmark::State &state) {
    Rig rig(scaleArg(state), 1);
    const QPointF start = rig.nodeCentre(QStringLiteral("n406"));
    rig.mouse(QEvent::MouseButtonPress, start);
    // The press and this first move come before the loop, so starting the drag is not part of a
    // sample.
    rig.mouse(QEvent::MouseMove, start + QPointF(20, 0));
    Samples samples;
    int i = 0;
    for (auto _ : state) {
        samples.start();
        // Distances go from 20 to 98 in steps of 2, then start again at 20.
        rig.mouse(QEvent::MouseMove, start + QPointF(20 + (i++ % 40) * 2, 0));
        rig.paint();
        samples.stop();
    }
    rig.mouse(QEvent::MouseButtonRelease, start);
    samples.report(state);
}

// The end of a drag: one undo step and one report, each a serialize of the whole page.
void BM_DragEnd(benchmark::State &state) {
    Rig rig(scaleArg(state), 1);
    const QPointF start = rig.nodeCentre(QStringLiteral("n406"));
    // Read after the rig is built, so the growth leaves out the editor and its first frame.
    const double residentBefore = residentMB();
    Samples samples;
    int i = 0;
    for (auto _ : state) {
        const QPointF at = start + QPointF((i++ % 2) * 10, 0);
        rig.mouse(QEvent::MouseButtonPress, at);
        rig.mouse(QEvent::MouseMove, at + QPointF(12, 0));
        rig.paint();
        // Only the release and its paint are sampled. The library's own time for this benchmark
        // also includes the press, the move and the paint before them.
        samples.start();
        rig.mouse(QEvent::MouseButtonRelease, at + QPointF(12, 0));
        rig.paint();
        samples.stop();
    }
    // The history's cost: the text it keeps and the growth of the process over its steps.
    state.counters["history_text_MB"] = rig.editor->controller()->historyTextBytes() / 1e6;
    state.counters["history_steps"] = rig.editor->controller()->undoDepth();
    state.counters["rss_growth_MB"] = residentMB() - residentBefore;
    samples.report(state);
}

// A character typed into a text card.
void BM_Keystroke(benchmark::State &state) {
    Rig rig(scaleArg(state), 1);
    const QPointF card = rig.nodeCentre(QStringLiteral("n405"));
    // Two clicks on n405, a text card since 405 % 4 is 1, are to open its text field. Without one
    // there is nothing to type into, and the benchmark ends with an error.
    rig.mouse(QEvent::MouseButtonPress, card);
    rig.mouse(QEvent::MouseButtonRelease, card);
    rig.mouse(QEvent::MouseButtonPress, card);
    rig.mouse(QEvent::MouseButtonRelease, card);
    auto *field = rig.editor->textEditor();
    if (!field) {
        state.SkipWithError("no text field");
        return;
    }
    Samples samples;
    // Counted from here, so layers made while opening the field are left out of the average per
    // keystroke.
    const int rendersBefore = rig.editor->layerCache().renders();
    for (auto _ : state) {
        samples.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(field, &press);
        rig.paint();
        samples.stop();
    }
    state.counters["layers_made_per_step"] =
        double(rig.editor->layerCache().renders() - rendersBefore) / double(state.iterations());
    samples.report(state);
}

// Undo after a step: restores the held document, reports its text, paints.
void BM_Undo(benchmark::State &state) {
    Rig rig(scaleArg(state), 1);
    Samples samples;
    for (auto _ : state) {
        // Each undo needs a step to take back. Adding and painting it is kept out of both the
        // library's time and the samples.
        state.PauseTiming();
        rig.editor->trigger(CanvasToolbar::Action::rectangle);
        rig.paint();
        state.ResumeTiming();
        samples.start();
        rig.editor->trigger(CanvasToolbar::Action::undo);
        rig.paint();
        samples.stop();
    }
    samples.report(state);
}

void BM_BareSerialize(benchmark::State &state) {
    const auto document = sample();
    for (auto _ : state)
        benchmark::DoNotOptimize(BlockSerializer::serialize(*document));
}

// The baseline: 2,000 plain rectangles and 500 lines in the same viewport.
void BM_BaselinePlainShapes(benchmark::State &state) {
    QImage frame(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    QList<QRectF> rects;
    QList<QLineF> lines;
    // 40 columns of 40 px and 50 rows of 20 px fill the 1600 by 1000 image exactly. The lines join
    // the same pairs of numbers as the page's connectors.
    for (int i = 0; i < 2000; ++i)
        rects.append(QRectF((i % 40) * 40, (i / 40) * 20, 36, 16));
    for (int i = 0; i < 500; ++i)
        lines.append(QLineF(rects[i * 4].center(), rects[i * 4 + 1].center()));
    Samples samples;
    for (auto _ : state) {
        samples.start();
        QPainter painter(&frame);
        painter.fillRect(frame.rect(), Qt::white);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::gray, 1.6));
        painter.drawLines(lines.constData(), static_cast<int>(lines.size()));
        painter.setPen(Qt::black);
        painter.setBrush(Qt::lightGray);
        painter.drawRects(rects.constData(), static_cast<int>(rects.size()));
        // Ends the painting inside the sample; the painter's destructor would run only after
        // stop().
        painter.end();
        samples.stop();
    }
    samples.report(state);
}

// The argument is the interface scale in percent. Fixed iteration counts also fix the number of
// samples behind each percentile.
BENCHMARK(BM_PanZoom1)->Arg(100)->Arg(125)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_PanZoom025)->Arg(100)->Arg(125)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_ZoomStep)->Arg(100)->Arg(125)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_ZoomSettledRerender)->Arg(100)->Arg(125)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_DragMove)->Arg(100)->Arg(125)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_DragEnd)->Arg(100)->Arg(125)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_Keystroke)->Arg(100)->Arg(125)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_Undo)->Arg(100)->Arg(125)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_BareSerialize)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_BaselinePlainShapes)->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace

int main(int argc, char **argv) {
    // Must precede QApplication, which picks its platform plugin when constructed. The application
    // must in turn outlive the benchmarks, as they create widgets.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
