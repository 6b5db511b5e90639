/*
 * Checks which activities a day shows, in what order, and when an occurrence counts as past.
 * Hand-written lists pin single rules with spelled-out results, while seeded random data is
 * compared with a slow reference that applies the rules one by one. In that reference, activities
 * are filtered first, then passed through the caller's map, which can apply an exception's
 * changes, and only then sorted. The random tests draw from one generator in sequence, so adding
 * or moving a draw changes the data that follow it.
 */
#include "features/activities/domain/entities/activities_for_day.h"

#include "core/utils/calendar_day.h"
#include "features/activities/domain/entities/activity_exception_list.h"
#include "support/local_date_time.h"
#include "support/reference_day_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// On this day local clocks jump from 02:00 to 03:00, so 02:30 does not exist; the sorting test
// relies on that.
const QDate kDay(2026, 3, 29); // the spring clock change in Europe/Berlin

// Fills in only what the caller leaves out. The default due date is a week before kDay, so a plain
// daily series is already running by then, and the shared default creation time makes such entries
// tie.
Activity activity(const QString &id, ActivityPeriodicity periodicity, Activity::Fields extra = {}) {
    extra.id = id;
    extra.title = id;
    extra.periodicity = periodicity;
    if (!extra.dueDate) extra.dueDate = at(kDay.addDays(-7));
    if (!extra.createdAt.isValid()) extra.createdAt = at(QDate(2026, 1, 1), 8);
    return Activity(std::move(extra));
}

// The id comes from the series alone, so two calls for one series give exceptions with the same
// id.
ActivityException deletedOccurrence(const QString &seriesId, QDate day) {
    return ActivityException({.id = "x-" + seriesId,
                              .seriesId = seriesId,
                              .originalDate = at(day),
                              .isDeleted = true,
                              .createdAt = at(day),
                              .updatedAt = at(day)});
}

// The map that changes nothing, for tests in which exceptions can only remove occurrences.
Activity same(const Activity &a) {
    return a;
}

QStringList idsOf(const QList<Activity> &activities) {
    QStringList ids;
    for (const Activity &a : activities)
        ids.append(a.id());
    return ids;
}

// The day list as the rules state it: a lookup per activity and the stated comparison.
QList<Activity> referenceActivitiesForDay(const QList<Activity> &activities,
                                          const QList<ActivityException> &exceptions, QDate day,
                                          const std::function<Activity(const Activity &)> &map) {
    QList<Activity> result;
    for (const Activity &a : activities) {
        if (!a.showOnTimeline() || a.status() == ActivityStatus::completed) continue;
        if (a.isRecurring()) {
            // Of the occurrence's exceptions the one updated last applies, of equal times the
            // smallest id; it may remove the occurrence.
            const ActivityException *applying = nullptr;
            for (const ActivityException &x : exceptions) {
                // Matching uses the series id and the local calendar day, so the time of day in
                // the original date plays no part.
                if (x.seriesId() != a.seriesId() || calendarDay(x.originalDate()) != day) continue;
                if (!applying || x.updatedAt() > applying->updatedAt() ||
                    (x.updatedAt() == applying->updatedAt() && x.id() < applying->id()))
                    applying = &x;
            }
            // An applying exception that is not a deletion leaves the occurrence in; what it
            // changes is left to the map.
            const bool deleted = applying && applying->isDeleted();
            // Exceptions and completed days matter for recurring activities only. A one-off is
            // judged just by whether its span covers the day.
            if (deleted || !reference::occursOnDay(a, day) || reference::isCompletedOnDay(a, day)) continue;
        } else if (!reference::spansDay(a, day)) {
            continue;
        }
        // Mapping comes before sorting, so a due time changed by an exception decides the place in
        // the list.
        result.append(map(a));
    }
    // Stable, so untimed entries keep their input order among themselves.
    std::ranges::stable_partition(result, [](const Activity &a) { return !a.dueTime(); });
    // Reads the due time, so it must be called for timed entries only. Date and seconds drop out:
    // 08:30 on whatever day gives 510.
    const auto minutes = [](const Activity &a) {
        const QTime t = localTimeOfDay(*a.dueTime());
        return t.hour() * 60 + t.minute();
    };
    // After the partition the first timed entry starts an unbroken timed tail, and only that tail
    // is sorted.
    const auto firstTimed = std::ranges::find_if(result, [](const Activity &a) { return bool(a.dueTime()); });
    // Also stable: entries with the same minute and the same creation instant stay in input order.
    std::stable_sort(firstTimed, result.end(), [&](const Activity &a, const Activity &b) {
        if (minutes(a) != minutes(b)) return minutes(a) < minutes(b);
        return a.createdAt() < b.createdAt();
    });
    return result;
}

} // namespace

