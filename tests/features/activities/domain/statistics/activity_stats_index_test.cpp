/*
 * Checks which activities count as planned and completed on a day, and that the ways of asking
 * agree. The earlier tests pin the rules with expected values, through an index built once from
 * activities and exceptions or through computeDayStats for a single day. The last two tests hold
 * no expected values: they walk ranges of days and compare the index's answer with dayStatsOf,
 * which takes the lists anew for each day. A rule changed on one side alone therefore fails there.
 */
#include "features/activities/domain/statistics/activity_stats_index.h"

#include "features/activities/domain/statistics/activity_stats.h"
#include "support/activity_builder.h"
#include "support/activity_exception_builder.h"

#include <gtest/gtest.h>

namespace {

// Keeps the order of the list, so the comparisons below check the order of the activities as well
// as their ids.
QStringList idsIn(const QList<Activity> &activities) {
    QStringList ids;
    for (const Activity &a : activities)
        ids.append(a.id());
    return ids;
}

} // namespace

TEST(ActivityStatsIndexTest, DayKeyIsYearMonthDay) {
    // The digits are year, month and day: 2024 * 10000 + 3 * 100 + 7 = 20240307. A year below 1000
    // gives a shorter number, with no padding.
    EXPECT_EQ(ActivityStatsIndex::dayKey(QDate(2024, 3, 7)), 20240307);
    EXPECT_EQ(ActivityStatsIndex::dayKey(QDate(999, 12, 31)), 9991231);
}

TEST(ActivityStatsIndexTest, BuildKeysDeletedOccurrencesBySeriesAndCompletionsByActivity) {
    const QDate day(2026, 3, 29); // clocks go forward in Berlin
    const auto index = ActivityStatsIndex::build(
        {anActivity()
             .id("listed")
             .daily()
             .startingOn({2026, 3, 1})
             .completedOn({day})
             .lastCompletedOn({2026, 3, 2}),
         anActivity().id("lastOnly").daily().startingOn({2026, 3, 1}).lastCompletedOn(day),
         anActivity().id("never").daily().startingOn({2026, 3, 1})},
        {anException().id("gone").forSeries("root").on(day).deleted().with(
             [](auto &f) { f.originalDate = QDateTime(QDate(2026, 3, 29), QTime(23, 30)); }),
         anException().id("changed").forSeries("other").on(day)});

    // The exception's original date is 23:30 on the 29th, not the start of the day, and it still
    // has to be found by its calendar day.
    EXPECT_TRUE(index.isDeletedOccurrence("root", day));
    EXPECT_FALSE(index.isDeletedOccurrence("root", day.addDays(1)));
    EXPECT_FALSE(index.isDeletedOccurrence("other", day)) << "a changed occurrence is not deleted";
    EXPECT_FALSE(index.isDeletedOccurrence("unknown", day));

    EXPECT_TRUE(index.isCompletedOn("listed", day));
    EXPECT_FALSE(index.isCompletedOn("listed", QDate(2026, 3, 2))) << "the list wins over lastCompletedOn";
    EXPECT_TRUE(index.isCompletedOn("lastOnly", day));
    // An activity without completions gets no entry at all, rather than an empty one.
    EXPECT_FALSE(index.completedDaysByActivity().contains("never"));
    EXPECT_FALSE(index.isCompletedOn("never", day));
}

TEST(ActivityStatsIndexTest, CompletedDayIsMatchedByCalendarDayWhateverItsTime) {
    const auto index = ActivityStatsIndex::build(
        {anActivity().id("late").daily().startingOn({2026, 10, 20}).with([](auto &f) {
            // In Berlin the clocks go back on this day, which lasts 25 hours. 23:59 is 24 hours
            // and 59 minutes after its start, so counting in steps of 24 hours would put it on the
            // 26th.
            f.completedDates = {QDateTime(QDate(2026, 10, 25), QTime(23, 59))};
        })},
        {});
    EXPECT_TRUE(index.isCompletedOn("late", QDate(2026, 10, 25)));
    EXPECT_FALSE(index.isCompletedOn("late", QDate(2026, 10, 26)));
}

TEST(ActivityStatsIndexTest, DayStatsPlansOneOffsBySpanAndCompletesThemOnlyByStatus) {
    const QDate day(2026, 6, 4);
    const auto stats =
        computeDayStats({anActivity().id("span").on({2026, 6, 3}).endingOn({2026, 6, 5}),
                         anActivity().id("doneTask").on(day).status(ActivityStatus::completed),
                         anActivity().id("markedOnly").on(day).completedOn({day}),
                         anActivity().id("otherDay").on({2026, 6, 5}).status(ActivityStatus::completed),
                         anActivity().id("undated")},
                        day, {});

    EXPECT_EQ(stats.date(), day);
    // The span from the 3rd to the 5th covers the 4th without starting or ending on it. The task
    // of the 5th and the one without a date stay out.
    EXPECT_EQ(idsIn(stats.planned()), (QStringList{"span", "doneTask", "markedOnly"}));
    // A one-off with the day in its completed dates is still open while its status is not
    // completed; for a series those dates are what counts.
    EXPECT_EQ(idsIn(stats.completed()), QStringList{"doneTask"});
    EXPECT_EQ(idsIn(stats.remaining()), (QStringList{"span", "markedOnly"}));
}

