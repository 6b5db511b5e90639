// Gallery scenes of the canvas: every node kind, shape and edge style, a selection with its
// handles, a connection being dragged and a stroke being drawn; both toolbar axes; zoom levels.
#include "gallery.h"

#include "features/knowledge_base/domain/canvas/block_node.h"
#include "features/knowledge_base/domain/canvas/ink_node.h"
#include "features/knowledge_base/domain/canvas/shape_node.h"
#include "features/knowledge_base/domain/document/block_serializer.h"
#include "features/knowledge_base/domain/document/callout_block.h"
#include "features/knowledge_base/domain/document/code_block.h"
#include "features/knowledge_base/domain/document/divider_block.h"
#include "features/knowledge_base/domain/document/image_block.h"
#include "features/knowledge_base/domain/document/page_ref_block.h"
#include "features/knowledge_base/domain/document/table_block.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/domain/document/toggle_block.h"
#include "features/knowledge_base/presentation/canvas/knowledge_canvas_editor.h"
#include "shared/widgets/ui_scope.h"

#include <QApplication>
#include <QMouseEvent>

#include <cmath>

namespace {

// Builds one sample board in code, turns it into the content string of a page and opens that
// string in a KnowledgeCanvasEditor. Every scene goes through board(), which stores the wanted
// zoom and offset in the content itself, and then adds a selection, previews or a toolbar action
// where it needs one. Nodes carry fixed ids that the edges and the scenes refer to, so an id
// changed in the node list has to be changed in those places too.
CanvasNodeGeometry at(const QString &id, double x, double y, double w, double h, int z = 1) {
    return {.id = id, .x = x, .y = y, .width = w, .height = h, .z = z};
}

QString boardContent(const QWidget *c, double zoom, QPointF offset) {
    const auto s = [c](const char *en, const char *ru) { return Gallery::sample(c, en, ru); };
    QList<QPointF> wave;
    // The 41 points run from x 0 to 240, with y between 10 and 70, so the wave fits the ink node's
    // 240 by 80 box. Dividing by 4.0 matters: with an integer 4 the sine would move in steps of
    // four points.
    for (int k = 0; k <= 40; ++k)
        wave.append(QPointF(k * 6, 40 + 30 * std::sin(k / 4.0)));
    // Nodes get z 1 unless told otherwise; the sticky note alone has 5. The coloured rectangle
    // uses the same red, green and blue in both of its colour values, and the second has the lower
    // alpha, 0x33 out of 0xFF. The image node's data is 1536 letters x in base64, enough to fill
    // the field but no real picture.
    const QList<NodePtr> nodes{
        BlockNode::create(
            TextBlock::create(s("Project board", "Доска проекта"), {.type = TextBlockType::heading1}),
            at("title", 80, 40, 400, 70)),
        BlockNode::create(TextBlock::create(s("Collect the ideas first, then sort them into the plan.",
                                              "Сначала собрать идеи, потом разложить их по плану."),
                                            {.type = TextBlockType::bulletList}),
                          at("note", 80, 110, 340, 90)),
        BlockNode::create(TextBlock::create(QString()), at("empty", 80, 210, 300, 60)),
        ShapeNode::create(ShapeKind::rectangle, at("rect", 520, 60, 180, 120), s("Draft", "Черновик")),
        ShapeNode::create(ShapeKind::ellipse, at("ellipse", 780, 60, 180, 120), s("Review", "Проверка")),
        ShapeNode::create(ShapeKind::diamond, at("diamond", 780, 250, 180, 120), s("Ready?", "Готово?")),
        ShapeNode::create(ShapeKind::sticky, at("sticky", 520, 250, 180, 120, 5),
                          s("Remember the deadline", "Не забыть про срок")),
        ShapeNode::create(ShapeKind::rectangle,
                          {.id = "coloured",
                           .x = 1020,
                           .y = 60,
                           .width = 160,
                           .height = 100,
                           .z = 1,
                           .colorValue = 0xFF34C759},
                          QString(), 0x3334C759),
        InkNode::create(wave, at("ink", 1020, 250, 240, 80)),
        BlockNode::create(TableBlock::create({{"a", "b", "c", "d"}, {"", "", "", ""}, {"", "", "", ""}},
                                             {120, 120, 120, 120}),
                          at("table", 80, 420, 260, 64)),
        BlockNode::create(
            ImageBlock::create(std::nullopt, QString::fromLatin1(QByteArray(1536, 'x').toBase64())),
            at("image", 360, 420, 260, 64)),
        BlockNode::create(CodeBlock::create(std::nullopt, "fn main() {}", "rust"),
                          at("code", 640, 420, 260, 64)),
        BlockNode::create(CalloutBlock::create(CalloutVariant::warning, std::nullopt, QString()),
                          at("callout", 920, 420, 260, 64)),
        BlockNode::create(
            PageRefBlock::create(std::nullopt, "page", s("Meeting notes", "Заметки встречи"), std::nullopt),
            at("page", 80, 500, 260, 64)),
        BlockNode::create(DividerBlock::create(), at("divider", 360, 500, 260, 64)),
        BlockNode::create(ToggleBlock::create({}, false, std::nullopt, QString()),
                          at("toggle", 640, 500, 260, 64)),
    };
    // Each edge changes something different: a label, a dashed line, arrows at both ends, no arrow
    // together with a colour, and finally the defaults. The last one also joins a text block to a
    // shape. The names must match node ids above.
    const QList<CanvasEdge> edges{
        CanvasEdge("rect", "ellipse", {.label = s("next", "далее")}),
        CanvasEdge("ellipse", "diamond", {.dashed = true}),
        CanvasEdge("diamond", "sticky", {.arrow = EdgeArrow::both}),
        CanvasEdge("sticky", "rect", {.arrow = EdgeArrow::none, .colorValue = 0xFFFF9500}),
        CanvasEdge("note", "rect"),
    };
    // The document has no blocks of its own, since everything sits in the canvas scene.
    // Serialising it means the editor has to read the board back from text.
    return BlockSerializer::serialize(*EditorDocument::create(
        {}, {.mode = EditorMode::canvas, .canvas = CanvasScene::create(nodes, edges, zoom, offset)}));
}

KnowledgeCanvasEditor *board(UiScope &scope, double zoom, QPointF offset) {
    auto *editor = new KnowledgeCanvasEditor(boardContent(&scope, zoom, offset), {});
    scope.setContent(editor);
    return editor;
}

// Selects a node the way a click does.
void selectNode(KnowledgeCanvasEditor *editor, const QString &id) {
    // The index belongs to the editor, so the content must already be loaded, which board() sees
    // to.
    const auto *entry = editor->sceneIndex().entry(id);
    // An unknown id ends here silently and leaves the selection as it was, so a misspelt id shows
    // up only as a picture with no handles.
    if (!entry) return;
    // The centre is in board coordinates and has to be mapped to the widget, which lets the same
    // code work at any zoom. For "ellipse" it is (870, 120) on the board: 780 + 180 / 2 and 60 +
    // 120 / 2.
    const QPointF point = editor->widgetPoint(entry->rect.center());
    // Press and release share one point, so the pair is a click and does not move the node.
    QMouseEvent press(QEvent::MouseButtonPress, point, editor->mapToGlobal(point), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, point, editor->mapToGlobal(point), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(editor, &press);
    QApplication::sendEvent(editor, &release);
}

const bool kKnowledgeCanvasScenesRegistered = Gallery::addScenes({
    {QStringLiteral("knowledge-canvas-board"),
     {1320, 640},
     [](UiScope &scope) {
         auto *editor = board(scope, 1, {-40, 0});
         selectNode(editor, "sticky");
     }},
    {QStringLiteral("knowledge-canvas-previews"),
     {1320, 640},
     [](UiScope &scope) {
         auto *editor = board(scope, 1, {-40, 0});
         selectNode(editor, "rect");
         QList<QPointF> stroke;
         // The 31 points go from x 1000 to 1240 and swing 20 either side of y 560, below the row
         // that holds the callout.
         for (int k = 0; k <= 30; ++k)
             stroke.append(QPointF(1000 + k * 8, 560 + 20 * std::cos(k / 3.0)));
         // Both previews are set by this single call, with no pointer events, so no gesture has to
         // be kept half finished.
         editor->showPreviewForScreenshot("rect", QPointF(960, 200), stroke);
     }},
    {QStringLiteral("knowledge-canvas-compact"),
     {460, 760},
     [](UiScope &scope) {
         auto *editor = board(scope, 1, {40, 0});
         // Switches to the pen as a toolbar action, without looking for the button and clicking
         // it.
         editor->trigger(CanvasToolbar::Action::pen);
     }},
    {QStringLiteral("knowledge-canvas-zoom-025"),
     {1000, 640},
     [](UiScope &scope) {
         // At a quarter of the size, a shape of 180 by 120 takes up 45 by 30. Nothing is selected
         // here, so the editor that board() returns is not needed.
         board(scope, 0.25, {-60, -40});
     }},
    {QStringLiteral("knowledge-canvas-zoom-2"),
     {1000, 640},
     [](UiScope &scope) {
         // At this zoom a shape of 180 by 120 takes up 360 by 240. The selection goes through the
         // same mapped click as at zoom 1.
         auto *editor = board(scope, 2, {900, 80});
         selectNode(editor, "ellipse");
     }},
});

} // namespace
