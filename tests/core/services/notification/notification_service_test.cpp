/*
 * Drives NotificationService against in-memory fakes and checks what it asks the scheduler to do.
 * A test stores activities, calls reconcile and then reads the fake scheduler's lists of
 * scheduled, cancelled and pending requests. The fixture owns the clock, the fakes and the
 * captured log lines, and builds the service on first use, so a test sets up failing or unusual
 * fakes before that. Coroutines are run to their end by runTask, or left running while
 * processPendingEvents turns the event loop, which is how overlapping runs and data watches are
 * tested. Many tests reconcile once, clear the scheduler's log and then check what a second run
 * adds.
 */
#include "core/clock/manual_clock.h"
#include "core/services/notification/notification_plan.h"
#include "core/services/notification/notification_service.h"
#include "core/services/notification/notification_service_debug.h"
#include "shared/utils/logger.h"
#include "support/activity_builder.h"
#include "support/activity_exception_builder.h"
#include "support/fake_activities_repository.h"
#include "support/fake_local_notifications.h"
#include "support/fake_settings_repository.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

using test_support::processPendingEvents;
using test_support::runTask;

namespace {

// The reminders made by withReminder fall on this day. The clock starts at 07:00 on it, so due
// times from 08:00 on still lie ahead.
const QDate kServiceToday(2026, 3, 4);

// Gives a task without a result the value true, so that run can pass it to runTask like any other
// task.
QCoro::Task<bool> finished(QCoro::Task<> task) {
    co_await std::move(task);
    co_return true;
}
// Runs a task without a result to its end.
void run(QCoro::Task<> task) {
    runTask(finished(std::move(task)));
}

// An activity due today whose reminder fires the given minutes before its due time; 0 means at the
// due time itself. With an empty description the service writes the body text, otherwise the
// description is the body.
Activity withReminder(const QString &id, QTime due, int minutes, const QString &description = {}) {
    return ActivityBuilder().id(id).title("Title " + id).on(kServiceToday).at(due).with([=](auto &f) {
        f.notificationMinutesBefore = minutes;
        f.description = description;
    });
}

// Shared setup for the tests. Each test gets a new instance, so no activity, pending reminder or
// log line carries over.
class NotificationServiceTest : public ::testing::Test {
protected:
    // The scheduler keeps its own copy of the time, so a test that moves the clock later must set
    // scheduler.now as well. The sink captures this object, which is why the destructor puts the
    // previous one back.
    NotificationServiceTest() {
        scheduler.now = clock.now();
        previousSink = Logger::installSink([this](const QString &line) { logged << line; });
    }
    ~NotificationServiceTest() override { Logger::installSink(previousSink); }

    // Builds the service at the first call and returns the same one after that. Constructing it
    // also starts its initialisation, so the fakes must have their zone name, language or failure
    // set before this is first called.
    NotificationService &service() {
        if (!m_service)
            m_service = std::make_unique<NotificationService>(
                activities, settings, NotificationService::Platform{scheduler, channel, zones}, clock);
        return *m_service;
    }
    void reconcile(bool rebuild = false) { run(service().reconcile(rebuild)); }
    // Matches a part of a line, so prefixes added by the logger do not matter.
    bool loggedContaining(const QString &text) const {
        return std::any_of(logged.begin(), logged.end(),
                           [&](const QString &line) { return line.contains(text); });
    }

    ManualClock clock{QDateTime(kServiceToday, QTime(7, 0))};
    FakeActivitiesRepository activities;
    FakeSettingsRepository settings;
    FakeLocalNotifications scheduler;
    FakeMethodChannel channel;
    FakeTimeZoneSource zones;
    QStringList logged;
    Logger::Sink previousSink;
    // Declared last, so it is destroyed before the fakes it was built with.
    std::unique_ptr<NotificationService> m_service;
};

TEST_F(NotificationServiceTest, SchedulesOnlyThe64EarliestWithTheirBadgeNumbers) {
    // 37 and 100 share no factor, so (i * 37) % 100 gives each minute from 0 to 99 once, in mixed
    // order: 0, 37, 74, 11 and so on. Activities are therefore not stored in firing order, and the
    // service has to sort before it cuts the list.
    for (int i = 0; i < 100; ++i)
        runTask(activities.addActivity(
            withReminder(QString::number(i), QTime(8, 0).addSecs(60 * ((i * 37) % 100)), 0)));
    reconcile();
    ASSERT_EQ(scheduler.scheduled.size(), 64);
    // The 64 earliest are 08:00 to 09:03, one a minute. Badge numbers count up from 1 in that
    // order, so each reminder shows how many have fired by then.
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(scheduler.scheduled[i].badgeNumber, i + 1);
        EXPECT_EQ(scheduler.scheduled[i].fireAt->time(), QTime(8, 0).addSecs(60 * i));
    }
    // Activity 0 has offset 0 and so comes first at 08:00. Its payload is the plain id, and its
    // title has the Russian prefix because no language was set.
    const NotificationRequest &first = scheduler.scheduled[0];
    EXPECT_EQ(first.payload, "0");
    EXPECT_EQ(first.threadId, "activity_0");
    EXPECT_EQ(first.fireAt->timeZone(), QTimeZone("Europe/Berlin"));
    EXPECT_EQ(first.title, "Задача: Title 0");
}

