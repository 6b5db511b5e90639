/*
 * Checks that looking exceptions up through an index gives the same activity as going through the
 * exception list, and that the order of two competing exceptions does not decide which one
 * applies. The first test compares both lookups directly, by activity and day. The second sends
 * competing pairs through the list views, the timeline and the reminder plan, as held in memory
 * and, where the case allows, after a round trip through SQLite. Some consumers take only the raw
 * exceptions while the compact views also get the index as a resolver, so both routes have to
 * agree.
 */
#include "features/activities/presentation/widgets/activities_page/shared/occurrence_exception_index.h"

#include "core/clock/manual_clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/activities_dao.h"
#include "core/database/database_test_support.h"
#include "core/services/notification/notification_plan.h"
#include "features/activities/data/repositories/activities_repository_impl.h"
#include "features/activities/domain/entities/activity_exception_list.h"
#include "features/activities/presentation/widgets/activities_page/desktop_list_sections.h"
#include "features/activities/presentation/widgets/activities_page/mobile_list_sections.h"
#include "features/activities/presentation/widgets/activities_page/timeline/timeline_day_view.h"
#include "support/activity_builder.h"
#include "support/activity_exception_builder.h"
#include "support/competing_exceptions.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

TEST(OccurrenceExceptionIndexTest, AnswersAsTheListDoes) {
    const QDate day(2026, 3, 4);
    // "split" names "run" as its root series, so exceptions filed under "run" are tried against
    // both activities.
    const QList<Activity> activities{
        anActivity().id("run").daily().startingOn(day.addDays(-5)).at(QTime(7, 0)),
        anActivity().id("split").daily().startingOn(day).rootSeriesId("run").at(QTime(8, 0)),
        anActivity().id("swim").daily().startingOn(day.addDays(-5)).status(ActivityStatus::inProgress),
        anActivity().id("once").on(day).status(ActivityStatus::inProgress),
    };
    // Three exceptions compete for "run" on one day, a deletion among them, and "swim" has one on
    // the day after. The third day has none, so the loop also covers activities with nothing to
    // apply.
    const QList<ActivityException> exceptions{
        anException().id("gone").forSeries("run").on(day).deleted(),
        anException().id("first").forSeries("run").on(day).at(QTime(9, 0)).title("Later"),
        anException().id("second").forSeries("run").on(day).at(QTime(10, 0)),
        anException().id("other-day").forSeries("swim").on(day.addDays(1)).title("Pool"),
    };
    const OccurrenceExceptionIndex index(exceptions);
    for (const Activity &activity : activities) {
        for (QDate on : {day, day.addDays(1), day.addDays(2)}) {
            SCOPED_TRACE(activity.id().toStdString() + " " + on.toString(Qt::ISODate).toStdString());
            // The list's answer is the reference and no outcome is spelled out here: a change to
            // which exception wins has to be made in both lookups.
            EXPECT_EQ(index.apply(activity, on),
                      ActivityExceptionList::applyExceptionTo(exceptions, activity, on));
        }
    }
}

namespace {

// The pair stored in a SQLite file in the given order and read back as the views get it.
QList<ActivityException> readBackFromAStore(const QList<ActivityException> &stored) {
    // Declared before the database so that it is destroyed after it: the folder is removed only
    // once the database object is gone.
    QTemporaryDir folder;
    AppDatabase database(folder.filePath(QStringLiteral("tarnel.sqlite")));
    // Each write is awaited before the next, so the pair goes in in the order given.
    for (const ActivityException &exception : stored)
        EXPECT_TRUE(database_test::await(
            database.activitiesDao().putException(ActivityExceptionModel::fromEntity(exception))));
    ManualClock clock(QDateTime(competing_exceptions::kOccurrenceDay, QTime(12, 0)));
    ActivitiesRepositoryImpl repository(database.activitiesDao(), clock);
    auto read = database_test::await(repository.getExceptions());
    // ASSERT macros cannot be used in a function that returns a value, so a failed read is
    // recorded here and the caller goes on with an empty list.
    EXPECT_TRUE(read);
    return read ? *read : QList<ActivityException>{};
}

} // namespace

