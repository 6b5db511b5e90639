/*
 * Checks how completed occurrences are turned into a current and a best streak per series. Each
 * scenario goes through ActivityStatsIndex::build and then StreakStatsIndex::streaks with a fixed
 * today, so results don't depend on the real date. The tests cover the counting rules, the
 * distance over which neighbouring occurrences are searched, and which series are reported in what
 * order. Streaks count occurrences of the rule, not calendar days.
 */
#include "features/activities/domain/statistics/streak_stats_index.h"

#include "support/activity_builder.h"
#include "support/activity_exception_builder.h"

#include <gtest/gtest.h>

namespace {

// A Monday, the day after clocks went forward in Berlin.
const QDate kToday(2026, 3, 30);

// Gives consecutive dates, oldest first, ending skipFromToday days before today. For example,
// lastDays(5, 1) runs i from 5 down to 1 and yields 25 to 29 March.
QList<QDate> lastDays(int count, int skipFromToday = 0) {
    QList<QDate> days;
    for (int i = count - 1 + skipFromToday; i >= skipFromToday; --i)
        days.append(kToday.addDays(-i));
    return days;
}

// One scenario with a single activity; current and best are the expected numbers of occurrences in
// a row.
struct StreakCase {
    const char *name;
    Activity activity;
    QList<ActivityException> exceptions;
    int current;
    int best;
};

} // namespace

TEST(StreakStatsIndexTest, CurrentAndBestStreaks) {
    const auto daily = [] { return anActivity().id("a1").habit().daily().startingOn({2026, 1, 1}); };
    // 5 January 2026 is a Monday like kToday, so today is itself an occurrence of this rule.
    const auto mondays = [] { return anActivity().id("a1").weekly({1}).startingOn({2026, 1, 5}); };
    // An occurrence still open today doesn't end the current streak, but one missed earlier does:
    // with 24 to 28 March done and the 29th missed, current is 0 while best stays 5. A deleted
    // occurrence is skipped as if it were not planned, so 26, 27, 29 and 30 March make 4. If the
    // 28th is merely changed it is still due, which splits the same dates into two runs of 2.
    const StreakCase cases[] = {
        {"last_five_days_with_today", daily().completedOn(lastDays(5)), {}, 5, 5},
        {"five_days_before_an_open_today", daily().completedOn(lastDays(5, 1)), {}, 5, 5},
        {"missed_yesterday_and_open_today", daily().completedOn(lastDays(5, 2)), {}, 0, 5},
        {"an_older_longer_run_is_the_best",
         daily().completedOn({{2026, 3, 1}, {2026, 3, 2}, {2026, 3, 3}, {2026, 3, 4}, {2026, 3, 29}, kToday}),
         {},
         2,
         4},
        {"deleted_occurrence_breaks_nothing",
         daily().completedOn({{2026, 3, 26}, {2026, 3, 27}, {2026, 3, 29}, kToday}),
         {anException().forSeries("a1").on({2026, 3, 28}).deleted()},
         4,
         4},
        {"changed_occurrence_still_has_to_be_completed",
         daily().completedOn({{2026, 3, 26}, {2026, 3, 27}, {2026, 3, 29}, kToday}),
         {anException().forSeries("a1").on({2026, 3, 28}).title("moved")},
         2,
         2},
        {"weekly_occurrences_in_a_row",
         mondays().completedOn({{2026, 3, 16}, {2026, 3, 23}, kToday}),
         {},
         3,
         3},
        {"weekly_open_today_keeps_the_streak",
         mondays().completedOn({{2026, 3, 16}, {2026, 3, 23}}),
         {},
         2,
         2},
        {"completion_off_the_rule_is_ignored",
         mondays().completedOn({{2026, 3, 16}, {2026, 3, 24}, {2026, 3, 25}}),
         {},
         0,
         1},
        {"one_completed_day", daily().completedOn({{2026, 2, 1}}), {}, 0, 1},
        {"nothing_completed", daily(), {}, 0, 0},
        {"same_day_twice_counts_once",
         daily().with([](auto &f) {
             // The two times on 30 March fall on one date, so together with the 29th they make 2,
             // not 3.
             f.completedDates = {QDateTime(kToday.addDays(-1), QTime(7, 0)), QDateTime(kToday, QTime(9, 0)),
                                 QDateTime(kToday, QTime(21, 0))};
         }),
         {},
         2,
         2},
        {"future_completion_counts_for_neither", daily().completedOn({kToday.addDays(1)}), {}, 0, 0},
        {"last_completion_alone_counts_only_for_the_current",
         daily().lastCompletedOn(kToday.addDays(-1)),
         {},
         1,
         0},
        {"series_not_started_yet", daily().startingOn(kToday.addDays(3)), {}, 0, 0},
        {"member_uses_the_root_series_markers",
         daily().id("m1").rootSeriesId("root").completedOn({{2026, 3, 27}, {2026, 3, 29}, kToday}),
         {anException().forSeries("root").on({2026, 3, 28}).deleted()},
         3,
         3},
    };
    for (const StreakCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets an index of its own, since many of them reuse the id "a1" and exceptions
        // are matched by series id.
        const auto result =
            StreakStatsIndex::streaks(ActivityStatsIndex::build({c.activity}, c.exceptions), kToday);
        ASSERT_EQ(result.size(), 1);
        // Compares the whole value, so the activity handed back has to equal the one put in as
        // well.
        EXPECT_EQ(result.first(), StreakStats(c.activity, c.current, c.best));
    }
}