TEST(ActivityStatsIndexTest, DayStatsPlansLiveOccurrencesOfUnfinishedSeries) {
    const QDate day(2026, 3, 29);
    const QList<Activity> activities{
        anActivity().id("done").daily().startingOn({2026, 3, 1}).completedOn({day}),
        anActivity().id("open").daily().startingOn({2026, 3, 1}).completedOn({day.addDays(-1)}),
        anActivity().id("finished").daily().startingOn({2026, 3, 1}).status(ActivityStatus::completed),
        anActivity().id("notToday").weekly({1}).startingOn({2026, 3, 2}), // Mondays; the 29th is a Sunday
        anActivity().id("member").rootSeriesId("root").daily().startingOn({2026, 3, 1}),
        anActivity().id("done").daily().startingOn({2026, 3, 1}).title("repeated id"),
    };
    // Keyed by the series root: the member's occurrence is gone, the root's own id is not involved.
    const QList<ActivityException> exceptions{anException().forSeries("root").on(day).deleted()};

    const auto stats = ActivityStatsIndex::build(activities, exceptions).dayStats(day);

    // Four of the six rows drop out: "finished" by its status, "notToday" by its weekday, "member"
    // by the deleted occurrence of its root, and the second "done" by its repeated id.
    EXPECT_EQ(idsIn(stats.planned()), (QStringList{"done", "open"}));
    EXPECT_EQ(stats.planned().first().title(), "Activity") << "the first of a repeated id is counted";
    EXPECT_EQ(idsIn(stats.completed()), QStringList{"done"});
    // Its completion is for the day before, which leaves this day's occurrence open.
    EXPECT_EQ(idsIn(stats.remaining()), QStringList{"open"});
    EXPECT_FALSE(stats.isComplete());
    EXPECT_DOUBLE_EQ(stats.fraction(), 0.5);
}

TEST(ActivityStatsIndexTest, DayStatsCountsByType) {
    const QDate day(2026, 3, 3);
    const auto stats = computeDayStats(
        {anActivity().id("h1").habit().daily().startingOn(day).completedOn({day}),
         anActivity().id("h2").habit().daily().startingOn(day),
         anActivity().id("t1").type(ActivityType::task).on(day).status(ActivityStatus::completed)},
        day, {});
    // One of the two habits has this day among its completions; the task counts as completed by
    // its status.
    EXPECT_EQ(stats.plannedOf(ActivityType::habit), 2);
    EXPECT_EQ(stats.completedOf(ActivityType::habit), 1);
    EXPECT_EQ(stats.plannedOf(ActivityType::task), 1);
    EXPECT_EQ(stats.completedOf(ActivityType::task), 1);
    EXPECT_EQ(stats.plannedOf(ActivityType::event), 0);
}

TEST(ActivityStatsIndexTest, CompletenessOfADay) {
    const QDate day(2026, 3, 3);
    const auto empty = computeDayStats({anActivity().on(day.addDays(1))}, day, {});
    EXPECT_TRUE(empty.planned().isEmpty());
    // With nothing planned the fraction is 0 instead of a division by zero, and the day is not
    // complete even though nothing remains.
    EXPECT_DOUBLE_EQ(empty.fraction(), 0.0);
    EXPECT_FALSE(empty.isComplete());

    const auto all = computeDayStats({anActivity().on(day).status(ActivityStatus::completed)}, day, {});
    EXPECT_TRUE(all.isComplete());
    EXPECT_DOUBLE_EQ(all.fraction(), 1.0);
}

