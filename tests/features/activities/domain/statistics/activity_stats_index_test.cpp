#include "features/activities/domain/statistics/activity_stats_index.h"

#include "features/activities/domain/statistics/activity_stats.h"
#include "support/activity_builder.h"
#include "support/activity_exception_builder.h"

#include <gtest/gtest.h>

namespace {

QStringList idsOf(const QList<Activity> &activities) {
    QStringList ids;
    for (const Activity &a : activities)
        ids.append(a.id());
    return ids;
}

} // namespace

TEST(ActivityStatsIndexTest, DayKeyIsYearMonthDay) {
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

    EXPECT_TRUE(index.isDeletedOccurrence("root", day));
    EXPECT_FALSE(index.isDeletedOccurrence("root", day.addDays(1)));
    EXPECT_FALSE(index.isDeletedOccurrence("other", day)) << "a changed occurrence is not deleted";
    EXPECT_FALSE(index.isDeletedOccurrence("unknown", day));

    EXPECT_TRUE(index.isCompletedOn("listed", day));
    EXPECT_FALSE(index.isCompletedOn("listed", QDate(2026, 3, 2))) << "the list wins over lastCompletedOn";
    EXPECT_TRUE(index.isCompletedOn("lastOnly", day));
    EXPECT_FALSE(index.completedDaysByActivity().contains("never"));
    EXPECT_FALSE(index.isCompletedOn("never", day));
}

TEST(ActivityStatsIndexTest, CompletedDayIsMatchedByCalendarDayWhateverItsTime) {
    const auto index = ActivityStatsIndex::build(
        {anActivity().id("late").daily().startingOn({2026, 10, 20}).with([](auto &f) {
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
    EXPECT_EQ(idsOf(stats.planned()), (QStringList{"span", "doneTask", "markedOnly"}));
    EXPECT_EQ(idsOf(stats.completed()), QStringList{"doneTask"});
    EXPECT_EQ(idsOf(stats.remaining()), (QStringList{"span", "markedOnly"}));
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

    EXPECT_EQ(idsOf(stats.planned()), (QStringList{"done", "open"}));
    EXPECT_EQ(stats.planned().first().title(), "Activity") << "the first of a repeated id is counted";
    EXPECT_EQ(idsOf(stats.completed()), QStringList{"done"});
    EXPECT_EQ(idsOf(stats.remaining()), QStringList{"open"});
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
    EXPECT_DOUBLE_EQ(empty.fraction(), 0.0);
    EXPECT_FALSE(empty.isComplete());

    const auto all = computeDayStats({anActivity().on(day).status(ActivityStatus::completed)}, day, {});
    EXPECT_TRUE(all.isComplete());
    EXPECT_DOUBLE_EQ(all.fraction(), 1.0);
}

// The one-day answer without an index must be the index's answer, including the rules for
// repeated ids, deleted occurrences, the completion fallback and the spring clock change.
TEST(ActivityStatsIndexTest, OneDayWithoutAnIndexAnswersAsTheIndex) {
    const QDate start(2026, 3, 20);
    QList<Activity> activities;
    QList<ActivityException> exceptions;
    for (int i = 0; i < 60; ++i) {
        const QString id = QStringLiteral("a%1").arg(i % 45); // every fourth id repeats
        const QDate first = start.addDays(i % 7);
        ActivityBuilder b = anActivity().id(id);
        switch (i % 5) {
        case 0:
            b.daily().startingOn(first).completedOn({first.addDays(2), QDate(2026, 3, 29)});
            break;
        case 1:
            b.weekly({1, 3, 7}).startingOn(first).lastCompletedOn(first.addDays(7));
            break;
        case 2:
            b.on(first).endingOn(first.addDays(3)).status(ActivityStatus::completed);
            break;
        case 3:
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
        if (i % 3 == 0)
            exceptions.append(anException()
                                  .id(QStringLiteral("x%1").arg(i))
                                  .forSeries(id)
                                  .on(first.addDays(i % 4))
                                  .deleted(i % 2 == 0)
                                  .build());
    }
    const auto index = ActivityStatsIndex::build(activities, exceptions);
    for (QDate day = start.addDays(-1); day <= start.addDays(16); day = day.addDays(1)) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(ActivityStatsIndex::dayStatsOf(activities, exceptions, day), index.dayStats(day));
    }
}
