/*
 * Checks the timeline's painters and geometry helpers without a canvas, by passing scroll offsets
 * and sizes straight to them. The first cases tie the separator, the pinned axis and the grid
 * lines to one vertical scroll, and the next ones settle where the bottom line and the now line
 * appear or vanish. The last two tests paint into images, one to read back physical pixels and one
 * to watch the counter of label layouts.
 */
#include "shared/widgets/timeline/axis/pinned_time_axis_painter.h"
#include "shared/widgets/timeline/axis/timeline_axis_separator.h"
#include "shared/widgets/timeline/grid/timeline_grid_painter.h"
#include "shared/widgets/timeline/grid/vertical_lines_overlay_painter.h"
#include "shared/widgets/timeline/now/now_line_vertical.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

// Holds one scroll offset and what three separately computed pieces must give for it, so that they
// stay in step with each other.
struct ScrollCase {
    const char *name;
    double scrollY;
    double separatorY;
    double pinnedOpacity;
    double linesTop;
};

// The separator moves up with the scroll from 70 and stops at 50, so a scroll of 10 gives 60 and
// one of 20 or more gives 50. The pinned axis is still clear at 20, half opaque at 45 and full at
// 70.
const ScrollCase kScrollCases[] = {
    {"at_rest", 0, 70, 0, 70},
    {"half_way_up_the_header", 10, 60, 0, 60},
    {"band_top_reached", 20, 50, 0, 50},
    {"sticky_band_half_in", 45, 50, 0.5, 50},
    {"sticky_band_opaque", 70, 50, 1, 50},
    {"far_down", 400, 50, 1, 50},
};

class TimelineScrollTest : public testing::TestWithParam<ScrollCase> {};

TEST_P(TimelineScrollTest, BandPiecesFollowTheVerticalScroll) {
    const auto &c = GetParam();
    EXPECT_DOUBLE_EQ(TimelineAxisSeparator::yAt(c.scrollY, 1), c.separatorY);
    EXPECT_DOUBLE_EQ(PinnedTimeAxisPainter::opacityAt(c.scrollY), c.pinnedOpacity);
    EXPECT_DOUBLE_EQ(TimelineGridLinesGeometry::at(c.scrollY, 2000, 800, 600, 1).lines.top(), c.linesTop);
}

