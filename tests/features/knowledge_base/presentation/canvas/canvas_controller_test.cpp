/*
 * Drives a CanvasController through edits, drags, undo and redo, and counts what it sends out.
 * Edits replace the document, the changed signal announces them, and the report callback receives
 * the serialized text. Between beginInteraction and the matching endInteraction, edits signal but
 * are neither reported nor recorded. Undo depth includes the starting document, so a depth of 1
 * means there is nothing to undo.
 */
#include "features/knowledge_base/presentation/canvas/canvas_controller.h"

#include "features/knowledge_base/domain/canvas/block_node.h"
#include "features/knowledge_base/domain/canvas/ink_node.h"
#include "features/knowledge_base/domain/canvas/shape_node.h"
#include "features/knowledge_base/domain/document/block_serializer.h"
#include "features/knowledge_base/domain/document/text_block.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <climits>

namespace {

DocumentPtr canvasDocument(QList<NodePtr> nodes = {}, QList<CanvasEdge> edges = {}) {
    return EditorDocument::create({TextBlock::create("a", {.id = "b1"})},
                                  {.mode = EditorMode::canvas, .canvas = CanvasScene::create(nodes, edges)});
}

// Size and y are fixed, so tests can tell shapes apart by id, z and x alone.
NodePtr shape(const QString &id, int z = 0, double x = 0) {
    return ShapeNode::create(ShapeKind::rectangle,
                             {.id = id, .x = x, .y = 0, .width = 100, .height = 80, .z = z});
}

// Puts a controller together with recorders for its two outputs, the report callback and the
// changed signal.
struct Rig {
    explicit Rig(DocumentPtr document = canvasDocument())
        : controller(std::move(document), [this](const QString &text) { reports.append(text); }),
          changed(&controller, &CanvasController::changed) {}

    QStringList ids() const {
        QStringList out;
        for (const auto &node : controller.scene()->nodes())
            out.append(node->id());
        return out;
    }
    // Throws for an unknown id, so a test that expects a node fails there instead of following a
    // null pointer.
    const NodePtr &node(const QString &id) const {
        for (const auto &node : controller.scene()->nodes())
            if (node->id() == id) return node;
        throw std::runtime_error("no node");
    }

    // Members are built in this order and destroyed in reverse. The controller's callback appends
    // to reports, so reports must outlive it, and the spy needs a controller that already exists.
    QStringList reports;
    CanvasController controller;
    QSignalSpy changed;
};

} // namespace

TEST(CanvasControllerTest, UndoAndRedoWalkTheHistoryAndANewStepDropsRedo) {
    Rig rig;
    EXPECT_FALSE(rig.controller.canUndo());
    EXPECT_FALSE(rig.controller.canRedo());

    rig.controller.addNode(shape("r"));
    EXPECT_EQ(rig.ids(), QStringList{"r"});
    rig.controller.undo();
    EXPECT_TRUE(rig.ids().isEmpty());
    EXPECT_FALSE(rig.controller.canUndo());
    EXPECT_TRUE(rig.controller.canRedo());
    rig.controller.redo();
    EXPECT_EQ(rig.ids(), QStringList{"r"});
    // Every step, undo and redo included, reports the document it leaves, and the report is
    // what the serializer writes.
    ASSERT_EQ(rig.reports.size(), 3);
    EXPECT_EQ(rig.reports.last(), BlockSerializer::serialize(*rig.controller.document()));

    // The history is now empty, r, r and s. Two undos go back to empty with two steps left to
    // redo, and adding t drops both.
    rig.controller.addNode(shape("s"));
    rig.controller.undo();
    rig.controller.undo();
    rig.controller.addNode(shape("t"));
    EXPECT_FALSE(rig.controller.canRedo());
    EXPECT_EQ(rig.ids(), QStringList{"t"});
    // Ends of the stacks do nothing.
    rig.controller.redo();
    // The first undo takes t away; the second finds only the starting document and leaves it.
    rig.controller.undo();
    rig.controller.undo();
    EXPECT_TRUE(rig.ids().isEmpty());
}

