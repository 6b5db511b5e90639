/*
 * Checks which calendar days a repeating activity falls on. Most tests build an activity with
 * series() and compare the days that occurrences() lists against dates worked out by hand. A
 * randomised test then puts single days to both occursOnDay() and a plain reference rule, and the
 * last test feeds in the largest numbers. Days are what matters throughout: the time of day in a
 * start or end date must not change an answer.
 */
#include "features/activities/domain/entities/activity_recurrence.h"

#include "core/utils/calendar_day.h"
#include "support/local_date_time.h"
#include "support/reference_day_rules.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <random>

// Has to stand in the global namespace, where QDate lives, because GoogleTest finds it by
// argument-dependent lookup. Inside the unnamed namespace below it would not be found and failures
// would not show ISO dates.
static void PrintTo(const QDate &day, std::ostream *out) {
    *out << day.toString(Qt::ISODate).toStdString();
}

namespace {

// Overwrites the id, title, periodicity, due date and creation date in extra, so setting those
// there has no effect. A test that needs another due time changes it afterwards with copyWith().
Activity series(ActivityPeriodicity periodicity, QDate start, Activity::Fields extra = {}) {
    extra.id = "s1";
    extra.title = "Series";
    extra.periodicity = periodicity;
    extra.dueDate = at(start, 9);
    extra.createdAt = at(QDate(2026, 1, 1), 8);
    return Activity(std::move(extra));
}

// Both ends of the range belong to it: asking a daily series for 1 to 3 March yields all three
// days.
QList<QDate> occurrences(const Activity &activity, QDate from, QDate to) {
    return ActivityRecurrence::getOccurrencesInRange(activity, from, to);
}

} // namespace

TEST(ActivityRecurrenceTest, StartAndEndBoundTheSeries) {
    // The end date is 00:05 on the 12th while the activity is due at 9. The 12th must still occur,
    // since the end is compared by day and not by time.
    const Activity a = series(ActivityPeriodicity::daily, QDate(2026, 3, 10),
                              {.repeatEndDate = at(QDate(2026, 3, 12), 0, 5)});
    EXPECT_EQ(occurrences(a, QDate(2026, 3, 1), QDate(2026, 3, 20)),
              (QList<QDate>{QDate(2026, 3, 10), QDate(2026, 3, 11), QDate(2026, 3, 12)}));
    // The due date anchors the series, so without one even the former start day is no occurrence.
    EXPECT_FALSE(ActivityRecurrence::occursOnDay(a.copyWith({.resetDueDate = true}), QDate(2026, 3, 10)));
}

TEST(ActivityRecurrenceTest, OneOffOccursOnlyOnItsDueDay) {
    // The activity spans 3 to 5 June, yet only the 3rd is an occurrence; the days it merely covers
    // are not.
    const Activity a =
        series(ActivityPeriodicity::none, QDate(2026, 6, 3), {.endDate = at(QDate(2026, 6, 5))});
    EXPECT_TRUE(ActivityRecurrence::occursOnDay(a, QDate(2026, 6, 3)));
    EXPECT_FALSE(ActivityRecurrence::occursOnDay(a, QDate(2026, 6, 4)));
    EXPECT_EQ(occurrences(a, QDate(2026, 6, 1), QDate(2026, 6, 30)), QList<QDate>{QDate(2026, 6, 3)});
    // This range starts inside the span but after the due day, so it must come back empty.
    EXPECT_TRUE(occurrences(a, QDate(2026, 6, 4), QDate(2026, 6, 30)).isEmpty());
}

// One row of the rule table. The expected days must be in ascending order, because the lists are
// compared element by element.
struct RuleCase {
    const char *name;
    Activity activity;
    QDate from;
    QDate to;
    QList<QDate> expected;
};