// Two exceptions of one occurrence, given in either order as they are held and as a store reads
// them back: every view and the reminders show the occurrence with the one that applies.
TEST(OccurrenceExceptionIndexTest, EveryViewShowsTheSameOfTwoExceptionsInEitherOrder) {
    using competing_exceptions::Case;
    using competing_exceptions::cases;
    using competing_exceptions::kOccurrenceDay;
    using competing_exceptions::series;
    // The reminder lead of 10 minutes is what the 600 seconds at the end of the test stand on;
    // change both together.
    const Activity run = series().with([](Activity::Fields &f) { f.notificationMinutesBefore = 10; }).build();
    const QList<Activity> activities{run};
    for (const Case &c : cases()) {
        for (const bool reversed : {false, true}) {
            const QList<ActivityException> held = reversed ? QList<ActivityException>{c.second, c.first}
                                                           : QList<ActivityException>{c.first, c.second};
            QList<std::pair<const char *, QList<ActivityException>>> inputs{{"as held", held}};
            // A storable case runs four times, two orders from two sources; the others run twice,
            // only as held.
            if (c.storable) inputs.append({"read from a store", readBackFromAStore(held)});
            for (const auto &[source, exceptions] : inputs) {
                SCOPED_TRACE(std::string(c.name) + (reversed ? ", second first, " : ", first first, ") +
                             source);
                const OccurrenceExceptionIndex index(exceptions);
                // Holds the index by reference, so it may be used only within this round of the
                // loop.
                const auto resolve = [&](const Activity &a, QDate on) { return index.apply(a, on); };
                // What each view lists for the day: the occurrence, or nothing when it is removed.
                const QList<std::pair<const char *, QList<Activity>>> shown{
                    {"desktop list",
                     DesktopListSections::compute(activities, exceptions, kOccurrenceDay).today},
                    {"compact list",
                     MobileListSections::compute(activities, exceptions, kOccurrenceDay, resolve).day},
                    {"compact timeline",
                     TimelineDayView::dayActivities(activities, kOccurrenceDay, exceptions, resolve)},
                };
                for (const auto &[view, rows] : shown) {
                    SCOPED_TRACE(view);
                    // Has to stop the test on a mismatch, since the lines below read the first
                    // row.
                    ASSERT_EQ(rows.size(), c.removed ? 0 : 1);
                    if (c.removed) continue;
                    EXPECT_EQ(rows[0].title(), c.title());
                    EXPECT_EQ(rows[0].dueTime()->time(), c.start());
                }
                EXPECT_EQ(TimelineDayView::hasVisibleActivities(activities, kOccurrenceDay, exceptions),
                          !c.removed);
                if (!c.removed) {
                    EXPECT_EQ(index.apply(run, kOccurrenceDay).title(), c.title());
                }

                // The plan is built from noon of the day before, so the occurrence's reminder is
                // still ahead; reminders for other days are left out of the comparison.
                QList<QDateTime> reminders;
                for (const ScheduledNotification &reminder : NotificationPlan::build(
                         activities, exceptions, "en", QDateTime(kOccurrenceDay.addDays(-1), QTime(12, 0))))
                    if (reminder.occurrenceDate.date() == kOccurrenceDay) reminders.append(reminder.fireTime);
                // A start at 09:00 is expected to fire at 08:50. Comparing whole lists also
                // catches a second reminder for the same occurrence, or one for a removed
                // occurrence.
                EXPECT_EQ(reminders,
                          c.removed ? QList<QDateTime>{}
                                    : QList<QDateTime>{QDateTime(kOccurrenceDay, c.start()).addSecs(-600)});
            }
        }
    }
}
