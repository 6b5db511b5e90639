/*
 * Checks which days an activity covers, which hours of a day it fills and how much of it has
 * passed at a given moment. A one-off can stretch over several days, while a repeating activity is
 * placed on its occurrence days using only its stored times. Hours are given as decimal numbers
 * from 0 to 24, cut at midnight. The stored times may lie on a different date from the day asked
 * about, so the expected results depend on carrying the time of day over, also across clock
 * changes.
 */
#include "features/activities/domain/entities/activity_date_range.h"
#include "support/local_date_time.h"

#include <gtest/gtest.h>

namespace {

// No dates are filled in apart from createdAt, so each test decides which of the date and time
// fields are present.
Activity trip(ActivityPeriodicity periodicity, Activity::Fields extra = {}) {
    extra.id = "a1";
    extra.title = "Trip";
    extra.periodicity = periodicity;
    extra.createdAt = at(QDate(2026, 1, 1), 8);
    return Activity(std::move(extra));
}

using Range = std::pair<double, double>;

} // namespace

TEST(ActivityDateRangeTest, OneOffOverSeveralDays) {
    const QDate first(2026, 6, 3);
    const QDate middle(2026, 6, 4);
    const QDate last(2026, 6, 5);
    const Activity a = trip(ActivityPeriodicity::none,
                            {.dueDate = at(first), .endDate = at(last, 23), .dueTime = at(first, 9, 30)});

    EXPECT_EQ(ActivityDateRange::startDay(a), first);
    EXPECT_EQ(ActivityDateRange::endDay(a), last);
    EXPECT_TRUE(ActivityDateRange::isMultiDay(a));
    // Both ends count: the 3rd and the 5th are covered, the 2nd and the 6th are not.
    EXPECT_FALSE(ActivityDateRange::spansDay(a, first.addDays(-1)));
    EXPECT_TRUE(ActivityDateRange::spansDay(a, first));
    EXPECT_TRUE(ActivityDateRange::spansDay(a, last));
    EXPECT_FALSE(ActivityDateRange::spansDay(a, last.addDays(1)));
    EXPECT_FALSE(ActivityDateRange::continuedBefore(a, first));
    EXPECT_TRUE(ActivityDateRange::continuedBefore(a, middle));

    // 09:30 becomes 9 + 30/60 = 9.5, and since the activity goes on the next day, the first day is
    // filled up to 24.
    EXPECT_EQ(ActivityDateRange::visibleHourRange(a, first), (Range{9.5, 24.0}));
    EXPECT_EQ(ActivityDateRange::visibleHourRange(a, middle), (Range{0.0, 24.0}));
    // The 23:00 in endDate gives no hour. Only endTime does, and without one the last day has an
    // empty range at midnight.
    EXPECT_EQ(ActivityDateRange::visibleHourRange(a, last), (Range{0.0, 0.0}));
    // endTime is stored on the first day, yet its 17:15 applies to the last day, because endDate
    // decides the day and endTime only the hour.
    const Activity withEnd = a.copyWith({.endTime = at(first, 17, 15)});
    EXPECT_EQ(ActivityDateRange::visibleHourRange(withEnd, last), (Range{0.0, 17.25}));
}

TEST(ActivityDateRangeTest, DaysComeFromTheFirstPresentField) {
    const QDate day(2026, 10, 25);
    // Without a dueDate the day is taken from dueTime, and without any end the activity starts and
    // ends at 22:00, an empty range.
    const Activity timeOnly = trip(ActivityPeriodicity::none, {.dueTime = at(day, 22)});
    EXPECT_EQ(ActivityDateRange::startDay(timeOnly), day);
    EXPECT_EQ(ActivityDateRange::endDay(timeOnly), day);
    EXPECT_FALSE(ActivityDateRange::isMultiDay(timeOnly));
    EXPECT_TRUE(ActivityDateRange::spansDay(timeOnly, day));
    EXPECT_EQ(ActivityDateRange::visibleHourRange(timeOnly, day), (Range{22.0, 22.0}));

    // With no endDate, the date in endTime makes this a two-day activity, so the first day is cut
    // at 24.
    const Activity endTimeNextDay =
        trip(ActivityPeriodicity::none, {.dueTime = at(day, 22), .endTime = at(day.addDays(1), 2)});
    EXPECT_EQ(ActivityDateRange::endDay(endTimeNextDay), day.addDays(1));
    EXPECT_TRUE(ActivityDateRange::isMultiDay(endTimeNextDay));
    EXPECT_EQ(ActivityDateRange::visibleHourRange(endTimeNextDay, day), (Range{22.0, 24.0}));
    // Stored before such ends went on the next day: it runs to midnight all the same.
    const Activity endTimeOnItsDay = endTimeNextDay.copyWith({.endTime = at(day, 2)});
    EXPECT_EQ(ActivityDateRange::visibleHourRange(endTimeOnItsDay, day), (Range{22.0, 24.0}));
    // An end of 02:00 lies before the 22:00 start, so the end moment is moved to 02:00 on the
    // following day.
    EXPECT_EQ(ActivityDateRange::endMoment(endTimeOnItsDay), at(day.addDays(1), 2));

    // createdAt is set here but is not used as a substitute for a missing date.
    const Activity undated = trip(ActivityPeriodicity::none);
    EXPECT_FALSE(ActivityDateRange::startDay(undated));
    EXPECT_FALSE(ActivityDateRange::endDay(undated));
    EXPECT_FALSE(ActivityDateRange::spansDay(undated, day));
}

