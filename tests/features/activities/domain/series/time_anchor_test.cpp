#include "features/activities/domain/series/time_anchor.h"

#include <gtest/gtest.h>

TEST(TimeAnchorTest, PutsHourAndMinuteOnTheDayWithoutSeconds) {
    const QDateTime anchored = TimeAnchor::anchorToDate(QTime(14, 37, 45, 120), QDate(2026, 10, 25));
    EXPECT_EQ(anchored, QDateTime(QDate(2026, 10, 25), QTime(14, 37)));
    EXPECT_EQ(anchored.timeSpec(), Qt::LocalTime);
}

TEST(TimeAnchorTest, TimeSkippedByTheClockMovesPastTheSkip) {
    // 02:00 to 03:00 does not exist on 29 March 2026 in Berlin.
    const QDateTime anchored = TimeAnchor::anchorToDate(QTime(2, 30), QDate(2026, 3, 29));
    ASSERT_TRUE(anchored.isValid());
    EXPECT_EQ(anchored, QDateTime(QDate(2026, 3, 29), QTime(3, 30)));
    EXPECT_EQ(TimeAnchor::anchorToDate(QTime(3, 0), QDate(2026, 3, 29)).time(), QTime(3, 0));
    // The repeated hour in autumn keeps its wall-clock time.
    EXPECT_EQ(TimeAnchor::anchorToDate(QTime(2, 30), QDate(2026, 10, 25)).time(), QTime(2, 30));
}