// The one-day answer without an index must be the index's answer, including the rules for
// repeated ids, deleted occurrences, the completion fallback and the spring clock change.
TEST(ActivityStatsIndexTest, OneDayWithoutAnIndexAnswersAsTheIndex) {
    // Starts run from 20 to 26 March, so the days compared below include the clock change on the
    // 29th.
    const QDate start(2026, 3, 20);
    QList<Activity> activities;
    QList<ActivityException> exceptions;
    for (int i = 0; i < 60; ++i) {
        // Rows 45 to 59 take the ids a0 to a14 again. They get the same kind of rule as the first
        // row of that id, since 45 is a multiple of 5, but another start day, since it is not a
        // multiple of 7. Which row is counted therefore shows in the result.
        const QString id = QStringLiteral("a%1").arg(i % 45); // every fourth id repeats
        const QDate first = start.addDays(i % 7);
        ActivityBuilder b = anActivity().id(id);
        switch (i % 5) {
        case 0:
            b.daily().startingOn(first).completedOn({first.addDays(2), QDate(2026, 3, 29)});
            break;
        case 1:
            // The completion may fall on a day the rule skips. For i = 1 the start is Saturday 21
            // March and the completion Saturday the 28th, while the rule has Monday, Wednesday and
            // Sunday.
            b.weekly({1, 3, 7}).startingOn(first).lastCompletedOn(first.addDays(7));
            break;
        case 2:
            b.on(first).endingOn(first.addDays(3)).status(ActivityStatus::completed);
            break;
        case 3:
            // i runs through 3, 8, 13 and so on, odd and even in turn, so half of these series are
            // finished and half still open.
            b.daily(2)
                .startingOn(first)
                .repeatEndDate(first.addDays(9))
                .status(i % 2 ? ActivityStatus::completed : ActivityStatus::notStarted);
            break;
        default:
            b.on(first).at(QTime(2, 30));
            break;
        }
        activities.append(b.build());
        // Every third row gets an exception, and those with an even i are deletions; the others
        // must not hide an occurrence. Row 0 deletes a day of "a0", while row 45 adds a mere
        // change to the same id.
        if (i % 3 == 0)
            exceptions.append(anException()
                                  .id(QStringLiteral("x%1").arg(i))
                                  .forSeries(id)
                                  .on(first.addDays(i % 4))
                                  .deleted(i % 2 == 0)
                                  .build());
    }
    const auto index = ActivityStatsIndex::build(activities, exceptions);
    // From the day before the earliest start to 5 April, one day after the latest repeat end: a
    // start on 26 March plus 9 days is 4 April.
    for (QDate day = start.addDays(-1); day <= start.addDays(16); day = day.addDays(1)) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(ActivityStatsIndex::dayStatsOf(activities, exceptions, day), index.dayStats(day));
    }
}