// A start day that breaks its own rule is not an occurrence and uses up no count: weekdays from
// Saturday 7 March, five times, run from Monday the 9th to Friday the 13th. Days before the start
// are dropped too, so monthly days 5 and 20 from 10 January begin on the 20th.
TEST(ActivityRecurrenceTest, RulesByPeriodicity) {
    using P = ActivityPeriodicity;
    // Weekly and custom count their weeks differently. Weekly uses blocks of seven days from the
    // start: from Wednesday 4 March with interval 2, the first block is 4 to 10 March and holds
    // the 4th and Monday the 9th, and the next active one begins on the 18th. Custom goes back to
    // the Monday of the start week: from Sunday 8 March that is the 2nd, so the next active week
    // is 16 to 22 March. Weekends with interval 3 need both a Saturday or Sunday and a multiple of
    // three days from the start: 1 March plus 0, 6, 21 and 27.
    const QList<RuleCase> cases = {
        {"daily every second day, three times",
         series(P::daily, {2026, 3, 1}, {.repeatInterval = 2, .repeatCount = 3}),
         {2026, 3, 1},
         {2026, 3, 10},
         {{2026, 3, 1}, {2026, 3, 3}, {2026, 3, 5}}},
        {"interval 0 and count 0 mean every day without limit",
         series(P::daily, {2026, 3, 1}, {.repeatInterval = 0, .repeatCount = 0}),
         {2026, 3, 1},
         {2026, 3, 3},
         {{2026, 3, 1}, {2026, 3, 2}, {2026, 3, 3}}},
        {"negative interval counts as 1",
         series(P::daily, {2026, 3, 1}, {.repeatInterval = -3}),
         {2026, 3, 2},
         {2026, 3, 3},
         {{2026, 3, 2}, {2026, 3, 3}}},
        {"weekly every second week on Monday and Wednesday from a Wednesday",
         series(P::weekly, {2026, 3, 4}, {.repeatDays = {1, 3}, .repeatInterval = 2}),
         {2026, 3, 1},
         {2026, 3, 31},
         {{2026, 3, 4}, {2026, 3, 9}, {2026, 3, 18}, {2026, 3, 23}}},
        {"weekly without days keeps the start weekday",
         series(P::weekly, {2026, 3, 5}),
         {2026, 3, 1},
         {2026, 3, 20},
         {{2026, 3, 5}, {2026, 3, 12}, {2026, 3, 19}}},
        {"weekly count counts both days of a week",
         series(P::weekly, {2026, 3, 2}, {.repeatDays = {1, 3}, .repeatCount = 3}),
         {2026, 3, 1},
         {2026, 3, 31},
         {{2026, 3, 2}, {2026, 3, 4}, {2026, 3, 9}}},
        {"monthly on the 31st skips short months",
         series(P::monthly, {2026, 1, 31}),
         {2026, 1, 1},
         {2026, 6, 30},
         {{2026, 1, 31}, {2026, 3, 31}, {2026, 5, 31}}},
        {"monthly on chosen days of the month",
         series(P::monthly, {2026, 1, 10}, {.repeatDays = {5, 20}, .repeatInterval = 2}),
         {2026, 1, 1},
         {2026, 4, 30},
         {{2026, 1, 20}, {2026, 3, 5}, {2026, 3, 20}}},
        {"monthly on the last Friday",
         series(P::monthly, {2026, 1, 2}, {.monthlyPattern = MonthlyPattern::weekOfMonth, .weekOfMonth = -1}),
         {2026, 1, 1},
         {2026, 4, 30},
         {{2026, 1, 30}, {2026, 2, 27}, {2026, 3, 27}, {2026, 4, 24}}},
        {"monthly on the second Friday",
         series(P::monthly, {2026, 1, 2}, {.monthlyPattern = MonthlyPattern::weekOfMonth, .weekOfMonth = 2}),
         {2026, 1, 1},
         {2026, 3, 31},
         {{2026, 1, 9}, {2026, 2, 13}, {2026, 3, 13}}},
        {"monthly by week without a week never occurs, not even at the start",
         series(P::monthly, {2026, 1, 2}, {.monthlyPattern = MonthlyPattern::weekOfMonth}),
         {2026, 1, 1},
         {2026, 3, 31},
         {}},
        {"monthly on the last day",
         series(P::monthly, {2026, 1, 15}, {.monthlyPattern = MonthlyPattern::lastDayOfMonth}),
         {2026, 1, 1},
         {2026, 3, 31},
         {{2026, 1, 31}, {2026, 2, 28}, {2026, 3, 31}}},
        {"yearly from 29 February only in leap years on the interval",
         series(P::yearly, {2024, 2, 29}, {.repeatInterval = 2}),
         {2024, 1, 1},
         {2033, 12, 31},
         {{2024, 2, 29}, {2028, 2, 29}, {2032, 2, 29}}},
        {"custom without days never occurs",
         series(P::custom, {2026, 3, 2}),
         {2026, 3, 1},
         {2026, 3, 31},
         {}},
        {"custom weeks start on the Monday of the start week",
         series(P::custom, {2026, 3, 8}, {.repeatDays = {1, 7}, .repeatInterval = 2}),
         {2026, 3, 1},
         {2026, 3, 31},
         {{2026, 3, 8}, {2026, 3, 16}, {2026, 3, 22}, {2026, 3, 30}}},
        {"weekdays from a Saturday, five times",
         series(P::weekdays, {2026, 3, 7}, {.repeatCount = 5}),
         {2026, 3, 1},
         {2026, 3, 31},
         {{2026, 3, 9}, {2026, 3, 10}, {2026, 3, 11}, {2026, 3, 12}, {2026, 3, 13}}},
        {"weekends every third day",
         series(P::weekends, {2026, 3, 1}, {.repeatInterval = 3}),
         {2026, 3, 1},
         {2026, 3, 31},
         {{2026, 3, 1}, {2026, 3, 7}, {2026, 3, 22}, {2026, 3, 28}}},
    };
    for (const auto &c : cases) {
        // Puts the row's name into a failure, since all rows share the one expectation below.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(occurrences(c.activity, c.from, c.to), c.expected);
    }
}

