/*
 * Checks the arithmetic that turns column ratios into pixel widths and a divider's drag into new
 * ratios. Flexes turn ratios into bounded whole numbers, widths share out what the gaps leave, and
 * a drag gives either a full new list of ratios or no value when nothing would change.
 */
#include "features/knowledge_base/presentation/editor/column_layout.h"

#include <gtest/gtest.h>

TEST(ColumnLayoutTest, WidthsFollowTheClampedFlexes) {
    // One 24 px gap leaves 600 of the 624 px, shared equally.
    const auto widths = ColumnLayout::widths({1, 1}, 624, 24);
    ASSERT_EQ(widths.size(), 2);
    EXPECT_DOUBLE_EQ(widths[0], 300);
    EXPECT_DOUBLE_EQ(widths[1], 300);
    // A ratio of 0 or below still shows its column; none grows past the cap.
    EXPECT_EQ(ColumnLayout::flexes({0, -3, 0.0004, 1.2, 1e9}), (QList<int>{1, 1, 1, 1200, 1048576}));
}

TEST(ColumnLayoutTest, DraggingADividerMovesOnlyItsTwoColumnsWithinTheirMinimum) {
    struct Case {
        const char *name;
        QList<double> ratios;
        int divider;
        double dx;
        std::optional<QList<double>> expected;
    };
    // In the first case 62.4 / 624 is a tenth, and a tenth of the ratio sum 2 moves 0.2 across.
    const QList<Case> cases = {
        {"a tenth of the width to the right", {1, 1}, 0, 62.4, QList<double>{1.2, 0.8}},
        {"far right stops at the minimum", {1, 1, 1}, 0, 5000, QList<double>{1.8, 0.2, 1}},
        {"far left stops at the minimum", {1, 1, 1}, 1, -5000, QList<double>{1, 0.2, 1.8}},
        {"no such divider", {1, 1}, 1, 10, std::nullopt},
        {"already at the minimum", {1.8, 0.2}, 0, 50, std::nullopt},
        // Too narrow a pair to keep both at 0.2: left as it is rather than thrown around.
        {"pair below 0.4", {0.1, 0.2, 1}, 0, 30, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = ColumnLayout::dragDivider(c.ratios, c.divider, c.dx, 624);
        ASSERT_EQ(result.has_value(), c.expected.has_value());
        if (!result) continue;
        ASSERT_EQ(result->size(), c.expected->size());
        for (int i = 0; i < result->size(); ++i)
            EXPECT_NEAR((*result)[i], (*c.expected)[i], 1e-9) << i;
    }
    // Of the 600 px left, 1.2 / 2 gives 360.
    const auto widths = ColumnLayout::widths({1.2, 0.8}, 624, 24);
    EXPECT_DOUBLE_EQ(widths[0], 360);
    EXPECT_DOUBLE_EQ(widths[1], 240);
}