TEST(ActivityDateRangeTest, RecurringActivitiesUseTheirOccurrencesAndTimes) {
    const QDate start(2026, 3, 2);
    // The endDate three days on would make a one-off span several days. For a repeating activity
    // it must not, so the day after the start is neither spanned nor continued.
    const Activity a = trip(ActivityPeriodicity::weekly, {.dueDate = at(start),
                                                          .endDate = at(start.addDays(3)),
                                                          .dueTime = at(start, 8, 45),
                                                          .endTime = at(start, 10)});
    EXPECT_FALSE(ActivityDateRange::isMultiDay(a));
    EXPECT_FALSE(ActivityDateRange::continuedBefore(a, start.addDays(1)));
    // 28 days are four whole weeks, so this is an occurrence, although the clocks change on the
    // day before it.
    EXPECT_TRUE(ActivityDateRange::spansDay(a, start.addDays(28)));
    EXPECT_FALSE(ActivityDateRange::spansDay(a, start.addDays(1)));
    EXPECT_EQ(ActivityDateRange::visibleHourRange(a, start.addDays(28)), (Range{8.75, 10.0}));
    // With a start but no end the range is empty at 08:45; with neither time it is empty at
    // midnight.
    EXPECT_EQ(ActivityDateRange::visibleHourRange(a.copyWith({.resetEndTime = true}), start),
              (Range{8.75, 8.75}));
    EXPECT_EQ(
        ActivityDateRange::visibleHourRange(a.copyWith({.resetDueTime = true, .resetEndTime = true}), start),
        (Range{0.0, 0.0}));
}

TEST(ActivityDateRangeTest, ElapsedFraction) {
    // Times stored on an ordinary day, asked about on the days the clocks change.
    const QDate stored(2026, 3, 10);
    const QDate spring(2026, 3, 29);
    const QDate autumn(2026, 10, 25);
    const Activity hour = trip(ActivityPeriodicity::daily,
                               {.dueDate = at(stored), .dueTime = at(stored, 10), .endTime = at(stored, 11)});
    const Activity overnight =
        trip(ActivityPeriodicity::daily,
             {.dueDate = at(stored), .dueTime = at(stored, 23), .endTime = at(stored.addDays(1), 1)});
    const Activity inTheGap =
        trip(ActivityPeriodicity::daily,
             {.dueDate = at(stored), .dueTime = at(stored, 2, 30), .endTime = at(stored, 3, 30)});
    // Two hours on the clock face. At 03:00 the fraction is 1.5 / 2 = 0.75 on both change days,
    // although only half an hour has really passed in spring and two and a half in autumn.
    const Activity hourAcross =
        trip(ActivityPeriodicity::daily,
             {.dueDate = at(stored), .dueTime = at(stored, 1, 30), .endTime = at(stored, 3, 30)});
    // An empty expected value means that there is no fraction at all, which is different from 0.0.
    struct Case {
        const char *name;
        Activity activity;
        QDate day;
        QDateTime now;
        std::optional<double> expected;
    };
    // The overnight block shows the day rule: it belongs to the day it starts on, so 00:30 on the
    // next date is 1.5 of 2 hours, or 0.75. An end before the start is moved to the next day only
    // when there is no endDate; with one, no fraction is given. A block of half a second gives
    // none either.
    const QList<Case> cases = {
        {"before the start", hour, spring, at(spring, 9, 59), std::nullopt},
        {"halfway", hour, spring, at(spring, 10, 30), 0.5},
        {"at the end", hour, spring, at(spring, 11), 1.0},
        {"whole seconds", hour, autumn, at(autumn, 10, 0, 36), 0.01},
        {"overnight, after midnight", overnight, autumn, at(autumn.addDays(1), 0, 30), 0.75},
        // Drawn from 02:30 to 03:30, an hour the clock skips that night: the line of 03:45 has
        // passed it, as it has passed a block of 01:30-03:30 three quarters of the way.
        {"start in the skipped hour", inTheGap, spring, at(spring, 3, 45), 1.0},
        {"across the skipped hour", hourAcross, spring, at(spring, 3), 0.75},
        {"across the repeated hour", hourAcross, autumn, at(autumn, 3), 0.75},
        {"no end time", hour.copyWith({.resetEndTime = true}), spring, at(spring, 10, 30), std::nullopt},
        // Stored before such ends went on the next day.
        {"overnight, the end on the start's day", overnight.copyWith({.endTime = at(stored, 1)}), autumn,
         at(autumn.addDays(1), 0, 30), 0.75},
        {"end before start with an end date",
         hour.copyWith({.endDate = at(stored), .endTime = at(stored, 9)}), spring, at(spring, 10, 30),
         std::nullopt},
        {"under a second", hour.copyWith({.endTime = at(stored, 10).addMSecs(500)}), spring,
         at(spring, 10).addMSecs(200), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto fraction = ActivityDateRange::elapsedFraction(c.activity, c.day, c.now);
        // Both must agree on having a value before either is read below; a mismatch ends the whole
        // test, including the remaining cases.
        ASSERT_EQ(fraction.has_value(), c.expected.has_value());
        if (fraction) {
            EXPECT_DOUBLE_EQ(*fraction, *c.expected);
        }
    }
}
