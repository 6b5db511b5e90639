/*
 * Tests the reminders that NotificationPlan::build makes from activities, exceptions for single
 * days, a language and a given moment. The tests create activities with reminder() and pass them
 * through plan(), which fills in the usual arguments. They cover the ids, which activities and
 * days get a reminder, how far ahead a series is planned, what an exception changes, and days on
 * which the clocks change. The current moment is an argument, so results do not depend on the day
 * the tests run.
 */
#include "core/services/notification/notification_plan.h"
#include "support/activity_builder.h"
#include "support/activity_exception_builder.h"
#include "support/scoped_time_zone.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QDate kToday(2026, 3, 4);
// Local time. Reminders that would fire before 10:00 on this day have already passed, which
// several cases below rely on.
const QDateTime kNow(kToday, QTime(10, 0));

// Returns the builder and not a finished activity, so callers can still add a date, a repeat or a
// status.
ActivityBuilder reminder(const QString &id, QTime due, int minutes) {
    ActivityBuilder builder;
    builder.id(id).title("Stretch").at(due).with(
        [minutes](auto &f) { f.notificationMinutesBefore = minutes; });
    return builder;
}

// The default language "ru" is part of the text behind each id, so tests that work out an id by
// hand must start that text with it.
QList<ScheduledNotification> plan(const QList<Activity> &activities,
                                  const QList<ActivityException> &exceptions = {},
                                  const QDateTime &now = kNow, const QString &language = "ru") {
    return NotificationPlan::build(activities, exceptions, language, now);
}

QList<QDateTime> fireTimes(const QList<ScheduledNotification> &reminders) {
    QList<QDateTime> times;
    for (const auto &r : reminders)
        times.append(r.fireTime);
    return times;
}

TEST(NotificationPlanTest, IdsAreFnv1aOfTheUtf8KeyModuloTwoToTheThirtyOneMinusOne) {
    EXPECT_EQ(NotificationPlan::fnv1a32(""), 0x811c9dc5u);
    EXPECT_EQ(NotificationPlan::fnv1a32("foobar"), 0xbf9cf968u);
    EXPECT_EQ(NotificationPlan::idFromKey(""), 18652614);
    // The hash of "a" is 3826002220, and 3826002220 - 2147483647 = 1678518573. The remainder
    // always fits a signed 32-bit integer.
    EXPECT_EQ(NotificationPlan::idFromKey("a"), 1678518573);
    // The Cyrillic title makes the encoding matter: hashing anything but its UTF-8 bytes would
    // give another id.
    EXPECT_EQ(NotificationPlan::notificationId("a1", QDateTime(kToday, QTime(10, 50)), "ru|Зарядка||10"),
              1119879937);
}

TEST(NotificationPlanTest, OneOffWithoutDueDateFiresTodayOrElseTomorrow) {
    const Activity undated = reminder("a1", QTime(9, 0), 10);
    // Ten minutes before 09:00 is 08:50, which has passed at 10:00, so the reminder moves to the
    // next day and its occurrence date moves with it.
    const auto late = plan({undated}, {}, QDateTime(kToday, QTime(10, 0)));
    ASSERT_EQ(late.size(), 1);
    EXPECT_EQ(late[0].fireTime, QDateTime(kToday.addDays(1), QTime(8, 50)));
    EXPECT_EQ(late[0].occurrenceDate, kToday.addDays(1).startOfDay());
    EXPECT_EQ(late[0].id, NotificationPlan::notificationId("a1", late[0].fireTime, "ru|Stretch||10"));

    // At 08:00 the same 08:50 is still ahead, so the reminder stays on today.
    const auto early = plan({undated}, {}, QDateTime(kToday, QTime(8, 0)));
    ASSERT_EQ(early.size(), 1);
    EXPECT_EQ(early[0].fireTime, QDateTime(kToday, QTime(8, 50)));
    EXPECT_EQ(early[0].occurrenceDate, kToday.startOfDay());
}