TEST(ActivitiesForDayTest, LeavesOutWhatTheDayDoesNotShow) {
    const QDate yesterday = kDay.addDays(-1);
    // Each entry tests one rule. "not-today" repeats every second day from seven days before kDay,
    // and seven is odd, so it falls on the days either side. "one-off-spanning" ends on kDay, and
    // the end day still counts.
    const QList<Activity> activities{
        activity("shown-series", ActivityPeriodicity::daily),
        activity("hidden", ActivityPeriodicity::daily, {.showOnTimeline = false}),
        activity("series-done", ActivityPeriodicity::daily, {.status = ActivityStatus::completed}),
        activity("done-today", ActivityPeriodicity::daily, {.completedDates = {at(kDay, 12)}}),
        activity("done-yesterday", ActivityPeriodicity::daily, {.completedDates = {at(yesterday)}}),
        activity("not-today", ActivityPeriodicity::daily, {.repeatInterval = 2}),
        activity("deleted-today", ActivityPeriodicity::daily),
        activity("split-off", ActivityPeriodicity::daily, {.rootSeriesId = "deleted-today"}),
        activity("deleted-yesterday", ActivityPeriodicity::daily),
        activity("one-off-spanning", ActivityPeriodicity::none,
                 {.dueDate = at(yesterday), .endDate = at(kDay)}),
        activity("one-off-elsewhere", ActivityPeriodicity::none, {.dueDate = at(yesterday)}),
        activity("one-off-done", ActivityPeriodicity::none,
                 {.status = ActivityStatus::completed, .dueDate = at(kDay)}),
        activity("one-off-marker-ignored", ActivityPeriodicity::none, {.dueDate = at(kDay, 23, 59)}),
    };
    // The first exception removes two entries, since "split-off" has "deleted-today" as its root
    // series. The second names another day, and the third names a one-off, so neither removes
    // anything from kDay.
    const QList<ActivityException> exceptions{deletedOccurrence("deleted-today", kDay),
                                              deletedOccurrence("deleted-yesterday", yesterday),
                                              deletedOccurrence("one-off-marker-ignored", kDay)};

    // No entry has a due time, so the result keeps the input order.
    EXPECT_EQ(idsOf(activitiesForDay(activities, exceptions, kDay, same)),
              (QStringList{"shown-series", "done-yesterday", "deleted-yesterday", "one-off-spanning",
                           "one-off-marker-ignored"}));
}

TEST(ActivitiesForDayTest, UntimedFirstThenByMinuteOfDayThenCreation) {
    const QDate stored(2026, 1, 15);
    // Due times are stored on January days, where 02:30 is a real local time although kDay skips
    // it. The sort must take the stored time of day and not move it onto kDay first.
    const auto timed = [&](const QString &id, int hour, int minute, int createdHour) {
        return activity(
            id, ActivityPeriodicity::daily,
            {.dueTime = at(stored.addDays(hour), hour, minute), .createdAt = at(stored, createdHour)});
    };
    const QList<Activity> activities{
        timed("nine-late", 9, 0, 12),
        activity("untimed-1", ActivityPeriodicity::daily),
        timed("eight", 8, 30, 12),
        timed("nine-early", 9, 0, 6),
        timed("nine-late-too", 9, 0, 12),
        activity("untimed-2", ActivityPeriodicity::daily),
        timed("two-thirty-in-the-gap", 2, 30, 1),
    };
    // By minute of day the timed entries are 150, 510 and three at 540. Among those three the one
    // created at 06:00 leads, and the two created at 12:00 keep their input order.
    EXPECT_EQ(idsOf(activitiesForDay(activities, {}, kDay, same)),
              (QStringList{"untimed-1", "untimed-2", "two-thirty-in-the-gap", "eight", "nine-early",
                           "nine-late", "nine-late-too"}));
}

