/*
 * Checks how the grid delegate turns a window class and a width into columns, cell rectangles and
 * a total height. The compact cases give two columns, the others ceil(width / 212) with at least
 * one, and 12 px separate neighbouring cells.
 */
#include "shared/widgets/content_preview_grid.h"

#include <gtest/gtest.h>

namespace {

TEST(ContentPreviewGridDelegate, ColumnsFollowTheWindowAndTheGridsWidth) {
    struct Case {
        WindowSizeClass sizeClass;
        double width;
        int columns;
        double cellWidth;
    };
    const Case cases[] = {
        {WindowSizeClass::compact, 500, 2, 244},  {WindowSizeClass::compact, 0, 2, 0},
        {WindowSizeClass::expanded, 700, 4, 166}, // ceil(700 / 212), (700 - 36) / 4
        {WindowSizeClass::medium, 212, 1, 212},   {WindowSizeClass::medium, 213, 2, 100.5},
        {WindowSizeClass::expanded, 0, 1, 0}, // never zero columns
    };
    for (const Case &c : cases) {
        const auto grid = ContentPreviewGridDelegate::forWidth(c.sizeClass, c.width);
        EXPECT_EQ(grid.columns, c.columns) << c.width;
        // At width 0, two columns would come to (0 - 12) / 2 = -6, so the expected 0 shows that a
        // cell's width never goes negative.
        EXPECT_DOUBLE_EQ(grid.cellWidth(c.width), c.cellWidth) << c.width;
    }
}

TEST(ContentPreviewGridDelegate, CellsAreSquareUnlessGivenAHeight) {
    const auto square = ContentPreviewGridDelegate::forWidth(WindowSizeClass::compact, 500);
    // Index 3 is the second cell of the second row, so both offsets are 244 + 12 = 256.
    EXPECT_EQ(square.cellRect(3, 500), QRectF(256, 256, 244, 244));
    EXPECT_DOUBLE_EQ(square.totalHeight(3, 500), 244 * 2 + 12);
    const auto fixed = ContentPreviewGridDelegate::forWidth(WindowSizeClass::compact, 500, 64);
    EXPECT_EQ(fixed.cellRect(2, 500), QRectF(0, 76, 244, 64));
    EXPECT_DOUBLE_EQ(fixed.totalHeight(0, 500), 0);
}

} // namespace