// Berlin shows 02:00-03:00 twice on 25 October 2026. A reminder an hour before the second 02:30
// fires at the first 02:30, and the scheduler's zone must not read that as the second one.
TEST_F(NotificationServiceTest, AReminderInTheRepeatedHourFiresAtTheMomentPlanned) {
    const QDate autumn(2026, 10, 25);
    // The evening before, so the reminder is still ahead. Both clocks are moved, since the fake
    // scheduler does not follow the manual one.
    clock.setNow(QDateTime(autumn.addDays(-1), QTime(20, 0)));
    scheduler.now = clock.now();
    runTask(activities.addActivity(ActivityBuilder().id("a").on(autumn).at(QTime(2, 30)).with([](auto &f) {
        f.notificationMinutesBefore = 60;
    })));
    reconcile();
    ASSERT_EQ(scheduler.scheduled.size(), 1);
    const QDateTime fireAt = *scheduler.scheduled[0].fireAt;
    EXPECT_EQ(fireAt.timeZone(), QTimeZone("Europe/Berlin"));
    // The first 02:30 is at UTC+2, which is 00:30 UTC; the second is at UTC+1, which is 01:30 UTC.
    // Only this check tells them apart, as the local time below reads 02:30 for both.
    EXPECT_EQ(fireAt.toUTC(), QDateTime(autumn, QTime(0, 30), Qt::UTC));
    EXPECT_EQ(fireAt.time(), QTime(2, 30));
}

TEST_F(NotificationServiceTest, AChangedTitleReplacesOnlyThatActivitysReminder) {
    runTask(activities.addActivity(withReminder("a", QTime(9, 0), 5)));
    runTask(activities.addActivity(withReminder("b", QTime(10, 0), 5)));
    reconcile();
    // Kept from before the change, to prove that the cancelled id was one already pending.
    const QList<int> before = scheduler.pendingIds();
    scheduler.clearLog();

    // Same id, due time and minutes, so the title is the only difference the service can react to.
    runTask(activities.updateActivity(withReminder("a", QTime(9, 0), 5).copyWith({.title = "Renamed"})));
    reconcile();
    ASSERT_EQ(scheduler.cancelled.size(), 1);
    ASSERT_EQ(scheduler.scheduled.size(), 1);
    EXPECT_EQ(scheduler.scheduled[0].title, "Задача: Renamed");
    EXPECT_TRUE(before.contains(scheduler.cancelled[0]));
    // The untouched reminder of b and the new one for a.
    EXPECT_EQ(scheduler.pendingIds().size(), 2);
}

TEST_F(NotificationServiceTest, CallsDuringARunCauseExactlyOneMoreAndARebuildIsKept) {
    runTask(activities.addActivity(withReminder("a", QTime(9, 0), 5)));
    reconcile();
    scheduler.clearLog();
    // The reconcile above has already read once, so the test compares against this count and not
    // against zero.
    const int readsBefore = activities.callCount("getActivitiesWithReminders");

    // Stops the first run inside its read, so that the three calls after it arrive while it is
    // still busy.
    activities.hold("getActivitiesWithReminders");
    auto first = service().reconcile(false);
    processPendingEvents();
    auto second = service().reconcile(false);
    // The rebuild request sits between two plain ones: the plain call after it must not reset the
    // wish to rebuild.
    auto third = service().reconcile(true);
    auto fourth = service().reconcile(false);
    activities.release("getActivitiesWithReminders");
    processPendingEvents(100);

    // Four calls lead to two reads: the first run, and one more that stands for the three calls
    // made meanwhile.
    EXPECT_EQ(activities.callCount("getActivitiesWithReminders") - readsBefore, 2);
    // The first run found its reminder pending; the one more run rebuilt it.
    EXPECT_EQ(scheduler.cancelled.size(), 1);
    // Nothing about the activity changed, so without the kept rebuild both counts would be 0.
    EXPECT_EQ(scheduler.scheduled.size(), 1);
}