// Times of day and clock changes (Europe/Berlin: 29 March and 25 October 2026) must not move a day.
TEST(ActivityRecurrenceTest, DaysDoNotDependOnTimesOrClockChanges) {
    // From 23:59 on the 28th to 00:01 on the 30th only 23 hours and 2 minutes pass in that zone,
    // yet three calendar days must occur. Dividing elapsed time by 24 hours would lose days.
    const Activity lateStart = series(ActivityPeriodicity::daily, QDate(2026, 3, 28),
                                      {.repeatEndDate = at(QDate(2026, 3, 30), 0, 1), .repeatInterval = 1});
    const Activity late = lateStart.copyWith({.dueDate = at(QDate(2026, 3, 28), 23, 59)});
    const QList<QDate> expected{{2026, 3, 28}, {2026, 3, 29}, {2026, 3, 30}};
    EXPECT_EQ(occurrences(late, QDate(2026, 3, 27), QDate(2026, 3, 31)), expected);

    // The two Sundays lie 169 hours apart, as the second is the day the clocks go back. The range
    // runs to the end of November, so a third occurrence on 1 November would show if the count
    // were ignored.
    const Activity weekly = series(ActivityPeriodicity::weekly, QDate(2026, 10, 18), {.repeatCount = 2})
                                .copyWith({.dueDate = at(QDate(2026, 10, 18), 23, 30)});
    EXPECT_EQ(occurrences(weekly, QDate(2026, 10, 1), QDate(2026, 11, 30)),
              (QList<QDate>{{2026, 10, 18}, {2026, 10, 25}}));

    // A start held in UTC that is already the next local day.
    const Activity utc = series(ActivityPeriodicity::none, QDate(2026, 3, 1))
                             .copyWith({.dueDate = QDateTime(QDate(2026, 3, 1), QTime(23, 30), Qt::UTC)});
    // Holds only where local time is at least half an hour ahead of UTC: in Berlin 23:30 UTC on 1
    // March is 00:30 on the 2nd.
    EXPECT_TRUE(ActivityRecurrence::occursOnDay(utc, QDate(2026, 3, 2)));
    EXPECT_FALSE(ActivityRecurrence::occursOnDay(utc, QDate(2026, 3, 1)));
}

