#include "features/activities/domain/statistics/range_stats_index.h"

#include "features/activities/domain/statistics/activity_stats.h"
#include "support/activity_builder.h"
#include "support/activity_exception_builder.h"

#include <gtest/gtest.h>

namespace {

QList<QDate> datesOf(const RangeStats &range) {
    QList<QDate> dates;
    for (const DayStats &day : range.days())
        dates.append(day.date());
    return dates;
}

} // namespace

TEST(RangeStatsIndexTest, DaysRollOverMonthsYearsAndClockChanges) {
    const auto index = ActivityStatsIndex::build({}, {});
    EXPECT_EQ(datesOf(RangeStatsIndex::rangeStats(index, 3, QDate(2026, 1, 30))),
              (QList<QDate>{{2026, 1, 30}, {2026, 1, 31}, {2026, 2, 1}}));
    EXPECT_EQ(datesOf(RangeStatsIndex::rangeStats(index, 2, QDate(2025, 12, 31))),
              (QList<QDate>{{2025, 12, 31}, {2026, 1, 1}}));
    EXPECT_EQ(datesOf(RangeStatsIndex::rangeStats(index, 3, QDate(2026, 3, 28))),
              (QList<QDate>{{2026, 3, 28}, {2026, 3, 29}, {2026, 3, 30}}));
    EXPECT_TRUE(RangeStatsIndex::rangeStats(index, 0, QDate(2026, 1, 30)).days().isEmpty());
}

TEST(RangeStatsIndexTest, CountsSumOverTheDays) {
    // Daily from 1 March, completed on the 2nd; the 3rd is deleted; a one-off on the 3rd is done.
    const auto range = computeRangeStats(
        {anActivity().id("habit").daily().startingOn({2026, 3, 1}).completedOn({{2026, 3, 2}}),
         anActivity().id("task").on({2026, 3, 3}).status(ActivityStatus::completed)},
        4, {anException().forSeries("habit").on({2026, 3, 3}).deleted()}, QDate(2026, 2, 28));

    ASSERT_EQ(range.days().size(), 4);
    EXPECT_EQ(range.days()[0].planned().size(), 0); // before the start
    EXPECT_EQ(range.days()[1].planned().size(), 1);
    EXPECT_EQ(range.days()[2].completed().size(), 1);
    EXPECT_EQ(range.days()[3].planned().size(), 1); // only the task: the habit's day is deleted
    EXPECT_EQ(range.plannedCount(), 3);
    EXPECT_EQ(range.completedCount(), 2);
}