INSTANTIATE_TEST_SUITE_P(Cases, TimelineScrollTest, testing::ValuesIn(kScrollCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TimelineGridLinesGeometryTest, BottomLineSitsUnderTheLastRowWhileItIsInTheFrame) {
    struct Case {
        const char *name;
        double scrollY;
        double contentHeight;
        double frameHeight;
        double r;
        // Empty when no bottom line may exist, otherwise its top edge, one physical pixel above
        // the end of the content.
        std::optional<double> lineTop;
    };
    // A scroll of 240 puts the content's end at 60 and the line at 59, below the band's edge at
    // 50; at 250 the line would be at 49, so there is none. At 1.25 the end 300.3 is 375.375
    // physical pixels and snaps to 375, or 300 logical, and the line starts one pixel of 0.8
    // higher, at 299.2.
    const Case cases[] = {
        {"short_content_line_under_it", 0, 300, 600, 1, 299},
        {"on_the_pixel_grid_at_1_25", 0, 300.3, 600, 1.25, 299.2},
        {"still_below_the_band", 240, 300, 600, 1, 59},
        {"end_scrolled_above_the_band", 250, 300, 600, 1, std::nullopt},
        {"end_below_the_frame", 0, 2000, 600, 1, std::nullopt},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        const auto geometry =
            TimelineGridLinesGeometry::at(k.scrollY, k.contentHeight, 800, k.frameHeight, k.r);
        // Both sides must agree on whether a line exists before either one is dereferenced.
        ASSERT_EQ(geometry.bottomLine.has_value(), k.lineTop.has_value());
        if (k.lineTop) {
            EXPECT_NEAR(geometry.bottomLine->top(), *k.lineTop, 1e-9);
            EXPECT_DOUBLE_EQ(geometry.bottomLine->height(), 1 / k.r);
        }
    }
}

TEST(NowLineVerticalTest, ScrollingAndPinnedLinesHandOverAt70) {
    struct Case {
        const char *name;
        double nowX;
        double scrollX;
        double scrollY;
        std::optional<QRectF> scrolling;
        std::optional<QRectF> pinned;
    };
    // A column starts 5 px left of the current time, 500 - 100 - 5 = 395, and 6 px above its band
    // edge: 70 - 6 = 64 at rest, 50 - 6 = 44 once pinned. It ends with the content, 1000 less the
    // scroll. At 71 that end is 929, so the height is 929 - 44 = 885; at 960 it is 40, above the
    // top, and no column is left.
    const Case cases[] = {
        {"at_rest", 500, 100, 0, QRectF(395, 64, 12, 936), std::nullopt},
        {"exactly_70_still_scrolls", 500, 100, 70, QRectF(395, -6, 12, 936), std::nullopt},
        {"past_70_pins", 500, 100, 71, std::nullopt, QRectF(395, 44, 12, 885)},
        {"left_of_the_viewport_not_built", 50, 100, 0, std::nullopt, std::nullopt},
        {"right_of_the_viewport_not_built", 1000, 100, 0, std::nullopt, std::nullopt},
        // The pinned line is left to the frame's clipping.
        {"pinned_outside_is_kept", 1000, 100, 100, std::nullopt, QRectF(895, 44, 12, 856)},
        {"pinned_past_the_content_end", 500, 100, 960, std::nullopt, std::nullopt},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(NowLineVertical::scrollingColumn(k.nowX, k.scrollX, k.scrollY, 1000, 800), k.scrolling);
        // Unlike the scrolling column, this one gets no viewport width, so it cannot leave out a
        // line that lies outside.
        EXPECT_EQ(NowLineVertical::pinnedColumn(k.nowX, k.scrollX, k.scrollY, 1000), k.pinned);
    }
}

TEST(VerticalLinesOverlayPainterTest, LinesAreSinglePhysicalPixelsOnTheGrid) {
    const QColor day(200, 0, 0);
    const QColor hour(0, 0, 200);
    // Interface scale 1.25 on a plain screen: one physical pixel is 0.8 logical pixels.
    QImage image(250, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(1.25, 1.25);
    VerticalLinesOverlayPainter{1175, 1, 1, day, hour, 1, 1.25}.paint(painter, QSizeF(200, 8));
    painter.end();

    QList<std::pair<int, QRgb>> columns;
    for (int x = 0; x < image.width(); ++x) {
        const QRgb pixel = image.pixel(x, 4);
        if (qAlpha(pixel) != 0) {
            columns.append({x, pixel});
        }
    }
    // Content x 1200 (the base day's start) is 25 logical px in; hours follow every 50.
    const QList<std::pair<int, QRgb>> expected = {
        {31, day.rgba()}, {94, hour.rgba()}, {156, hour.rgba()}, {219, hour.rgba()}};
    // Positions go to the nearest physical pixel: 25 * 1.25 = 31.25 gives 31, and 75 * 1.25 =
    // 93.75 gives 94. Comparing exact colours also rules out a line smeared over two columns.
    EXPECT_EQ(columns, expected);
}

TEST(TimelineGridPainterTest, LabelsAreLaidOutOnceUntilColoursOrTextsChange) {
    QStringList labels;
    for (int hour = 0; hour < 24; ++hour) {
        labels.append(QStringLiteral("%1h").arg(hour));
    }
    QImage image(400, 100, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    TimelineGridPainter grid{0, 0, Qt::white, QColor(1, 2, 3), QColor(4, 5, 6), labels};
    grid.paint(painter, QRectF(0, 0, 400, 100));
    // The counter belongs to the type, not to an instance, so the checks compare against this
    // baseline and not against fixed numbers.
    const int layouts = TimelineGridPainter::labelLayouts();
    grid.paint(painter, QRectF(200, 0, 400, 100));
    TimelineGridPainter{0, 3, Qt::black, QColor(1, 2, 3), QColor(4, 5, 6), labels}.paint(
        painter, QRectF(0, 0, 400, 100));
    EXPECT_EQ(TimelineGridPainter::labelLayouts(), layouts);

    // Each copy changes a single field, so each extra layout has one possible cause. The counter
    // goes up by one for the whole set of 24 labels, not once per label.
    TimelineGridPainter recoloured = grid;
    recoloured.minorLabelColor = QColor(7, 8, 9);
    EXPECT_TRUE(recoloured.shouldRepaint(grid));
    recoloured.paint(painter, QRectF(0, 0, 400, 100));
    EXPECT_EQ(TimelineGridPainter::labelLayouts(), layouts + 1);
    TimelineGridPainter relabelled = recoloured;
    relabelled.labels[13] = QStringLiteral("1 PM");
    relabelled.paint(painter, QRectF(0, 0, 400, 100));
    EXPECT_EQ(TimelineGridPainter::labelLayouts(), layouts + 2);
}

} // namespace
