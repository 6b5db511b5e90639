/*
 * Checks that statistics for a run of consecutive days follow the calendar and agree with the
 * statistics of single days. Activities and exceptions are built into an ActivityStatsIndex, from
 * which rangeStats reads a day count and a first date; computeRangeStats starts from the raw lists
 * instead. One test pins small counts by hand, and another compares 400 days with dayStats on the
 * same index, so a rule changed in one of the two calculations has to be changed in the other.
 */
#include "features/activities/domain/statistics/range_stats_index.h"

#include "features/activities/domain/statistics/activity_stats.h"
#include "features/activities/domain/statistics/activity_stats_index.h"
#include "support/activity_builder.h"
#include "support/activity_exception_builder.h"

#include <gtest/gtest.h>

namespace {

// Keeps the order of the range, so a comparison also catches days that are swapped or repeated.
QList<QDate> datesOf(const RangeStats &range) {
    QList<QDate> dates;
    for (const DayStats &day : range.days())
        dates.append(day.date());
    return dates;
}

} // namespace

TEST(RangeStatsIndexTest, DaysRollOverMonthsYearsAndClockChanges) {
    // An index without activities still has to give one entry per requested day, which leaves the
    // dates as the thing under test.
    const auto index = ActivityStatsIndex::build({}, {});
    EXPECT_EQ(datesOf(RangeStatsIndex::rangeStats(index, 3, QDate(2026, 1, 30))),
              (QList<QDate>{{2026, 1, 30}, {2026, 1, 31}, {2026, 2, 1}}));
    EXPECT_EQ(datesOf(RangeStatsIndex::rangeStats(index, 2, QDate(2025, 12, 31))),
              (QList<QDate>{{2025, 12, 31}, {2026, 1, 1}}));
    // 29 March 2026 is the day the clocks go forward in Berlin. Days have to be stepped by date,
    // not by adding 24 hours, to be independent of such a change.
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

    // Stops the test on a wrong size, because the lines below index the list up to 3.
    ASSERT_EQ(range.days().size(), 4);
    EXPECT_EQ(range.days()[0].planned().size(), 0); // before the start
    EXPECT_EQ(range.days()[1].planned().size(), 1);
    EXPECT_EQ(range.days()[2].completed().size(), 1);
    EXPECT_EQ(range.days()[3].planned().size(), 1); // only the task: the habit's day is deleted
    // 0 + 1 + 1 + 1: the habit on the 2nd and the task on the 3rd stay planned although they are
    // completed. Those two make up the completed count.
    EXPECT_EQ(range.plannedCount(), 3);
    EXPECT_EQ(range.completedCount(), 2);
}

// The range is worked out series by series; each day must still read as the day asked alone.
TEST(RangeStatsIndexTest, ARangeAgreesWithEachDayAskedAlone) {
    const QDate start(2025, 10, 20);
    // The mix aims at the edges of the range, which runs from 20 October 2025 to 23 November 2026.
    // "trip" begins before it, "later" begins after it, and "yearly" starts on a 29 February that
    // no year in the range has. The completion of the three-day series lies 50 days after its
    // start, so between two occurrences. Two entries share the id "daily" and "member" names it as
    // its root, so one exception id meets several series.
    const QList<Activity> activities{
        anActivity().id("trip").on(QDate(2025, 10, 18)).endingOn(QDate(2025, 10, 22)),
        anActivity().id("done").on(QDate(2026, 3, 29)).status(ActivityStatus::completed),
        anActivity().id("daily").daily(3).startingOn(QDate(2025, 9, 1)).completedOn({QDate(2025, 10, 21)}),
        anActivity().id("daily").daily().startingOn(QDate(2025, 1, 1)),
        anActivity().id("weekly").weekly({1, 5}, 2).startingOn(QDate(2025, 10, 27)).repeatCount(9),
        anActivity()
            .id("monthly")
            .periodicity(ActivityPeriodicity::monthly)
            .startingOn(QDate(2025, 1, 31))
            .with([](auto &f) {
                f.monthlyPattern = MonthlyPattern::weekOfMonth;
                f.weekOfMonth = -1;
            }),
        anActivity().id("yearly").periodicity(ActivityPeriodicity::yearly).startingOn(QDate(2024, 2, 29)),
        anActivity().id("ended").daily().startingOn(QDate(2025, 10, 1)).repeatEndDate(QDate(2025, 11, 2)),
        anActivity().id("finished").daily().startingOn(QDate(2025, 10, 1)).status(ActivityStatus::completed),
        anActivity().id("member").daily().startingOn(QDate(2025, 12, 1)).rootSeriesId("daily"),
        anActivity()
            .id("custom")
            .periodicity(ActivityPeriodicity::custom, 2)
            .repeatDays({3})
            .startingOn(QDate(2025, 10, 22)),
        anActivity().id("later").weekly().startingOn(QDate(2027, 1, 1)),
    };
    // The weekly deletion is 14 days after that series starts, so it hits a real occurrence of the
    // two-week rule.
    const QList<ActivityException> exceptions{
        anException().id("x1").forSeries("daily").on(QDate(2025, 10, 23)).deleted(),
        anException().id("x2").forSeries("weekly").on(QDate(2025, 11, 10)).deleted(),
        anException().id("x3").forSeries("daily").on(QDate(2025, 10, 26)).title("changed"),
    };
    const auto index = ActivityStatsIndex::build(activities, exceptions);
    const RangeStats range = RangeStatsIndex::rangeStats(index, 400, start);
    ASSERT_EQ(range.days().size(), 400);
    for (int k = 0; k < 400; ++k) {
        // Names the date in a failure message, since the index k alone says little across 400
        // days.
        SCOPED_TRACE(start.addDays(k).toString(Qt::ISODate).toStdString());
        EXPECT_EQ(range.days()[k], index.dayStats(start.addDays(k)));
    }
    EXPECT_TRUE(RangeStatsIndex::rangeStats(index, 0, start).days().isEmpty());
}
