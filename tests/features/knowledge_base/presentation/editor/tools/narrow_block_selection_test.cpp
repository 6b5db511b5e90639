/*
 * Checks a block selection that is recomputed from a fixed anchor at each move, along with the
 * limits for starting one from a text drag and for showing its bar.
 */
#include "features/knowledge_base/presentation/editor/tools/narrow_block_selection.h"

#include <gtest/gtest.h>

namespace {

TEST(NarrowBlockSelectionTest, ARangeGrowsEitherWayFromItsAnchorAndOutlivesTheGesture) {
    NarrowBlockSelection selection;
    EXPECT_TRUE(selection.start(3));
    EXPECT_EQ(selection.selected(), (std::set<int>{3}));
    selection.extendTo(5);
    EXPECT_EQ(selection.selected(), (std::set<int>{3, 4, 5}));
    // The range is replaced, not added to: crossing the anchor drops 4 and 5.
    selection.extendTo(1);
    EXPECT_EQ(selection.selected(), (std::set<int>{1, 2, 3}));
    selection.extendTo(std::nullopt);
    EXPECT_EQ(selection.selected(), (std::set<int>{3}));
    // A running gesture refuses a new start and keeps its anchor at 3.
    EXPECT_FALSE(selection.start(7));
    selection.extendTo(4);
    selection.end();
    EXPECT_FALSE(selection.isRunning());
    EXPECT_EQ(selection.selected(), (std::set<int>{3, 4}));
    // Without an anchor nothing extends.
    selection.extendTo(9);
    EXPECT_EQ(selection.selected(), (std::set<int>{3, 4}));
}

TEST(NarrowBlockSelectionTest, ATextDragBecomesABlockRangeOnlyMostlyDownwardsAndPastTenPixels) {
    // The vertical distance must exceed both 10 and the horizontal one, in either direction;
    // exactly 10, or equal distances, do not count.
    const QList<std::tuple<QPointF, bool>> cases{
        {{40, 12}, false}, {{5, 12}, true}, {{0, 10}, false}, {{0, -11}, true}, {{11, 11}, false},
    };
    for (const auto &[delta, promotes] : cases) {
        EXPECT_EQ(NarrowBlockSelection::promotes({100, 100}, QPointF(100, 100) + delta), promotes)
            << delta.x() << "," << delta.y();
    }
    EXPECT_TRUE(NarrowBlockSelection::barShown(799, 2));
    EXPECT_FALSE(NarrowBlockSelection::barShown(800, 2));
    EXPECT_FALSE(NarrowBlockSelection::barShown(500, 0));
}

} // namespace