TEST(CanvasControllerTest, ADragIsTwoStepsAndTwoReportsNoneDuringIt) {
    Rig rig(canvasDocument({shape("a", 1), shape("b", 2)}));
    rig.controller.bringToFront("a");
    rig.controller.beginInteraction();
    for (int i = 1; i <= 20; ++i)
        rig.controller.setGeometry("a", i, i);
    EXPECT_EQ(rig.reports.size(), 1);
    // One signal from bringToFront and twenty from the moves, while the single report so far is
    // the one from bringToFront.
    EXPECT_EQ(rig.changed.size(), 21);
    rig.controller.endInteraction();
    EXPECT_EQ(rig.reports.size(), 2);
    // The highest z was 2, so the node brought to the front got 3.
    EXPECT_EQ(rig.node("a")->z(), 3);
    EXPECT_EQ(rig.node("a")->x(), 20);

    // Takes back all twenty moves at once but keeps the new z, which was a step of its own.
    rig.controller.undo();
    EXPECT_EQ(rig.node("a")->x(), 0);
    EXPECT_EQ(rig.node("a")->z(), 3);
    rig.controller.undo();
    EXPECT_EQ(rig.node("a")->z(), 1);
    EXPECT_FALSE(rig.controller.canUndo());
}

TEST(CanvasControllerTest, InteractionsNestAndAnUnmatchedEndStillRecordsAndReports) {
    Rig rig(canvasDocument({shape("a")}));
    rig.controller.beginInteraction();
    rig.controller.beginInteraction();
    rig.controller.setGeometry("a", 5, 5, 200, 10);
    // Closes only the inner level, so nothing is reported yet; the outer end below records and
    // reports the change.
    rig.controller.endInteraction();
    EXPECT_TRUE(rig.reports.isEmpty());
    rig.controller.endInteraction();
    EXPECT_EQ(rig.reports.size(), 1);
    EXPECT_EQ(rig.controller.undoDepth(), 2);
    EXPECT_EQ(rig.node("a")->width(), 200);

    // Depth 0: reports again, but the same document is not a second step, and redo survives.
    rig.controller.undo();
    rig.controller.redo();
    rig.controller.undo();
    ASSERT_TRUE(rig.controller.canRedo());
    rig.controller.endInteraction();
    EXPECT_EQ(rig.controller.interactionDepth(), 0);
    // One report from the finished interaction, three from undo, redo and undo, and one from the
    // unmatched end.
    EXPECT_EQ(rig.reports.size(), 5);
    EXPECT_EQ(rig.controller.undoDepth(), 1);
    EXPECT_TRUE(rig.controller.canRedo());
}

TEST(CanvasControllerTest, UndoDuringAnInteractionStillReports) {
    Rig rig;
    rig.controller.addNode(shape("a"));
    rig.controller.beginInteraction();
    // An open interaction holds back the reports of edits, not those of undo.
    rig.controller.undo();
    EXPECT_EQ(rig.reports.size(), 2);
    EXPECT_TRUE(rig.ids().isEmpty());
}

TEST(CanvasControllerTest, EdgesAreNeverDuplicatedNorLoopsAndRemovalTakesTheirEdges) {
    Rig rig(canvasDocument({shape("a"), shape("b"), shape("c")}));
    rig.controller.addEdge(CanvasEdge("a", "b"));
    // Direction counts: b to a is a different edge from a to b, and both are kept as separate
    // steps.
    rig.controller.addEdge(CanvasEdge("b", "a"));
    // Cleared so that the refused edges below can be checked against zero.
    rig.changed.clear();
    rig.reports.clear();
    rig.controller.addEdge(CanvasEdge("a", "b"));
    rig.controller.addEdge(CanvasEdge("a", "a"));
    // Nothing at all: no notification, no report, no step.
    EXPECT_EQ(rig.changed.size(), 0);
    EXPECT_TRUE(rig.reports.isEmpty());
    EXPECT_EQ(rig.controller.undoDepth(), 3);
    rig.controller.addEdge(CanvasEdge("b", "c"));
    EXPECT_EQ(rig.controller.scene()->edges().size(), 3);

    // Both edges between a and b go with the node, and only b to c is left of the three.
    rig.controller.removeNode("a");
    ASSERT_EQ(rig.controller.scene()->edges().size(), 1);
    EXPECT_EQ(rig.controller.scene()->edges().first().from(), "b");
    EXPECT_EQ(rig.ids(), (QStringList{"b", "c"}));
}

TEST(CanvasControllerTest, UnknownIdsChangeNothingButStillRecordAndReport) {
    Rig rig(canvasDocument({shape("a")}));
    const auto before = rig.controller.scene()->nodes();
    rig.controller.removeNode("nope");
    rig.controller.bringToFront("nope");
    rig.controller.updateNode("nope", [](const NodePtr &n) { return n; });
    EXPECT_EQ(rig.controller.scene()->nodes(), before);
    // Unlike a refused edge, each of these calls signals and reports once, even though the nodes
    // stay as they were.
    EXPECT_EQ(rig.reports.size(), 3);
    EXPECT_EQ(rig.changed.size(), 3);
    // The documents are equal as stored, so no step was added.
    EXPECT_FALSE(rig.controller.canUndo());
}

