/*
 * Pins the keys, sizes and hit areas of timeline blocks in plain numbers, on an axis of 50 px an
 * hour and 1200 px a day. The activities share one fixed date: the day a block is drawn on comes
 * from the offset passed in or from its lane's key in the map. Each table runs its rows under a
 * trace that names the row.
 */
#include "features/activities/presentation/utils/timeline_block_geometry.h"
#include "support/activity_builder.h"

#include <gtest/gtest.h>

using namespace TimelineBlockGeometry;

namespace {

Activity block(const QString &id, QTime start, std::optional<QTime> end) {
    auto builder = anActivity().id(id).on(QDate(2026, 3, 4)).at(start);
    if (end) builder.until(*end);
    return builder;
}

} // namespace

TEST(TimelineBlockGeometryTest, KeysKeepTheSignOfTheDayOffset) {
    EXPECT_EQ(blockKey("a_b", 0), "a_b_0");
    EXPECT_EQ(blockKey("a", -2), "a_-2");
    EXPECT_EQ(blockKey("a", 12), "a_12");
}

TEST(TimelineBlockGeometryTest, WidthsFollowTheLengthButNeverShrinkBelowAMinimum) {
    struct Case {
        const char *name;
        Activity activity;
        double width;
    };
    // Ten minutes would be 8.3 px, so the 12.5 px minimum, a quarter of an hour, takes over; an
    // end before the start gets the same width rather than a negative one.
    const Case cases[] = {
        {"no end", block("a", QTime(9, 0), std::nullopt), 120},
        {"ten minutes", block("a", QTime(9, 0), QTime(9, 10)), 12.5},
        {"an hour", block("a", QTime(9, 0), QTime(10, 0)), 50},
        {"end before start", block("a", QTime(10, 0), QTime(9, 0)), 12.5},
        {"seconds truncated", block("a", QTime(9, 0), QTime(9, 59, 59)), 59 / 60.0 * 50},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(widthFor(c.activity), c.width);
    }
    // Offset -1 with 3 days before is column 2: 2400 px plus 475 px for 9:30 gives 2875.
    EXPECT_DOUBLE_EQ(leftFor(block("a", QTime(9, 30), std::nullopt), -1, 3), 2 * 1200 + 9.5 * 50);
}

TEST(TimelineBlockGeometryTest, AMarqueeHitsBlocksItOverlapsButNotOnesItTouches) {
    // Day 0 with daysBefore 1 starts at x 1200; lane 1 holds 10:00-11:00 at x 1700..1750.
    const QHash<int, QList<Activity>> lanes{
        {0, {block("early", QTime(8, 0), QTime(9, 0)), block("ten", QTime(10, 0), QTime(11, 0))}},
        {-1, {block("yesterday", QTime(10, 0), std::nullopt)}},
        {1, {anActivity().id("untimed").build()}},
    };
    struct Case {
        const char *name;
        QRectF rect;
        QSet<QString> keys;
    };
    // "yesterday" stands at 500..620 and "early" at 1600..1650, so the rectangle from 1000 to 1720
    // takes both blocks of day 0 and misses the day before.
    const Case cases[] = {
        {"inside lane 1", QRectF(QPointF(1710, 40), QPointF(1720, 50)), {"ten_0"}},
        {"right edge touches left", QRectF(QPointF(1600, 40), QPointF(1700, 50)), {}},
        {"bottom touches lane 1", QRectF(QPointF(1710, 0), QPointF(1720, 38)), {}},
        {"both lanes", QRectF(QPointF(1000, 10), QPointF(1720, 50)), {"early_0", "ten_0"}},
        {"day before", QRectF(QPointF(500, 0), QPointF(600, 10)), {"yesterday_-1"}},
        {"untimed never", QRectF(QPointF(2400, 0), QPointF(3600, 38)), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keysInRect(lanes, 1, c.rect), c.keys);
    }
}