TEST_F(NotificationServiceTest, ReturningToTheFrontRebuildsRemindersButLeavesNotificationsWithoutPayload) {
    runTask(activities.addActivity(withReminder("a", QTime(9, 0), 5)));
    reconcile();
    // The debug tools work through the same service, so their notification lands in the same fake
    // scheduler as the reminders.
    NotificationServiceDebug debug(service());
    run(debug.scheduleTestNotification());
    ASSERT_TRUE(scheduler.pendingById.contains(999999));
    scheduler.clearLog();
    // Emptied so that the check below sees just the calls made by the return to the front.
    channel.calls.clear();

    service().didChangeAppLifecycleState(AppLifecycleState::resumed);
    processPendingEvents(100);
    EXPECT_EQ(channel.calls, QStringList{"clearBadge"});
    // Two notifications were pending but one is cancelled: the reminder, which carries an activity
    // id as payload. The test notification has none, so the rebuild passes it by.
    EXPECT_EQ(scheduler.cancelled.size(), 1);
    EXPECT_EQ(scheduler.scheduled.size(), 1);
    EXPECT_TRUE(scheduler.pendingById.contains(999999));
}

TEST_F(NotificationServiceTest, ARefusedPermissionTouchesNothingAndSaysSoEachTime) {
    runTask(activities.addActivity(withReminder("a", QTime(9, 0), 5)));
    reconcile();
    scheduler.clearLog();
    scheduler.permission = false;
    // Gives the next runs real work, so that an empty schedule shows the refusal and not a lack of
    // changes.
    runTask(activities.addActivity(withReminder("b", QTime(9, 30), 5)));
    reconcile();
    reconcile();
    EXPECT_TRUE(scheduler.scheduled.isEmpty());
    EXPECT_TRUE(scheduler.cancelled.isEmpty());
    // Two runs were refused, and each wrote its own line.
    EXPECT_EQ(logged.filter("Skipping reconcile: notification permissions denied").size(), 2);
}

TEST_F(NotificationServiceTest, AFailedReadLeavesTheScheduledRemindersAlone) {
    runTask(activities.addActivity(withReminder("a", QTime(9, 0), 5)));
    reconcile();
    scheduler.clearLog();
    // A run reads activities first and exceptions second, so each read is made to fail in turn. If
    // a failure were taken for an empty list, the pending reminder would be cancelled.
    for (const char *operation : {"getActivitiesWithReminders", "getExceptions"}) {
        activities.failNext(DatabaseFailure("disk gone"), operation);
        reconcile();
        EXPECT_TRUE(scheduler.cancelled.isEmpty()) << operation;
        EXPECT_EQ(scheduler.pendingIds().size(), 1) << operation;
    }
    EXPECT_TRUE(loggedContaining("Failed to get activities for reconcile: disk gone"));
    EXPECT_TRUE(loggedContaining("Failed to get exceptions for reconcile: disk gone"));
}

TEST_F(NotificationServiceTest, BodiesFollowTheReminderMinutes) {
    // Hours are whole hours rounded down: 120 / 60 gives 2, and 119 / 60 gives 1. Below 60 the
    // text counts minutes, and 0 has a wording of its own.
    const std::pair<int, QString> cases[] = {
        {120, "Starts in 2 h"}, {119, "Starts in 1 h"}, {45, "Starts in 45 min"}, {0, "Starting now"}};
    runTask(settings.updateSettings({.language = QString("en")}));
    for (const auto &[minutes, body] : cases) {
        runTask(activities.addActivity(withReminder(QString::number(minutes), QTime(12, 0), minutes)));
    }
    runTask(activities.addActivity(withReminder("described", QTime(13, 0), 5, "Bring shoes")));
    reconcile();
    QMap<QString, QString> bodies;
    for (const NotificationRequest &request : scheduler.scheduled)
        bodies.insert(*request.payload, request.body);
    // Looked up by payload, as the ids are the minute values and the schedule is in firing order,
    // not in the order of the cases.
    for (const auto &[minutes, body] : cases)
        EXPECT_EQ(bodies.value(QString::number(minutes)), body) << minutes;
    EXPECT_EQ(bodies.value("described"), "Bring shoes");
    // With a due time of 12:00, the 120-minute reminder fires at 10:00, ahead of those at 10:01,
    // 11:15 and 12:00, so it is the first one scheduled.
    EXPECT_EQ(scheduler.scheduled[0].title, "Task: Title 120");
}