TEST(CanvasControllerTest, NewNodesAndBroughtNodesGoOnTopAndZSaturates) {
    // The new z is one above the highest, counting from at least 0: with -5 and -2 it is 1, with
    // 3, 7 and 1 it is 8. INT_MAX stays as it is, because adding one would overflow a signed int.
    const struct {
        const char *name;
        QList<int> zs;
        int expected;
    } cases[] = {
        {"empty scene", {}, 1},
        {"all negative", {-5, -2}, 1},
        {"above the highest", {3, 7, 1}, 8},
        {"at the largest int", {INT_MAX, 2}, INT_MAX},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QList<NodePtr> nodes;
        for (int i = 0; i < c.zs.size(); ++i)
            nodes.append(shape(QString::number(i), c.zs[i]));
        Rig rig(canvasDocument(nodes));
        // The z of -40 brought by the node is replaced, not kept.
        rig.controller.addNode(shape("new", -40));
        EXPECT_EQ(rig.node("new")->z(), c.expected);
    }
    Rig rig(canvasDocument({shape("a", 4), shape("b", 9)}));
    // Already the highest, b still moves from 9 to 10, since its own z counts towards the maximum.
    rig.controller.bringToFront("b");
    EXPECT_EQ(rig.node("b")->z(), 10);
}

TEST(CanvasControllerTest, TheCameraIsReportedButNeverAStep) {
    Rig rig;
    // Equal to the camera the scene already has, so neither a signal nor a report goes out.
    rig.controller.setCamera({0, 0}, 1);
    EXPECT_TRUE(rig.reports.isEmpty());
    EXPECT_EQ(rig.changed.size(), 0);
    rig.controller.addNode(shape("a"));
    rig.controller.setCamera({10, 20}, 2);
    EXPECT_EQ(rig.reports.size(), 2);
    // The starting document and the added node; the camera move added no snapshot.
    EXPECT_EQ(rig.controller.undoDepth(), 2);
    EXPECT_EQ(rig.controller.scene()->zoom(), 2);
    // Undo restores the camera of the snapshot it goes back to.
    rig.controller.undo();
    EXPECT_EQ(rig.controller.scene()->zoom(), 1);
}

TEST(CanvasControllerTest, TheHistoryKeepsTheLatestFiftySnapshots) {
    Rig rig;
    for (int i = 0; i < 60; ++i)
        rig.controller.addNode(shape(QString::number(i)));
    // The start and 60 additions make 61 snapshots, of which the oldest 11 are dropped. The
    // earliest one left holds 11 nodes, and 49 undos lead back to it.
    EXPECT_EQ(rig.controller.undoDepth(), 50);
    int undone = 0;
    while (rig.controller.canUndo()) {
        rig.controller.undo();
        ++undone;
    }
    EXPECT_EQ(undone, 49);
    EXPECT_EQ(rig.ids().size(), 11);
}

TEST(CanvasControllerTest, GeometryKeepsKindIdAndPayload) {
    const auto ink =
        InkNode::create({{0, 0}, {4, 5}}, {.id = "i", .width = 4, .height = 5, .colorValue = 0xff00ff00}, 7);
    Rig rig(canvasDocument({ink}));
    rig.controller.setGeometry("i", 30, 40, 90, 91);
    const auto *moved = rig.node("i")->as<InkNode>();
    ASSERT_NE(moved, nullptr);
    // The box grew from 4 by 5 to 90 by 91, yet the points are stored unscaled, as they were.
    EXPECT_EQ(moved->points(), ink->points());
    EXPECT_EQ(moved->strokeWidth(), 7);
    EXPECT_EQ(moved->colorValue(), 0xff00ff00);
    EXPECT_EQ(moved->rect(), QRectF(30, 40, 90, 91));
}

TEST(CanvasControllerTest, AResetStartsTheHistoryFromTheGivenDocumentWithoutReporting) {
    Rig rig;
    rig.controller.addNode(shape("a"));
    rig.controller.addNode(shape("b"));
    // Leaves one step to undo and one to redo, so the checks below show that reset clears both.
    rig.controller.undo();
    rig.reports.clear();
    rig.controller.reset(canvasDocument({shape("x")}));
    EXPECT_EQ(rig.ids(), QStringList{"x"});
    EXPECT_FALSE(rig.controller.canUndo());
    EXPECT_FALSE(rig.controller.canRedo());
    EXPECT_TRUE(rig.reports.isEmpty());
}