// Creation times compare as instants: in the hour that the autumn clock change repeats, 02:40
// summer time comes before 02:10 winter time, and a time held in UTC sits among the local ones.
TEST(ActivitiesForDayTest, CreationTimesCompareAsInstants) {
    const QDate autumn(2026, 10, 25);
    // Built from UTC because the local hour occurs twice: 00:40 UTC is 02:40 at two hours ahead,
    // 01:10 UTC is 02:10 at one hour ahead.
    const QDateTime summer =
        QDateTime::fromMSecsSinceEpoch(QDateTime(autumn, QTime(0, 40), Qt::UTC).toMSecsSinceEpoch());
    const QDateTime winter =
        QDateTime::fromMSecsSinceEpoch(QDateTime(autumn, QTime(1, 10), Qt::UTC).toMSecsSinceEpoch());
    // These fail early if the tests do not run in a time zone with this clock change.
    ASSERT_EQ(summer.time(), QTime(2, 40));
    ASSERT_EQ(winter.time(), QTime(2, 10));
    const auto createdAt = [&](const QString &id, const QDateTime &created) {
        // Every entry gets the same due time, so creation alone decides the order.
        return activity(id, ActivityPeriodicity::daily, {.dueTime = at(kDay, 9), .createdAt = created});
    };
    const QList<Activity> activities{
        createdAt("winter", winter),
        createdAt("summer", summer),
        createdAt("years-later", at(QDate(2029, 1, 1), 0)),
        createdAt("years-before", at(QDate(2020, 1, 1), 23)),
        createdAt("utc-between", QDateTime(autumn, QTime(1, 0), Qt::UTC)),
    };
    EXPECT_EQ(idsOf(activitiesForDay(activities, {}, kDay, same)),
              (QStringList{"years-before", "summer", "utc-between", "winter", "years-later"}));
}

TEST(ActivitiesForDayTest, SortsWhatTheMapGives) {
    // By the stored times "stays" at 09:00 would lead; the exception moves the other from 18:00 to
    // 07:00, so the expected order holds only if sorting follows the map.
    const QList<Activity> activities{
        activity("moved-early", ActivityPeriodicity::daily, {.dueTime = at(kDay, 18)}),
        activity("stays", ActivityPeriodicity::daily, {.dueTime = at(kDay, 9)}),
    };
    const QList<ActivityException> exceptions{ActivityException({.id = "e",
                                                                 .seriesId = "moved-early",
                                                                 .originalDate = at(kDay),
                                                                 .overrideDueTime = at(kDay, 7),
                                                                 .createdAt = at(kDay),
                                                                 .updatedAt = at(kDay)})};
    const auto applied = [&](const Activity &a) {
        return ActivityExceptionList::applyExceptionTo(exceptions, a, kDay);
    };
    const QList<Activity> day = activitiesForDay(activities, exceptions, kDay, applied);
    ASSERT_EQ(idsOf(day), (QStringList{"moved-early", "stays"}));
    EXPECT_EQ(day.first().dueTime(), at(kDay, 7));
}

