#include "features/activities/domain/series/time_anchor.h"

#include <gtest/gtest.h>

TEST(TimeAnchorTest, PutsHourAndMinuteOnTheDayWithoutSeconds) {
    const QDateTime anchored = TimeAnchor::anchorToDate(QTime(14, 37, 45, 120), QDate(2026, 10, 25));
    EXPECT_EQ(anchored, QDateTime(QDate(2026, 10, 25), QTime(14, 37)));
    EXPECT_EQ(anchored.timeSpec(), Qt::LocalTime);
}

TEST(TimeAnchorTest, TimeSkippedByTheClockChangeStaysOnItsDay) {
    // 02:30 does not exist on 29 March 2026 in Berlin.
    const QDateTime anchored = TimeAnchor::anchorToDate(QTime(2, 30), QDate(2026, 3, 29));
    EXPECT_TRUE(anchored.isValid());
    EXPECT_EQ(anchored.date(), QDate(2026, 3, 29));
}