TEST_F(NotificationServiceTest, AnUnknownLanguageGivesRussianTexts) {
    runTask(settings.updateSettings({.language = QString("de")}));
    runTask(
        activities.addActivity(withReminder("h", QTime(9, 0), 30).copyWith({.type = ActivityType::habit})));
    reconcile();
    ASSERT_EQ(scheduler.scheduled.size(), 1);
    EXPECT_EQ(scheduler.scheduled[0].title, "Привычка: Title h");
    EXPECT_EQ(scheduler.scheduled[0].body, "Начинается через 30 мин");
    // The fallback is also what the service reports as its language, not the stored "de".
    EXPECT_EQ(service().languageCode(), "ru");
}

TEST_F(NotificationServiceTest, AnUnknownZoneSchedulesInUtc) {
    // Set before the service exists, because it is built by the reconcile below.
    zones.name = "Mars/Olympus";
    runTask(activities.addActivity(withReminder("a", QTime(9, 0), 0)));
    reconcile();
    ASSERT_EQ(scheduler.scheduled.size(), 1);
    // A zone name that cannot be used does not stop the reminder: it is scheduled at 09:00 in UTC,
    // and the log tells why.
    EXPECT_EQ(scheduler.scheduled[0].fireAt->timeZone(), QTimeZone::utc());
    EXPECT_EQ(scheduler.scheduled[0].fireAt->time(), QTime(9, 0));
    EXPECT_TRUE(loggedContaining("Failed to set timezone Mars/Olympus, using UTC"));
}

TEST_F(NotificationServiceTest, AFailedInitialisationIsTriedAgainByTheNextOperation) {
    scheduler.failInitialize = true;
    // Creating the service is enough to start the first attempt; the events after it let that
    // attempt fail.
    service();
    processPendingEvents();
    EXPECT_FALSE(service().isInitialized());
    scheduler.failInitialize = false;
    // No explicit retry is made. Asking for the permission finds the service uninitialised and
    // initialises it first, which makes the second call counted below.
    EXPECT_TRUE(runTask(service().checkPermissions()));
    EXPECT_TRUE(service().isInitialized());
    EXPECT_EQ(scheduler.initializeCalls, 2);
    EXPECT_TRUE(loggedContaining("Failed to initialize NotificationService: no scheduler"));
}

TEST_F(NotificationServiceTest, InitFollowsDataChanges) {
    runTask(activities.addActivity(withReminder("early", QTime(10, 0), 15)));
    run(service().init());
    // Planned by init itself, before any watch has said anything.
    ASSERT_EQ(scheduler.scheduled.size(), 1);
    EXPECT_EQ(scheduler.scheduled[0].payload, "early");
    // Lets the watches deliver their first values before the log is cleared, so that what is
    // counted afterwards comes from the new activity alone.
    processPendingEvents();
    scheduler.clearLog();
    // No reconcile call follows: the change itself has to reach the service through its watch.
    runTask(activities.addActivity(withReminder("late", QTime(20, 0), 15)));
    processPendingEvents(100);
    ASSERT_EQ(scheduler.scheduled.size(), 1);
    EXPECT_EQ(scheduler.scheduled[0].payload, "late");
}

TEST_F(NotificationServiceTest, DebugToolsListPendingAndShowAtOnce) {
    runTask(activities.addActivity(withReminder("a", QTime(9, 0), 0)));
    reconcile();
    NotificationServiceDebug debug(service());
    const QStringList lines = runTask(debug.getPendingNotifications());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("ID: "));
    EXPECT_TRUE(lines[0].endsWith(", Title: Задача: Title a, Body: Начинается сейчас"));

    // An immediate notification has no fire time, which is how the scheduler tells it from a
    // planned one.
    run(debug.showImmediateNotification());
    EXPECT_EQ(scheduler.scheduled.last().id, 888888);
    EXPECT_FALSE(scheduler.scheduled.last().fireAt.has_value());

    scheduler.permission = false;
    run(debug.showImmediateNotification());
    EXPECT_TRUE(loggedContaining("Permissions denied, cannot show notification"));
}

} // namespace

TEST_F(NotificationServiceTest, ARunStillReadingWhenTheServiceGoesStopsWithoutTouchingIt) {
    runTask(activities.addActivity(withReminder("a", QTime(9, 0), 5)));
    activities.hold("getActivitiesWithReminders");
    // The run is now waiting inside its first read, and it is still waiting when the service is
    // destroyed.
    auto running = service().reconcile(false);
    processPendingEvents();
    m_service.reset();
    activities.release("getActivitiesWithReminders");
    processPendingEvents(100);
    // Exceptions are read after activities, so a count of 0 shows that the run ended at the first
    // point where it could notice the service was gone.
    EXPECT_EQ(activities.callCount("getExceptions"), 0);
    EXPECT_TRUE(scheduler.scheduled.isEmpty());
}