// The fast path (one pass over the exceptions, keyed sort) must give what the plain rules give.
TEST(ActivitiesForDayTest, AgreesWithThePlainRules) {
    // A fixed seed, so a failing round comes up again when the same build is rerun.
    std::mt19937 random(4242);
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const QDate origin(2026, 1, 1);
    qsizetype shown = 0;
    for (int round = 0; round < 25; ++round) {
        QList<Activity> activities;
        QList<ActivityException> exceptions;
        for (int k = 0; k < 150; ++k) {
            Activity::Fields f;
            f.id = QString("a%1").arg(k);
            // The first draw happens even for k = 0; the check on k then keeps the second from
            // asking for the empty range 0 to -1.
            if (pick(0, 4) == 0 && k > 0) f.rootSeriesId = QString("a%1").arg(pick(0, k - 1));
            f.periodicity = static_cast<ActivityPeriodicity>(pick(0, 7));
            const QDate start = origin.addDays(pick(0, 300));
            if (pick(0, 9) > 0) f.dueDate = at(start, pick(0, 23));
            if (pick(0, 3) == 0) f.endDate = at(start.addDays(pick(0, 4)));
            if (pick(0, 2) > 0) f.dueTime = at(origin.addDays(pick(0, 300)), pick(0, 4) * 6, pick(0, 1) * 30);
            if (pick(0, 3) == 0) f.endTime = at(start, pick(0, 23));
            f.status = static_cast<ActivityStatus>(pick(0, 3));
            f.showOnTimeline = pick(0, 9) > 0;
            f.repeatInterval = pick(1, 3);
            if (pick(0, 2) == 0) f.repeatCount = pick(1, 30);
            // The number of days is drawn once, at the start of the loop. The same weekday may be
            // added twice.
            for (int d = pick(0, 2); d > 0; --d)
                f.repeatDays.append(pick(1, 7));
            for (int d = pick(0, 3); d > 0; --d)
                f.completedDates.append(at(start.addDays(pick(0, 60)), pick(0, 23)));
            if (pick(0, 3) == 0) f.lastCompletedOn = at(start.addDays(pick(0, 60)));
            // Close creation times tie often; far ones and ones held in UTC take the other paths.
            f.createdAt = pick(0, 3) == 0 ? at(origin.addDays(pick(-900, 900)), pick(0, 23))
                                          : at(origin, pick(0, 2), pick(0, 1));
            // Changes only how the time is held, not the instant, so the order must not change.
            if (pick(0, 9) == 0) f.createdAt = f.createdAt.toUTC();
            activities.append(Activity(f));
        }
        for (int k = 0; k < 200; ++k) {
            const QString series = QString("a%1").arg(pick(0, 149));
            const QDate day = origin.addDays(pick(0, 360));
            // The update time depends only on the day, so two exceptions for the same occurrence
            // tie and the smaller id wins. Ids compare as text, which puts "e10" before "e9".
            exceptions.append(ActivityException({.id = QString("e%1").arg(k),
                                                 .seriesId = series,
                                                 .originalDate = at(day, pick(0, 23)),
                                                 .overrideDueTime = at(day, pick(0, 23)),
                                                 .isDeleted = pick(0, 1) == 0,
                                                 .createdAt = at(day),
                                                 .updatedAt = at(day)}));
        }
        const auto applied = [&](const Activity &a, QDate day) {
            return ActivityExceptionList::applyExceptionTo(exceptions, a, day);
        };
        for (int k = 0; k < 20; ++k) {
            const QDate day = origin.addDays(pick(0, 360));
            // Binds the day, because activitiesForDay passes its map the activity alone. Both
            // sides get the same map, so a difference can only come from filtering or sorting.
            const auto map = [&](const Activity &a) { return applied(a, day); };
            const QList<Activity> expected = referenceActivitiesForDay(activities, exceptions, day, map);
            ASSERT_EQ(activitiesForDay(activities, exceptions, day, map), expected)
                << "round " << round << " day " << day.toString(Qt::ISODate).toStdString();
            shown += expected.size();
        }
    }
    // Guards the generator: the days must show enough entries for their order to matter.
    EXPECT_GT(shown, 25 * 20 * 5);
}

// A random planner around a clock change: series of every kind, one-offs, dates held in UTC that
// fall on another local day, completions, deleted and changed occurrences, tied creation times.
struct Planner {
    QList<Activity> activities;
    QList<ActivityException> exceptions;
};

