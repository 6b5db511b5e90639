/*
 * Checks that CanvasSceneIndex answers point hits, visible-area queries and id lookups the way the
 * canvas stacks its nodes. Each test builds a CanvasScene from small boxes, hands it to rebuild()
 * and then asks the index. A later rebuild() on the same index must leave no trace of the old
 * places, while a node that did not change keeps its pointer.
 */
#include "features/knowledge_base/presentation/canvas/canvas_scene_index.h"

#include "features/knowledge_base/domain/canvas/shape_node.h"

#include <gtest/gtest.h>

namespace {

NodePtr box(const QString &id, QRectF rect, int z = 0) {
    return ShapeNode::create(
        ShapeKind::rectangle,
        {.id = id, .x = rect.x(), .y = rect.y(), .width = rect.width(), .height = rect.height(), .z = z});
}

// A miss becomes a null QString, which compares equal to the empty string the cases use for no
// node.
QString idAt(const CanvasSceneIndex &index, QPointF point) {
    const auto *entry = index.nodeAt(point);
    return entry ? entry->node->id() : QString();
}

} // namespace

TEST(CanvasSceneIndexTest, HitsAreHalfOpenTopmostAndIgnoreEmptyNodes) {
    CanvasSceneIndex index;
    index.rebuild(
        CanvasScene::create({box("high", {50, 50, 100, 100}, 5), box("low", {0, 0, 100, 100}, 1),
                             box("twin", {0, 0, 100, 100}, 1), box("negative", {300, 300, -50, 40}, 9),
                             box("flat", {300, 300, 50, 0}, 9)},
                            {}));
    const struct {
        QPointF point;
        const char *expected;
    } cases[] = {
        {{0, 0}, "twin"}, // left and top edges belong to the node; equal z: the later one
        {{99.999, 20}, "twin"},   {{100, 20}, ""},  // the right edge does not
        {{20, 100}, ""},                            // nor the bottom edge
        {{60, 60}, "high"},                         // the higher z wins where they overlap
        {{149.9, 149.9}, "high"}, {{280, 310}, ""}, // a negative width covers nothing, in either direction
        {{310, 310}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(idAt(index, c.point), QString::fromLatin1(c.expected));
    }
    // The node keeps its entry, so a lookup by id still finds it; only its rectangle covers
    // nothing.
    EXPECT_TRUE(index.entry("negative")->rect.isEmpty());
}

TEST(CanvasSceneIndexTest, VisibleNodesComeInDrawingOrderAndFarNodesAreLeftOut) {
    CanvasSceneIndex index;
    index.rebuild(CanvasScene::create({box("top", {10, 10, 50, 50}, 3), box("bottom", {20, 20, 50, 50}, 1),
                                       box("far", {15000, 15000, 50, 50}, 0),
                                       box("huge", {-1000, -1000, 30000, 30000}, 2)},
                                      {}));
    QStringList ids;
    // visible() gives positions in entries(), already in drawing order: z 1, 2, 3 here, not the
    // order in which the boxes were listed.
    for (const int i : index.visible(QRectF(0, 0, 1000, 600)))
        ids.append(index.entries()[i].node->id());
    EXPECT_EQ(ids, (QStringList{"bottom", "huge", "top"}));
}

TEST(CanvasSceneIndexTest, ARebuildKeepsTheEntriesOfUnchangedNodes) {
    const auto kept = box("kept", {0, 0, 10, 10});
    CanvasSceneIndex index;
    index.rebuild(CanvasScene::create({kept, box("moved", {0, 0, 10, 10})}, {}));
    index.rebuild(CanvasScene::create({kept, box("moved", {40, 0, 10, 10})}, {}));
    // Compares the pointers, not the contents: an equal copy of the node would fail.
    EXPECT_EQ(index.entry("kept")->node, kept);
    EXPECT_EQ(index.rects().value("moved"), QRectF(40, 0, 10, 10));

    // A move far away, in place: hits and culling follow it; a restack reorders.
    index.rebuild(CanvasScene::create({kept, box("moved", {5000, 5000, 10, 10})}, {}));
    EXPECT_EQ(idAt(index, {5005, 5005}), u"moved"_qs);
    EXPECT_EQ(idAt(index, {45, 5}), QString());
    EXPECT_TRUE(index.visible(QRectF(0, 0, 100, 100)).size() == 1);
    EXPECT_EQ(index.visible(QRectF(4900, 4900, 200, 200)).size(), 1);
    // Both boxes now share one place and "moved" is the later one, so only z 9 over 1 can put
    // "kept" on top.
    index.rebuild(CanvasScene::create({box("kept", {0, 0, 10, 10}, 9), box("moved", {0, 0, 10, 10}, 1)}, {}));
    EXPECT_EQ(idAt(index, {5, 5}), u"kept"_qs);
}