TEST(NotificationPlanTest, OneOffCases) {
    struct Case {
        const char *name;
        Activity activity;
        int expected;
    };
    // The limit is the fire time, not the due time. Due at 10:05 with 10 minutes' notice means
    // 09:55, which is dropped, while 10:10 gives exactly 10:00 and is kept. An activity with a
    // date of its own is not moved to tomorrow as an undated one is.
    const Case cases[] = {
        {"due in the past", reminder("a", QTime(12, 0), 5).on(kToday.addDays(-1)), 0},
        {"fire time passed today", reminder("a", QTime(10, 5), 10).on(kToday), 0},
        {"fire time equal to now", reminder("a", QTime(10, 10), 10).on(kToday), 1},
        {"zero minutes fires at the due time", reminder("a", QTime(11, 0), 0).on(kToday), 1},
        {"completed", reminder("a", QTime(12, 0), 5).on(kToday).status(ActivityStatus::completed), 0},
        {"cancelled", reminder("a", QTime(12, 0), 5).on(kToday).status(ActivityStatus::cancelled), 0},
        {"in progress", reminder("a", QTime(12, 0), 5).on(kToday).status(ActivityStatus::inProgress), 1},
        {"no reminder minutes", ActivityBuilder().id("a").on(kToday).at(QTime(12, 0)), 0},
        {"no due time",
         ActivityBuilder().id("a").on(kToday).with([](auto &f) { f.notificationMinutesBefore = 5; }), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(plan({c.activity}).size(), c.expected) << c.name;
    EXPECT_EQ(plan({reminder("a", QTime(11, 0), 0).on(kToday)})[0].fireTime, QDateTime(kToday, QTime(11, 0)));
}

TEST(NotificationPlanTest, AnExceptionCannotMakeAReminderOfAnActivityWithoutOne) {
    const Activity noMinutes = ActivityBuilder().id("a").daily().startingOn(kToday).at(QTime(12, 0));
    // Fifteen minutes before noon is 11:45, still ahead of kNow, so the empty plan comes from the
    // missing minutes on the activity and not from a time that has passed.
    const ActivityException sets = anException().forSeries("a").on(kToday).with(
        [](auto &f) { f.overrideNotificationMinutesBefore = 15; });
    EXPECT_TRUE(plan({noMinutes}, {sets}).isEmpty());
}

TEST(NotificationPlanTest, TheHorizonShrinksWithTheNumberOfRecurringCandidates) {
    // Pairs of the number of series and the days planned ahead. They sit on both sides of each
    // step: up to 2 series get 30 days, up to 5 get 10, up to 10 get 5, up to 20 get 3, and 21 get
    // 2.
    const std::pair<int, int> cases[] = {{1, 30}, {2, 30}, {3, 10}, {5, 10}, {6, 5},
                                         {10, 5}, {11, 3}, {20, 3}, {21, 2}};
    for (const auto &[count, days] : cases) {
        QList<Activity> activities;
        for (int i = 0; i < count; ++i)
            activities.append(reminder(QString::number(i), QTime(12, 0), 0).daily().startingOn(kToday));
        // One-off candidates do not count.
        activities.append(reminder("once", QTime(12, 0), 0).on(kToday));
        // With 3 series the total is 3 * (10 + 1) + 1 = 34, the last one being the one-off. With 2
        // series it is 63; if the one-off counted as a candidate, the horizon would drop to 10
        // days and give only 23.
        const auto reminders = plan(activities);
        // Today's noon up to and including the horizon end's day.
        EXPECT_EQ(reminders.size(), count * (days + 1) + 1) << count;
    }
}

TEST(NotificationPlanTest, RecurringDaysAreDroppedWhenDoneDeletedOrCancelled) {
    const Activity daily = reminder("run", QTime(12, 0), 10).daily().startingOn(kToday.addDays(-10));
    // Completing a day drops that day alone, so the first reminder left is tomorrow's. A completed
    // status on the activity itself, checked next, removes the whole series.
    const Activity doneToday = ActivityBuilder(reminder("run", QTime(12, 0), 10))
                                   .daily()
                                   .startingOn(kToday.addDays(-10))
                                   .completedOn({kToday});
    EXPECT_EQ(plan({doneToday})[0].occurrenceDate, kToday.addDays(1).startOfDay());
    EXPECT_TRUE(plan({ActivityBuilder(reminder("run", QTime(12, 0), 10))
                          .daily()
                          .startingOn(kToday)
                          .status(ActivityStatus::completed)})
                    .isEmpty());

    const ActivityException deleted = anException().forSeries("run").on(kToday).deleted();
    // Today is deleted and tomorrow cancelled, each by its own exception, so the first day left is
    // two days from today.
    const ActivityException cancelled =
        anException().id("x2").forSeries("run").on(kToday.addDays(1)).with([](auto &f) {
            f.overrideStatus = ActivityStatus::cancelled;
        });
    const auto reminders = plan({daily}, {deleted, cancelled});
    ASSERT_FALSE(reminders.isEmpty());
    EXPECT_EQ(reminders[0].occurrenceDate, kToday.addDays(2).startOfDay());
}

TEST(NotificationPlanTest, AnExceptionChangesOnlyItsOwnDay) {
    // Each day's reminder fires at 11:50, after kNow, so index 0 is today and index i is i days
    // later.
    const Activity daily = reminder("run", QTime(12, 0), 10).daily().startingOn(kToday);
    const auto before = plan({daily});
    const ActivityException moved = anException().forSeries("run").on(kToday.addDays(1)).at(QTime(18, 30));
    const ActivityException renamed =
        anException().id("x2").forSeries("run").on(kToday.addDays(2)).title("Swim");
    const auto after = plan({daily}, {moved, renamed});
    // Both plans need the same length, or the indexes below would compare different days.
    ASSERT_EQ(before.size(), after.size());
    // The new due time of 18:30 keeps the series' ten minutes' notice, which gives 18:20.
    EXPECT_EQ(after[1].fireTime, QDateTime(kToday.addDays(1), QTime(18, 20)));
    EXPECT_NE(after[1].id, before[1].id);
    EXPECT_EQ(after[2].fireTime, before[2].fireTime);
    // The time is unchanged here, but the title is part of the hashed text, so the new title alone
    // gives another id.
    EXPECT_NE(after[2].id, before[2].id);
    // Whole reminders are compared, so the neighbouring days must keep their ids as well as their
    // times.
    for (int i : {0, 3, 4})
        EXPECT_EQ(after[i], before[i]) << i;
}

TEST(NotificationPlanTest, ChangingTheLanguageChangesEveryId) {
    const QList<Activity> activities{reminder("a", QTime(12, 0), 5).on(kToday),
                                     reminder("b", QTime(13, 0), 5).daily().startingOn(kToday)};
    const auto russian = plan(activities, {}, kNow, "ru");
    const auto english = plan(activities, {}, kNow, "en");
    ASSERT_EQ(russian.size(), english.size());
    // Both plans list the reminders in the same order, so equal indexes mean the same occurrence.
    for (qsizetype i = 0; i < russian.size(); ++i) {
        EXPECT_NE(russian[i].id, english[i].id);
        EXPECT_EQ(russian[i].fireTime, english[i].fireTime);
    }
}

TEST(NotificationPlanTest, DaysAreCalendarDaysAcrossTheClockChange) {
    // Berlin moves its clocks forward on 29 March 2026.
    const QDateTime now(QDate(2026, 3, 27), QTime(20, 0));
    // The 07:00 reminder of 27 March has passed by 20:00, so the first is on the 28th. Adding 24
    // hours to that one would give 08:00 on the 29th in Berlin, whereas the plan must stay at
    // 07:00.
    const Activity daily = reminder("run", QTime(7, 30), 30).daily().startingOn(QDate(2026, 3, 1));
    const auto times = fireTimes(plan({daily}, {}, now)).mid(0, 3);
    EXPECT_EQ(times, (QList<QDateTime>{QDateTime(QDate(2026, 3, 28), QTime(7, 0)),
                                       QDateTime(QDate(2026, 3, 29), QTime(7, 0)),
                                       QDateTime(QDate(2026, 3, 30), QTime(7, 0))}));
}

// Due times in the hour a clock change skips or repeats. Berlin skips 02:00-03:00 on 29 March
// 2026 and shows 02:00-03:00 twice on 25 October; Santiago changes at midnight, skipping
// 00:00-01:00 on 6 September 2026 and showing 23:00-24:00 of 4 April twice. A skipped time is
// the wall-clock time past the jump, a repeated one its second showing, and the notice is taken
// off that moment.
TEST(NotificationPlanTest, DueTimesInTheHoursAClockChangeSkipsOrRepeats) {
    // Each case gives the expected moment twice, in UTC and as the local clock shows it. Local
    // text alone cannot tell the two showings of a repeated hour apart: on 25 October, 00:30 and
    // 01:30 UTC both read 02:30 in Berlin.
    struct Case {
        const char *zone;
        const char *name;
        QDate day;
        QTime due;
        int notice;
        bool series;
        const char *fireInstant;
        const char *fireShown;
    };
    const QDate berlinSpring(2026, 3, 29);
    const QDate berlinAutumn(2026, 10, 25);
    const QDate santiagoSpring(2026, 9, 6);
    const QDate santiagoAutumn(2026, 4, 4);
    // In the first case, 02:30 does not exist and becomes 03:30, which is 01:30 UTC. Taking off 60
    // minutes gives 00:30 UTC, shown as 01:30. In Santiago the skipped midnight becomes 01:00, or
    // 04:00 UTC, and 15 minutes earlier the clock shows 23:45 on the day before.
    const Case cases[] = {
        {"Europe/Berlin", "skipped_notice_before_the_jump", berlinSpring, QTime(2, 30), 60, false,
         "2026-03-29T00:30:00.000Z", "2026-03-29 01:30"},
        {"Europe/Berlin", "skipped_at_due_time", berlinSpring, QTime(2, 30), 0, true,
         "2026-03-29T01:30:00.000Z", "2026-03-29 03:30"},
        {"Europe/Berlin", "skipped_hour_start", berlinSpring, QTime(2, 0), 0, false,
         "2026-03-29T01:00:00.000Z", "2026-03-29 03:00"},
        {"Europe/Berlin", "just_before_the_jump", berlinSpring, QTime(1, 59), 0, true,
         "2026-03-29T00:59:00.000Z", "2026-03-29 01:59"},
        {"Europe/Berlin", "repeated_at_due_time", berlinAutumn, QTime(2, 30), 0, true,
         "2026-10-25T01:30:00.000Z", "2026-10-25 02:30"},
        {"Europe/Berlin", "repeated_with_notice", berlinAutumn, QTime(2, 30), 30, false,
         "2026-10-25T01:00:00.000Z", "2026-10-25 02:00"},
        {"Europe/Berlin", "notice_back_into_the_first_showing", berlinAutumn, QTime(2, 30), 60, false,
         "2026-10-25T00:30:00.000Z", "2026-10-25 02:30"},
        {"Europe/Berlin", "notice_back_into_the_repeat", berlinAutumn, QTime(3, 0), 45, true,
         "2026-10-25T01:15:00.000Z", "2026-10-25 02:15"},
        {"America/Santiago", "skipped_midnight_hour", santiagoSpring, QTime(0, 30), 0, true,
         "2026-09-06T04:30:00.000Z", "2026-09-06 01:30"},
        {"America/Santiago", "skipped_midnight_notice_the_day_before", santiagoSpring, QTime(0, 0), 15, false,
         "2026-09-06T03:45:00.000Z", "2026-09-05 23:45"},
        {"America/Santiago", "repeated_last_hour", santiagoAutumn, QTime(23, 30), 0, true,
         "2026-04-05T03:30:00.000Z", "2026-04-04 23:30"},
        {"America/Santiago", "repeated_last_hour_with_notice", santiagoAutumn, QTime(23, 15), 30, false,
         "2026-04-05T02:45:00.000Z", "2026-04-04 23:45"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.name);
        // Has to come before the date-times below, which are in local time and would otherwise be
        // read in another zone.
        const ScopedTimeZone zone(c.zone);
        // Made on an ordinary day: only its hour and minute count.
        const QDateTime due(QDate(2026, 1, 15), c.due);
        ActivityBuilder builder = reminder("a", c.due, c.notice);
        builder.with([&](auto &f) { f.dueTime = due; });
        if (c.series) {
            // Starting three days earlier makes the tested day one in the middle of the series and
            // not its first.
            builder.daily().startingOn(c.day.addDays(-3));
        } else {
            builder.on(c.day);
        }
        // Noon on the day before is early enough for a notice that fires on the previous evening,
        // such as 23:45 on 5 September.
        const QDateTime now(c.day.addDays(-1), QTime(12, 0));
        const auto reminders = plan({builder.build()}, {}, now);
        // A series also gives reminders for other days, so the right one is found by the day it
        // belongs to. That can differ from the day it fires on.
        const auto found =
            std::ranges::find(reminders, c.day.startOfDay(), &ScheduledNotification::occurrenceDate);
        ASSERT_NE(found, reminders.end()) << "the day's reminder was dropped";
        ASSERT_TRUE(found->fireTime.isValid());
        EXPECT_EQ(found->fireTime.toUTC().toString(Qt::ISODateWithMs).toStdString(), c.fireInstant);
        EXPECT_EQ(found->fireTime.toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString(), c.fireShown);
    }
}

} // namespace