// Takes the generator by reference and advances it, so successive calls give different planners.
// Dates are placed relative to the given day, the clock change under test.
Planner randomPlanner(std::mt19937 &random, QDate around) {
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    // Late in the evening in UTC is already the next local day.
    const auto dateTime = [&](QDate day, int hour) {
        // One draw in eight ignores the hour and gives 22:30 UTC, which in Berlin reads 00:30 on
        // the following day in summer time and 23:30 on the same day in winter time.
        return pick(0, 7) == 0 ? QDateTime(day, QTime(22, 30), Qt::UTC) : at(day, hour, pick(0, 1) * 30);
    };
    Planner p;
    for (int k = 0; k < 160; ++k) {
        Activity::Fields f;
        f.id = QString("a%1").arg(k);
        if (pick(0, 4) == 0 && k > 0) f.rootSeriesId = QString("a%1").arg(pick(0, k - 1));
        f.periodicity = static_cast<ActivityPeriodicity>(pick(0, 7));
        const bool recurring = f.periodicity != ActivityPeriodicity::none;
        // A series may start up to 500 days back, so that long repeat counts and intervals reach
        // the days under test. One-offs stay within 50 days, since further away they would hardly
        // be shown.
        const QDate start = around.addDays(recurring ? pick(-500, 40) : pick(-50, 50));
        if (pick(0, 9) > 0) f.dueDate = dateTime(start, pick(0, 23));
        if (pick(0, 3) == 0) f.endDate = dateTime(start.addDays(pick(0, 12)), pick(0, 23));
        if (pick(0, 2) > 0) f.dueTime = dateTime(start.addDays(pick(-3, 3)), pick(0, 23));
        if (pick(0, 3) == 0) f.endTime = dateTime(start.addDays(pick(0, 3)), pick(0, 23));
        f.status = static_cast<ActivityStatus>(pick(0, 3));
        f.showOnTimeline = pick(0, 9) > 0;
        // Zero is drawn as well, so the fast path and the reference must agree on how such an
        // interval is treated.
        f.repeatInterval = pick(0, 4);
        // A third of the activities get a count, and a fifth of those counts are 0 rather than a
        // real limit.
        if (pick(0, 2) == 0) f.repeatCount = pick(0, 4) == 0 ? 0 : pick(1, 200);
        if (pick(0, 3) == 0) f.repeatEndDate = dateTime(around.addDays(pick(-60, 60)), pick(0, 23));
        const bool monthDays = f.periodicity == ActivityPeriodicity::monthly;
        // Monthly series draw days of the month, the other kinds the numbers 1 to 7.
        for (int d = pick(0, 3); d > 0; --d)
            f.repeatDays.append(monthDays ? pick(1, 31) : pick(1, 7));
        if (monthDays && pick(0, 3) > 0) f.monthlyPattern = static_cast<MonthlyPattern>(pick(0, 2));
        // Set whatever the periodicity, so it also appears on activities that are not monthly. A
        // quarter of the values are -1, the rest 1 to 5.
        if (pick(0, 2) > 0) f.weekOfMonth = pick(0, 3) == 0 ? -1 : pick(1, 5);
        // The 45 days either side cover the whole grid tested below, which reaches at most 41 days
        // from the clock change.
        for (int d = pick(0, 5); d > 0; --d)
            f.completedDates.append(dateTime(around.addDays(pick(-45, 45)), pick(0, 23)));
        if (pick(0, 3) == 0) f.lastCompletedOn = dateTime(around.addDays(pick(-45, 45)), pick(0, 23));
        // Creation times tie often, some in the hour that the autumn change repeats.
        const qint64 repeatedHour = QDateTime(QDate(2026, 10, 25), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
        switch (pick(0, 3)) {
        case 0:
            f.createdAt = at(around.addDays(pick(-900, 900)), pick(0, 23));
            break;
        case 1:
            // Eight instants a quarter of an hour apart: 02:00 to 02:45 in summer time, then the
            // same clock readings again in winter time. Sorting by the local reading would mix the
            // two runs.
            f.createdAt = QDateTime::fromMSecsSinceEpoch(repeatedHour + pick(0, 7) * 15 * 60 * 1000);
            break;
        default:
            f.createdAt = at(QDate(2026, 1, 1), pick(0, 2), pick(0, 1));
        }
        if (pick(0, 9) == 0) f.createdAt = f.createdAt.toUTC();
        p.activities.append(Activity(std::move(f)));
    }
    for (int k = 0; k < 220; ++k) {
        const QDate day = around.addDays(pick(-45, 45));
        // The series number must stay within the 160 activities made above. An original date held
        // in UTC can fall on the local day after the drawn one while the update time stays with
        // the drawn day, so exceptions for one occurrence may differ in update time as well as
        // tie.
        p.exceptions.append(ActivityException({.id = QString("e%1").arg(k),
                                               .seriesId = QString("a%1").arg(pick(0, 159)),
                                               .originalDate = dateTime(day, pick(0, 23)),
                                               .overrideDueTime = at(day, pick(0, 23), pick(0, 3) * 15),
                                               .isDeleted = pick(0, 1) == 0,
                                               .createdAt = at(day),
                                               .updatedAt = at(day)}));
    }
    return p;
}

// The days of a grid asked in one call are the single days, and both are the plain rules.
TEST(ActivitiesForDayTest, ManyDaysAtOnceAgreeWithSingleDaysAndThePlainRules) {
    // One generator serves all rounds, so each round gets a different planner and grid start.
    std::mt19937 random(20260329);
    const QList<QDate> clockChanges{QDate(2026, 3, 29), QDate(2026, 10, 25)};
    constexpr int kGridDays = 42;
    qsizetype shown = 0;
    for (int round = 0; round < 16; ++round) {
        // Even rounds use the spring change, odd rounds the autumn one.
        const QDate change = clockChanges[round % 2];
        const Planner p = randomPlanner(random, change);
        // Starts 0 to 41 days before the change, so the change always lies inside the 42 days: at
        // 41 it is the last day, at 0 the first.
        const QDate first = change.addDays(-std::uniform_int_distribution<int>(0, kGridDays - 1)(random));
        // activitiesForDays hands its map the day as well, since one call covers many days; for
        // the single-day call the day is bound below.
        const auto applied = [&](const Activity &a, QDate day) {
            return ActivityExceptionList::applyExceptionTo(p.exceptions, a, day);
        };
        const QList<QList<Activity>> grid =
            activitiesForDays(p.activities, p.exceptions, first, kGridDays, applied);
        ASSERT_EQ(grid.size(), kGridDays);
        for (int offset = 0; offset < kGridDays; ++offset) {
            const QDate day = first.addDays(offset);
            const auto map = [&](const Activity &a) { return applied(a, day); };
            SCOPED_TRACE("round " + std::to_string(round) + " day " +
                         day.toString(Qt::ISODate).toStdString());
            const QList<Activity> expected = referenceActivitiesForDay(p.activities, p.exceptions, day, map);
            // Ids are compared before whole activities, so a missing or misplaced entry fails with
            // a short list of names, and the next check is left to catch wrong contents.
            ASSERT_EQ(idsOf(grid[offset]), idsOf(expected));
            ASSERT_EQ(grid[offset], expected);
            ASSERT_EQ(activitiesForDay(p.activities, p.exceptions, day, map), expected);
            shown += expected.size();
        }
    }
    // Guards the generator: the days must show enough entries for their order to matter.
    EXPECT_GT(shown, 16 * kGridDays * 10);
}

TEST(ActivitiesForDayTest, NoDaysGiveNoLists) {
    const QList<Activity> activities{activity("daily", ActivityPeriodicity::daily)};
    // Hides the one-argument helper of the same name, because the map for several days also takes
    // the day.
    const auto same = [](const Activity &a, QDate) { return a; };
    EXPECT_TRUE(activitiesForDays(activities, {}, kDay, 0, same).isEmpty());
    // A negative count is treated like zero and gives an empty result.
    EXPECT_TRUE(activitiesForDays(activities, {}, kDay, -3, same).isEmpty());
}

TEST(ActivitiesForDayTest, ActivityPast) {
    const QDate today(2026, 10, 25); // the autumn clock change in Europe/Berlin
    const QDate tomorrow = today.addDays(1);
    const QDate stored(2026, 5, 1);
    // Due and end time share one stored date in May, far from the days asked about, so only their
    // times of day can matter. An end hour below the due hour, as in 23 to 1, stands for an end on
    // the next day.
    const auto timed = [&](int dueHour, int dueMinute, std::optional<int> endHour) {
        Activity::Fields f{.dueTime = at(stored, dueHour, dueMinute)};
        if (endHour) f.endTime = at(stored, *endHour);
        return activity("p", ActivityPeriodicity::daily, std::move(f));
    };
    struct Case {
        const char *name;
        Activity activity;
        QDate day;
        QDateTime now;
        bool expected;
    };
    // The end itself is not yet past: with an end at 11:00, 11:00 gives false and 11:01 true.
    // Without an end time half an hour is assumed, so 23:45 runs until 00:15 of the next day and
    // is past at 00:16.
    const QList<Case> cases = {
        {"an earlier day", timed(10, 0, 11), today.addDays(-1), at(today, 0, 1), true},
        {"a later day", timed(10, 0, 11), tomorrow, at(today, 23, 59), false},
        {"before the end", timed(10, 0, 11), today, at(today, 11, 0), false},
        {"after the end", timed(10, 0, 11), today, at(today, 11, 1), true},
        {"overnight, before midnight", timed(23, 0, 1), today, at(today, 23, 30), false},
        {"overnight, late that day", timed(23, 0, 1), today, at(today, 23, 59), false},
        {"overnight, after its end", timed(23, 0, 1), today, at(tomorrow, 1, 1), true},
        {"default half hour, not yet", timed(10, 0, std::nullopt), today, at(today, 10, 30), false},
        {"default half hour, gone by", timed(10, 0, std::nullopt), today, at(today, 10, 31), true},
        {"default half hour over midnight, before it starts", timed(23, 45, std::nullopt), today,
         at(today, 10), false},
        {"default half hour over midnight, after it", timed(23, 45, std::nullopt), today, at(tomorrow, 0, 16),
         true},
    };
    for (const auto &c : cases) {
        // Puts the case's name into a failure message, as all cases share the one check below.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isActivityPast(c.activity, c.day, c.now), c.expected);
    }
}