// The counted paths compute counts without walking the days; they must answer as the walk does.
TEST(ActivityRecurrenceTest, AgreesWithTheDayByDayRules) {
    // The fixed seed makes a failing round repeatable with the same build. Adding, removing or
    // reordering pick() calls changes all the input drawn after that point.
    std::mt19937 random(20261214);
    // Both bounds can be drawn. The generator is captured by reference, so each call moves it on.
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const QDate origin(2023, 1, 1);
    int checkedDays = 0;
    int occurringDays = 0;
    for (int round = 0; round < 5000; ++round) {
        Activity::Fields f;
        // The highest index drawn, 7, is custom.
        f.periodicity = static_cast<ActivityPeriodicity>(pick(0, 7));
        const QDate start = origin.addDays(pick(0, 1500));
        f.dueDate = at(start, pick(0, 23), pick(0, 59));
        // About one round in nine gets an interval of 0 or -1, which must behave like 1.
        f.repeatInterval = pick(0, 8) == 0 ? pick(-1, 0) : pick(1, 5);
        // Two rounds in three have a count, and a quarter of those are 0 or -1, which must not
        // limit the series.
        if (pick(0, 2) > 0) f.repeatCount = pick(0, 3) == 0 ? pick(-1, 0) : pick(1, 40);
        // The end may fall up to five days before the start, which leaves a series with no days at
        // all.
        if (pick(0, 3) == 0) f.repeatEndDate = at(start.addDays(pick(-5, 700)), pick(0, 23));
        const bool monthDays = f.periodicity == ActivityPeriodicity::monthly;
        // Both ranges reach one past the valid days on either side, 1 to 31 or 1 to 7. Up to three
        // are drawn, unsorted and possibly repeated, and an empty list is possible too.
        for (int k = pick(0, 3); k > 0; --k)
            f.repeatDays.append(monthDays ? pick(0, 32) : pick(0, 8));
        if (monthDays && pick(0, 4) > 0) f.monthlyPattern = static_cast<MonthlyPattern>(pick(0, 2));
        // Set for other periodicities as well, where both sides must treat it alike. Mostly -1 or
        // 1 to 5, now and then a value outside these such as 0 or 6.
        if (pick(0, 4) > 0)
            f.weekOfMonth = pick(0, 6) == 0 ? pick(-2, 6) : (pick(0, 2) == 0 ? -1 : pick(1, 5));
        // The range of ordinary starts contains a single 29 February, so leap day starts need
        // their own draw. It picks 2012, 2016, 2020 or 2024.
        if (f.periodicity == ActivityPeriodicity::yearly && pick(0, 2) == 0) {
            f.dueDate = at(QDate(2024 - 4 * pick(0, 3), 2, 29), 12);
        }
        f.id = QString::number(round);
        const Activity a(f);
        // Read back from the due date and not taken from start, which no longer applies once the
        // leap day branch has replaced it.
        const QDate first = calendarDay(*f.dueDate);
        for (int k = 0; k < 60; ++k) {
            // Half the days lie close to the start, where counts and the first steps matter; the
            // rest reach almost seven years on, for long intervals and leap years.
            const QDate day = pick(0, 1) ? first.addDays(pick(-3, 120)) : first.addDays(pick(0, 2500));
            const bool expected = reference::occursOnDay(a, day);
            // Stops at the first mismatch and prints the whole rule. A count or week of -9, or a
            // pattern of 9, means that the value was not set.
            ASSERT_EQ(ActivityRecurrence::occursOnDay(a, day), expected)
                << "round " << round << " day " << day.toString(Qt::ISODate).toStdString() << " periodicity "
                << int(f.periodicity) << " start " << f.dueDate->toString(Qt::ISODate).toStdString()
                << " interval " << f.repeatInterval << " count " << f.repeatCount.value_or(-9) << " days "
                << ::testing::PrintToString(std::vector<int>(f.repeatDays.begin(), f.repeatDays.end()))
                << " pattern " << int(f.monthlyPattern.value_or(MonthlyPattern(9))) << " week "
                << f.weekOfMonth.value_or(-9);
            // 5000 rounds of 60 days make 300000 checks, so more than 15000 of them have to be
            // occurring days.
            ++checkedDays;
            occurringDays += expected;
        }
    }
    // Guards the generator: it must produce plenty of occurring days to compare.
    EXPECT_GT(occurringDays, checkedDays / 20);
}

// The form takes any typed interval or count that fits an int, and a backup or another device
// any that fits 64 bits; the rules must not overflow on the largest: the start still occurs, the
// next step lies beyond any calendar, and a count that large limits nothing.
TEST(ActivityRecurrenceTest, TheLargestIntervalsAndCountsDoNotOverflow) {
    const QDate start(2026, 3, 2); // a Monday
    using P = ActivityPeriodicity;
    for (const qint64 largest : {qint64(INT_MAX), std::numeric_limits<qint64>::max()})
        for (const P periodicity :
             {P::daily, P::weekdays, P::weekends, P::weekly, P::monthly, P::yearly, P::custom}) {
            SCOPED_TRACE(int(periodicity));
            SCOPED_TRACE(largest);
            Activity::Fields wide;
            wide.repeatInterval = largest;
            // The chosen days include the start itself: day 2 of the month for monthly, Monday and
            // Wednesday for the others.
            wide.repeatDays = periodicity == P::monthly ? QList<qint64>{2} : QList<qint64>{1, 3};
            const Activity huge = series(periodicity, start, wide);
            // The start is a Monday, so a weekend series cannot occur on it.
            if (periodicity != P::weekends) {
                EXPECT_TRUE(ActivityRecurrence::occursOnDay(huge, start));
            }
            // The start's own week may hold more of its days; no later week does.
            EXPECT_TRUE(occurrences(huge, start.addDays(7), start.addYears(50)).isEmpty());

            Activity::Fields counted;
            counted.repeatCount = largest;
            counted.repeatDays = wide.repeatDays;
            const Activity many = series(periodicity, start, counted);
            // The same rule without a count serves as the yardstick for the counted one.
            const Activity unlimited =
                series(periodicity, start, Activity::Fields{.repeatDays = wide.repeatDays});
            // Forty years on, a daily series has passed more than 14000 occurrences. If the count
            // overflowed into an early end, the first list would be empty while the second is not.
            EXPECT_EQ(occurrences(many, start.addYears(40), start.addYears(41)),
                      occurrences(unlimited, start.addYears(40), start.addYears(41)));
        }
}
