/*
 * Checks the arithmetic of the card grid: where each cell sits, how tall the content is and which
 * cells a scroll window touches. The helper fixes the width at 424 and the header at 100, so the
 * expected numbers can be worked out by hand. One test pins cell rectangles and heights. The other
 * asks for the visible range and then compares it with a plain intersection test over every cell.
 */
#include "features/knowledge_base/presentation/widgets/knowledge_grid_layout.h"

#include <gtest/gtest.h>

namespace {

// Two columns of 206 px square cells, one row every 218 px, below a 100 px header.
KnowledgeGridLayout twoColumns(int pageCount) {
    // The 206 comes from (424 - 12) / 2, and a row step is 206 + 12 = 218.
    const auto delegate = ContentPreviewGridDelegate::forWidth(WindowSizeClass::medium, 424);
    return KnowledgeGridLayout(delegate, 424, 100, pageCount);
}

} // namespace

TEST(KnowledgeGridLayoutTest, AddCardLeadsAndCellsSitBelowTheHeader) {
    const KnowledgeGridLayout layout = twoColumns(4);
    EXPECT_EQ(layout.cellCount(), 5);
    EXPECT_EQ(layout.cellRect(0), QRectF(0, 100, 206, 206));
    EXPECT_EQ(layout.cellRect(3), QRectF(218, 318, 206, 206));
    // Four pages and the add card make five cells, hence three rows: 100 + 618 + 24 = 742.
    EXPECT_EQ(layout.contentHeight(), 100 + 3 * 206 + 2 * 12);

    const KnowledgeGridLayout empty = twoColumns(0);
    EXPECT_EQ(empty.cellCount(), 1);
    EXPECT_EQ(empty.contentHeight(), 306);
}

TEST(KnowledgeGridLayoutTest, ViewportShowsExactlyTheCellsItTouches) {
    using Range = KnowledgeGridLayout::CellRange;
    struct Case {
        const char *name;
        int pageCount;
        double top;
        double height;
        Range expected;
    };
    // Touching edges do not count as visible. In the far scroll, row 200 starts at the top, 43700,
    // and the view ends at 44350, just before row 203 at 44354, so rows 200 to 202 give cells 400
    // up to but not including 406.
    const Case cases[] = {
        {"header only", 4, 0, 100, {}},
        {"first pixel of the first row", 4, 0, 101, {0, 2}},
        {"the spacing between two rows", 4, 306, 12, {}},
        {"a pixel of each of two rows", 4, 305, 14, {0, 4}},
        {"everything, last row half full", 4, 0, 10000, {0, 5}},
        {"middle row alone", 4, 318, 206, {2, 4}},
        {"below the content", 4, 800, 300, {}},
        {"nothing to show", 4, 0, 0, {}},
        {"add card alone", 0, 0, 1000, {0, 1}},
        {"a long list scrolled far", 999, 100 + 200 * 218, 650, {400, 406}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const KnowledgeGridLayout layout = twoColumns(c.pageCount);
        const Range range = layout.visibleCells(c.top, c.height);
        EXPECT_EQ(range.first, c.expected.first);
        // The end of an empty range is compared as 0, so the test does not depend on what end such
        // a range carries.
        EXPECT_EQ(range.isEmpty() ? 0 : range.last, c.expected.last);
        // Every cell outside the range really is out of view.
        for (int cell = 0; cell < layout.cellCount(); ++cell) {
            const QRectF rect = layout.cellRect(cell);
            const bool seen = c.height > 0 && rect.top() < c.top + c.height && rect.bottom() > c.top;
            EXPECT_EQ(range.contains(cell), seen) << "cell " << cell;
        }
    }
}