// The index reads each series from facts worked out once; every day must still read as the plain
// pass over the activities reads it, whatever the rule, the completions, the clock or the flags.
TEST(ActivityStatsIndexTest, TheIndexedDayAnswersAsThePlainPassInTrickyCases) {
    // Builds moments whose UTC date can differ from the local one; Berlin is one hour ahead of UTC
    // in winter and two in summer.
    const auto utc = [](QDate day, QTime time) { return QDateTime(day, time, Qt::UTC); };
    struct Case {
        const char *name;
        QList<Activity> activities;
        QList<ActivityException> exceptions;
        QDate from;
        QDate to;
    };
    // Both ends of a case's range are compared. The first range holds all of February 2026, so the
    // rules for the 29th, 30th and 31st and the yearly 29 February meet a month without those
    // days.
    const QList<Case> cases{
        {"every rule of a series",
         {anActivity().id("every3").daily(3).startingOn({2026, 1, 30}).repeatCount(12),
          anActivity().id("weekly").weekly({1, 4, 7}, 2).startingOn({2026, 1, 28}),
          anActivity().id("weekly-empty").weekly().startingOn({2026, 2, 3}),
          anActivity().id("the31st").periodicity(ActivityPeriodicity::monthly).startingOn({2026, 1, 31}),
          anActivity()
              .id("monthly-days")
              .periodicity(ActivityPeriodicity::monthly)
              .repeatDays({1, 15, 29, 30, 31})
              .startingOn({2026, 1, 15}),
          anActivity()
              .id("last-friday")
              .periodicity(ActivityPeriodicity::monthly)
              .startingOn({2026, 1, 30})
              .with([](auto &f) {
                  // The start, 30 January 2026, is the last Friday of its month; the next one, 27
                  // February, lies in the range too.
                  f.monthlyPattern = MonthlyPattern::weekOfMonth;
                  f.weekOfMonth = -1;
              }),
          anActivity().id("leap").periodicity(ActivityPeriodicity::yearly).startingOn({2024, 2, 29}),
          anActivity()
              .id("custom")
              .periodicity(ActivityPeriodicity::custom, 3)
              .repeatDays({2, 6})
              .startingOn({2026, 2, 1}),
          anActivity().id("ended").daily().startingOn({2026, 1, 1}).repeatEndDate({2026, 2, 14}),
          anActivity().id("finished").daily().startingOn({2026, 1, 1}).status(ActivityStatus::completed),
          anActivity().id("undated").daily().with([](auto &f) { f.dueDate.reset(); })},
         {},
         {2026, 1, 25},
         {2026, 3, 5}},
        {"completions on other days, the fallback and repeated ids",
         {anActivity().id("habit").daily().startingOn({2026, 3, 1}).completedOn({{2026, 3, 2}, {2026, 3, 9}}),
          anActivity().id("habit").daily().startingOn({2026, 3, 1}).completedOn({{2026, 3, 4}}),
          anActivity().id("habit").on({2026, 3, 5}).status(ActivityStatus::completed),
          anActivity().id("fallback").weekly({2}).startingOn({2026, 3, 1}).lastCompletedOn({2026, 3, 10}),
          anActivity().id("stray").daily(2).startingOn({2026, 3, 1}).completedOn({{2026, 3, 4}}),
          anActivity().id("member").daily().startingOn({2026, 3, 6}).rootSeriesId("habit"),
          anActivity().id("one-off").on({2026, 3, 3}).completedOn({{2026, 3, 4}})},
         {anException().id("d1").forSeries("habit").on({2026, 3, 3}).deleted(),
          anException().id("d2").forSeries("member").on({2026, 3, 7}).deleted(),
          anException().id("moved").forSeries("fallback").on({2026, 3, 10}).title("moved"),
          anException().id("nobody").forSeries("missing").on({2026, 3, 8}).deleted()},
         {2026, 2, 27},
         {2026, 3, 14}},
        {"UTC moments near midnight and the spring clock change",
         {anActivity().id("late").daily().startingOn({2026, 3, 27}).with([&](auto &f) {
              // In Berlin these are 00:30 on the 29th and 00:30 on the 30th, each a day later than
              // its UTC date. The first is an hour ahead of UTC, the second two, because the
              // clocks change in between.
              f.completedDates = {utc({2026, 3, 28}, {23, 30}), utc({2026, 3, 29}, {22, 30})};
          }),
          anActivity().id("utc-start").weekly({7}).with([&](auto &f) {
              // Midnight in Berlin at the start of Sunday the 22nd, which fits the weekly rule; by
              // UTC it is still Saturday.
              f.dueDate = utc({2026, 3, 21}, {23, 0});
          }),
          anActivity().id("gap").on({2026, 3, 29}).at({2, 30}).until({3, 15}),
          anActivity().id("spring").daily().startingOn({2026, 3, 29}).at({2, 30})},
         {anException().id("u1").forSeries("late").with([&](auto &f) {
              // 01:15 on the 30th in Berlin, the same local day as the second completion above, so
              // a completed occurrence is deleted as well.
              f.originalDate = utc({2026, 3, 29}, {23, 15});
              f.isDeleted = true;
          }),
          anException().id("u2").forSeries("spring").on({2026, 3, 30}).deleted()},
         {2026, 3, 26},
         {2026, 3, 31}},
        {"the autumn clock change",
         {anActivity().id("overnight").on({2026, 10, 24}).at({22, 0}).endingOn({2026, 10, 25}).until({2, 30}),
          anActivity().id("utc-one-off").with([&](auto &f) {
              // In Berlin the span runs from 00:30 on the 25th to 00:30 on the 26th, while its UTC
              // dates are the 24th and 25th.
              f.dueDate = utc({2026, 10, 24}, {22, 30});
              f.endDate = utc({2026, 10, 25}, {23, 30});
          }),
          anActivity().id("autumn").daily().startingOn({2026, 10, 23}).repeatEndDate({2026, 10, 26})},
         {anException().id("u2").forSeries("autumn").on({2026, 10, 25}).deleted()},
         {2026, 10, 22},
         {2026, 10, 28}},
        {"deleted flags and odd spans",
         {anActivity().id("soft-deleted").daily().startingOn({2026, 5, 1}).with([](auto &f) {
              // This flag is on the activity itself, not on an exception for one day. The case
              // asks that both ways treat it alike, for a series and for a one-off.
              f.isDeleted = true;
          }),
          anActivity().id("soft-deleted-task").on({2026, 5, 2}).with([](auto &f) { f.isDeleted = true; }),
          anActivity().id("undated-task"),
          anActivity().id("ends-before-start").on({2026, 5, 3}).endingOn({2026, 5, 1}),
          anActivity().id("kept").daily().startingOn({2026, 5, 1})},
         {anException().id("restored").forSeries("kept").on({2026, 5, 2}).deleted(false),
          anException().id("gone").forSeries("kept").on({2026, 5, 3}).deleted()},
         {2026, 4, 29},
         {2026, 5, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Built once per case and asked for every day, so an answer that depended on earlier
        // questions would show as a difference.
        const auto index = ActivityStatsIndex::build(c.activities, c.exceptions);
        for (QDate day = c.from; day <= c.to; day = day.addDays(1)) {
            SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
            EXPECT_EQ(index.dayStats(day), ActivityStatsIndex::dayStatsOf(c.activities, c.exceptions, day));
        }
    }
}