TEST(StreakStatsIndexTest, SearchesStopAfterTheScanLimit) {
    // Occurrences 3000 days apart are never found from one another.
    const QDate start = kToday.addDays(-3000);
    // Both occurrences are completed and nothing is due between them, so an unlimited search would
    // join them into a streak of 2. The limit leaves two separate runs of 1.
    const Activity sparse = anActivity().daily(3000).startingOn(start).completedOn({start, kToday}).build();
    const auto result = StreakStatsIndex::streaks(ActivityStatsIndex::build({sparse}, {}), kToday);
    ASSERT_EQ(result.size(), 1);
    EXPECT_EQ(result.first().current(), 1);
    EXPECT_EQ(result.first().best(), 1);

    // Just inside the limit they are.
    const QDate closer = kToday.addDays(-StreakStatsIndex::kScanLimitDays);
    // The gap equals kScanLimitDays exactly, which makes the limit inclusive: the earlier
    // occurrence is still found and best becomes 2.
    const Activity within = anActivity()
                                .daily(StreakStatsIndex::kScanLimitDays)
                                .startingOn(closer)
                                .completedOn({closer, kToday})
                                .build();
    const auto found = StreakStatsIndex::streaks(ActivityStatsIndex::build({within}, {}), kToday);
    EXPECT_EQ(found.first().best(), 2);
}

TEST(StreakStatsIndexTest, OnlyUnfinishedDatedSeriesSortedByBestThenCurrent) {
    const auto daily = [](const char *id) { return anActivity().id(id).daily().startingOn({2026, 3, 1}); };
    // The one-off, the completed series and the series without a start date must be left out, even
    // though two of them have ten completed days. "pastRun" stands before "liveRun" in the input,
    // so a result that just kept the input order would fail.
    const QList<Activity> activities{
        daily("low").completedOn({{2026, 3, 1}}),
        anActivity().id("oneOff").on(kToday).completedOn({kToday}),
        daily("finished").status(ActivityStatus::completed).completedOn(lastDays(10)),
        anActivity().id("undated").daily().completedOn(lastDays(10)),
        daily("pastRun").completedOn({{2026, 3, 1}, {2026, 3, 2}, {2026, 3, 3}}),
        daily("liveRun").completedOn(lastDays(3)),
        daily("tieLow").completedOn({{2026, 3, 1}}),
    };
    const auto result = StreakStatsIndex::streaks(ActivityStatsIndex::build(activities, {}), kToday);

    QStringList order;
    for (const StreakStats &s : result)
        order.append(s.activity().id());
    // Both runs have a best of 3, and the current streak of 3 puts "liveRun" ahead of "pastRun"
    // with 0. "low" and "tieLow" are equal in both numbers and keep their input order.
    EXPECT_EQ(order, (QStringList{"liveRun", "pastRun", "low", "tieLow"}));
}
