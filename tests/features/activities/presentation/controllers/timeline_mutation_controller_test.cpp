/*
 * Checks how a new time for a timeline block turns into stored changes. A one-off is rewritten
 * directly, an occurrence that changes its day becomes a one-off of its own, and an occurrence
 * that stays on its day first asks how much of the series to change. The answer leads to nothing,
 * to an exception for that day, or to a split of the series. The controller works asynchronously
 * through the bloc, so each helper waits for the task and lets the rig settle before the
 * repository is read. Further cases cover shifting by wall-clock time and requests that change
 * nothing.
 */
#include "features/activities/domain/entities/activity_exception_list.h"
#include "features/activities/presentation/activities_bloc_fixture.h"
#include "features/activities/presentation/controllers/timeline_mutation_controller.h"
#include "support/activity_builder.h"
#include "support/activity_exception_builder.h"

#include <gtest/gtest.h>

using test_support::ActivitiesBlocRig;
using test_support::processEventsUntil;
using test_support::processPendingEvents;

namespace {

const QDate kDay(2026, 3, 4);

// The controller asks this host whether the timeline is still shown; a test turns that off to play
// a view closed in the middle of a question.
struct Host : TimelineMutationHost {
    bool shown = true;
    int refreshes = 0;
    bool isTimelineShown() const override { return shown; }
    void onTimelineRefresh() override { ++refreshes; }
};

class TimelineMutationTest : public ::testing::Test {
protected:
    // The question and the id source are passed in as callbacks, so a test sets the answer in
    // advance and knows the new ids: new-1, new-2 and so on.
    void load(QList<Activity> activities, QList<ActivityException> exceptions = {}) {
        rig = std::make_unique<ActivitiesBlocRig>(std::move(activities), std::move(exceptions));
        rig->start();
        controller = std::make_unique<TimelineMutationController>(
            host, rig->bloc, rig->clock, [this] { return ask(this); },
            [this] { return QStringLiteral("new-%1").arg(++ids); });
    }
    // The fixture comes in as a parameter because parameters are kept in the coroutine frame,
    // while the captures of a coroutine lambda would live only as long as the lambda.
    static QCoro::Task<std::optional<ActivitySeriesEditChoice>> ask(TimelineMutationTest *test) {
        ++test->asked;
        // The view closes after the question was put and before the answer arrives, the moment at
        // which the controller has to look at the host again.
        if (test->closeWhileAsking) test->host.shown = false;
        co_return test->answer;
    }
    // The task object is held in a local until the flag is set, so it outlives the wait. Settling
    // afterwards lets the results of the write reach the bloc before the next step of a test.
    void change(const Activity &activity, QDateTime due, std::optional<QDateTime> end, QDate day) {
        bool finished = false;
        auto running =
            test_support::awaitInto(controller->changeActivityTime(activity, due, end, day), finished);
        ASSERT_TRUE(processEventsUntil([&] { return finished; }));
        processPendingEvents();
        rig->settle();
    }
    // Lists the stored exceptions in repository order, and the tests rely on that order. Deletion
    // is looked at first; an exception that is not deleted and overrides nothing counts as
    // removed, although it is still stored.
    QStringList exceptionSummary() const {
        QStringList out;
        for (const ActivityException &e : rig->repository.storedExceptions())
            out.append(e.originalDate().date().toString(Qt::ISODate) + (e.isDeleted()        ? " hidden"
                                                                        : e.changesNothing() ? " removed"
                                                                                             : " changed"));
        return out;
    }

    Host host;
    int ids = 0;
    int asked = 0;
    bool closeWhileAsking = false;
    // Empty until a test sets it, which stands for a question dismissed without a choice.
    std::optional<ActivitySeriesEditChoice> answer;
    std::unique_ptr<ActivitiesBlocRig> rig;
    std::unique_ptr<TimelineMutationController> controller;
};

// Starts a week before the tested day, so that day is an occurrence in the middle of the series,
// with earlier days that a split must leave alone.
Activity daily() {
    return anActivity()
        .id("s")
        .title("Stretch")
        .daily()
        .startingOn(kDay.addDays(-7))
        .at(QTime(8, 0))
        .until(QTime(8, 30));
}

} // namespace

TEST_F(TimelineMutationTest, AOneOffMovesWithItsTimedOneOffChildren) {
    const Activity parent = anActivity().id("p").on(kDay).at(QTime(10, 0)).until(QTime(11, 0));
    const auto child = [](const QString &id) {
        return anActivity().id(id).on(kDay).with([](auto &f) { f.parentActivityId = "p"; });
    };
    load({parent, child("timed").at(QTime(11, 0)).until(QTime(11, 30)), child("untimed"),
          child("recurring").daily().at(QTime(12, 0))});

    // The parent moves four hours later, so the timed child goes from 11:00 to 15:00 and its end
    // from 11:30 to 15:30. A child without a time has nothing to shift, and a recurring child
    // keeps its own schedule.
    change(parent, QDateTime(kDay, QTime(14, 0)), QDateTime(kDay, QTime(15, 0)), kDay);
    EXPECT_EQ(rig->stored("p")->dueTime(), QDateTime(kDay, QTime(14, 0)));
    EXPECT_EQ(rig->stored("p")->endTime(), QDateTime(kDay, QTime(15, 0)));
    EXPECT_EQ(rig->stored("timed")->dueTime(), QDateTime(kDay, QTime(15, 0)));
    EXPECT_EQ(rig->stored("timed")->endTime(), QDateTime(kDay, QTime(15, 30)));
    EXPECT_FALSE(rig->stored("untimed")->dueTime());
    EXPECT_EQ(rig->stored("recurring")->dueTime()->time(), QTime(12, 0));
    EXPECT_EQ(host.refreshes, 1);
    EXPECT_EQ(asked, 0);

    // A missing end is a value of its own: it clears the stored end time instead of keeping the
    // old one.
    change(*rig->stored("p"), QDateTime(kDay, QTime(16, 0)), std::nullopt, kDay);
    EXPECT_FALSE(rig->stored("p")->endTime());
}

// A one-off spanning days keeps its length; otherwise a start past its end day hides it.
// A block is dragged as it was drawn; the move writes only its times and dates, on the activity
// as stored when the write runs, so what the form or a sync stored since stays.
TEST_F(TimelineMutationTest, AMoveKeepsWhatWasStoredSinceTheBlockWasDrawn) {
    const Activity drawn = anActivity().id("a").title("Write").on(kDay).at(QTime(10, 0)).until(QTime(11, 0));
    load({drawn});
    // This goes straight to the repository, so the copy in drawn still has the old title and no
    // description. Writing that copy back whole would undo both.
    ASSERT_TRUE(test_support::runTask(rig->repository.updateActivity(drawn.copyWith(
        {.title = QStringLiteral("Write the report"), .description = QStringLiteral("Notes")}))));
    rig->settle();
    change(drawn, QDateTime(kDay, QTime(14, 0)), QDateTime(kDay, QTime(15, 0)), kDay);
    const Activity stored = *rig->stored("a");
    EXPECT_EQ(stored.dueTime(), QDateTime(kDay, QTime(14, 0)));
    EXPECT_EQ(stored.endTime(), QDateTime(kDay, QTime(15, 0)));
    EXPECT_EQ(stored.title(), "Write the report");
    EXPECT_EQ(stored.description(), "Notes");
}

TEST_F(TimelineMutationTest, AMultiDayOneOffTakesItsEndDayAlong) {
    const Activity trip = anActivity().id("trip").on(kDay).endingOn(kDay.addDays(2)).at(QTime(9, 0));
    load({trip});
    // The start moves five days, from 4 to 9 March, and the end day moves by the same five, from 6
    // to 11 March.
    change(trip, QDateTime(kDay.addDays(5), QTime(9, 0)), std::nullopt, kDay);
    EXPECT_EQ(rig->stored("trip")->dueDate(), kDay.addDays(5).startOfDay());
    EXPECT_EQ(rig->stored("trip")->endDate(), kDay.addDays(7).startOfDay());
}

TEST_F(TimelineMutationTest, AnOccurrenceMovedToAnotherDayBecomesAOneOffWithoutAsking) {
    const Activity child =
        anActivity().id("c").on(kDay).at(QTime(9, 0)).with([](auto &f) { f.parentActivityId = "s"; });
    load({daily(), child});
    change(daily(), QDateTime(kDay.addDays(1), QTime(18, 0)), QDateTime(kDay.addDays(1), QTime(18, 30)),
           kDay);
    EXPECT_EQ(asked, 0);
    // Hiding the day left removes the original occurrence. Hiding the target day keeps the daily
    // series from showing its own occurrence next to the new one-off.
    EXPECT_EQ(exceptionSummary(), (QStringList{"2026-03-04 hidden", "2026-03-05 hidden"}));
    const auto moved =
        std::find_if(rig->repository.storedActivities().begin(), rig->repository.storedActivities().end(),
                     [](const Activity &a) { return a.id().startsWith("new-"); });
    ASSERT_NE(moved, rig->repository.storedActivities().end());
    EXPECT_EQ(moved->periodicity(), ActivityPeriodicity::none);
    EXPECT_EQ(moved->dueTime(), QDateTime(kDay.addDays(1), QTime(18, 0)));
    // The child belongs to the series and not to the single occurrence, so it stays put when one
    // occurrence leaves.
    EXPECT_EQ(rig->stored("c")->dueTime()->time(), QTime(9, 0));
}

TEST_F(TimelineMutationTest, WithinItsDayAnOccurrenceAsksAndFollowsTheAnswer) {
    const ActivityException hidden = anException().id("gone").forSeries("s").on(kDay.addDays(-2)).deleted();
    const ActivityException earlier =
        anException().id("old").forSeries("s").on(kDay.addDays(-1)).title("Yoga");
    const QDateTime due(kDay, QTime(9, 0));
    const QDateTime end(kDay, QTime(9, 45));

    load({daily()}, {hidden, earlier});
    answer = std::nullopt;
    change(daily(), due, end, kDay);
    EXPECT_EQ(asked, 1);
    // A dismissed question leaves just the two exceptions that were loaded.
    EXPECT_EQ(exceptionSummary(), (QStringList{"2026-03-02 hidden", "2026-03-03 changed"}));

    answer = ActivitySeriesEditChoice::thisOnly;
    change(daily(), due, end, kDay);
    EXPECT_EQ(exceptionSummary(),
              (QStringList{"2026-03-02 hidden", "2026-03-03 changed", "2026-03-04 changed"}));
    EXPECT_EQ(rig->repository.storedExceptions().last().overrideDueTime(), due);
    // An override of one day is stored without a timeline refresh; the split further down causes
    // the first one.
    EXPECT_EQ(host.refreshes, 0);

    // The days before keep their times and their own changes; from this day on the series has the
    // new time, which takes the place of the day's own.
    answer = ActivitySeriesEditChoice::thisAndFuture;
    change(daily(), due, end, kDay);
    EXPECT_EQ(exceptionSummary(),
              (QStringList{"2026-03-02 hidden", "2026-03-03 changed", "2026-03-04 removed"}));
    // The comparison covers the whole exception, so the split may not touch any field of an
    // earlier day's change.
    EXPECT_EQ(rig->repository.storedExceptions()[1], earlier);
    EXPECT_EQ(rig->stored("s")->dueTime(), daily().dueTime());
    // The repeat end is the last day that still belongs to the old series, so a split on 4 March
    // ends it on 3 March. The new member starts on the 4th and the two do not overlap.
    EXPECT_EQ(rig->stored("s")->repeatEndDate(), kDay.addDays(-1).startOfDay());
    // The ids keep counting across the changes in this test, and the member gets the second one.
    ASSERT_TRUE(rig->stored("new-2"));
    const Activity member = *rig->stored("new-2");
    // The original due date records the day from which the member takes over, here the same as its
    // due date.
    EXPECT_EQ(member.originalDueDate(), kDay.startOfDay());
    EXPECT_EQ(member.dueDate(), kDay.startOfDay());
    EXPECT_EQ(member.dueTime(), due);
    EXPECT_EQ(member.endTime(), end);
    EXPECT_EQ(host.refreshes, 1);
}

// Taking the time off an occurrence asks as moving it does: only this one leaves the series as an
// untimed one-off on its day; the series loses the time everywhere, split-off members too.
TEST_F(TimelineMutationTest, RemovingAnOccurrencesTimeAsksAndFollowsTheAnswer) {
    const Activity member = anActivity().id("m").rootSeriesId("s").on(kDay.addDays(2)).at(QTime(8, 0));
    const auto remove = [&](const Activity &activity) {
        bool finished = false;
        auto running = test_support::awaitInto(controller->removeOccurrenceTime(activity, kDay), finished);
        ASSERT_TRUE(processEventsUntil([&] { return finished; }));
        rig->settle();
    };
    // The day already has an exception with its own time. Removing only this occurrence must turn
    // that one into a hidden day and not add a second exception for the same date.
    load({daily(), member}, {anException().id("x").forSeries("s").on(kDay).at(QTime(9, 0))});
    answer = std::nullopt;
    remove(daily());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(rig->liveStored().size(), 2);

    answer = ActivitySeriesEditChoice::thisOnly;
    remove(daily());
    EXPECT_EQ(exceptionSummary(), QStringList{"2026-03-04 hidden"});
    // The series and its member were there before; the third activity is the untimed copy.
    ASSERT_EQ(rig->liveStored().size(), 3);
    ASSERT_TRUE(rig->stored("new-1").has_value());
    const Activity copy = *rig->stored("new-1");
    EXPECT_EQ(copy.dueDate()->date(), kDay);
    // The copy has to be fully detached: a remaining root series id would still tie it to the
    // series.
    EXPECT_FALSE(copy.dueTime() || copy.endTime() || copy.isRecurring() || copy.rootSeriesId());
    EXPECT_TRUE(rig->stored("s")->dueTime().has_value());

    // From this day on: the series keeps its time before it, a member carries it untimed from
    // it, and a later member loses its time too.
    answer = ActivitySeriesEditChoice::thisAndFuture;
    remove(daily());
    EXPECT_EQ(rig->stored("s")->dueTime(), daily().dueTime());
    EXPECT_EQ(rig->stored("s")->repeatEndDate(), kDay.addDays(-1).startOfDay());
    ASSERT_TRUE(rig->stored("new-2"));
    EXPECT_FALSE(rig->stored("new-2")->dueTime() || rig->stored("new-2")->endTime());
    EXPECT_EQ(rig->stored("new-2")->dueDate(), kDay.startOfDay());
    EXPECT_FALSE(rig->stored("m")->dueTime());
    // Three removals were asked for and the first was dismissed, so two refreshes belong to the
    // two that were carried out.
    EXPECT_EQ(host.refreshes, 2);

    // An occurrence without a time has nothing to take off: no question.
    remove(*rig->stored("new-2"));
    // The three earlier removals asked once each, and the count stays there.
    EXPECT_EQ(asked, 3);
}

TEST_F(TimelineMutationTest, ASplitOffMemberAsksAndAClosedViewSendsNothing) {
    // The member does not recur itself. Its root series id is what makes the controller treat it
    // as part of a series and ask.
    const Activity member = anActivity().id("m").rootSeriesId("s").on(kDay).at(QTime(8, 0));
    load({daily(), member});
    answer = ActivitySeriesEditChoice::thisOnly;
    closeWhileAsking = true;
    change(member, QDateTime(kDay, QTime(12, 0)), std::nullopt, kDay);
    EXPECT_EQ(asked, 1);
    // The answer alone would have stored an exception for this day. Nothing is written because the
    // host no longer shows the timeline once the answer is there.
    EXPECT_TRUE(rig->repository.storedExceptions().isEmpty());
    EXPECT_EQ(rig->repository.callCount("changeActivity"), 0);
}

// Children move by calendar days and wall-clock minutes, so the clock change of 29 March in
// Berlin does not shift them by an hour.
TEST(TimeShiftTest, ShiftsKeepTheTimeOfDayAcrossClockChanges) {
    struct Case {
        const char *name;
        QDateTime from, to, moment, expected;
    };
    const QDate sat(2026, 3, 28), sun(2026, 3, 29);
    // The first shift is one calendar day with the clock unchanged, so 12:00 stays 12:00. The
    // second is three hours, which carries 22:30 past midnight to 1:30. The third is two hours
    // back on the clock, which takes 0:30 to 22:30 on the day before.
    const Case cases[] = {
        {"over the change", QDateTime(sat, QTime(10, 0)), QDateTime(sun, QTime(10, 0)),
         QDateTime(sat, QTime(12, 0)), QDateTime(sun, QTime(12, 0))},
        {"into the next day", QDateTime(sat, QTime(20, 0)), QDateTime(sat, QTime(23, 0)),
         QDateTime(sat, QTime(22, 30)), QDateTime(sun, QTime(1, 30))},
        {"back a day", QDateTime(sun, QTime(1, 0)), QDateTime(sat, QTime(23, 0)),
         QDateTime(sun, QTime(0, 30)), QDateTime(sat, QTime(22, 30))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TimeShift::between(c.from, c.to).applyTo(c.moment), c.expected);
    }
    EXPECT_TRUE(TimeShift::between(QDateTime(sat, QTime(9, 0)), QDateTime(sat, QTime(9, 0))).isZero());
}

// A block put back where it was, or a sheet saved as it opened, neither asks nor writes.
TEST_F(TimelineMutationTest, TimesThatDoNotChangeNeitherAskNorWrite) {
    const ActivityException moved =
        anException().id("moved").forSeries("s").on(kDay.addDays(1)).at(QTime(10, 0)).until(QTime(10, 30));
    const Activity oneOff = anActivity().id("o").on(kDay).at(QTime(9, 5)).until(QTime(9, 50));
    // The end is 90 minutes after 23:00, so it falls at 0:30 on the following day. It is set as a
    // full date and time, since a time of day alone would not say which day is meant.
    const Activity untilMidnight =
        anActivity().id("late").daily().startingOn(kDay.addDays(-7)).at(QTime(23, 0)).with([](auto &f) {
            f.endTime = f.dueTime->addSecs(90 * 60);
        });
    load({oneOff, daily(), untilMidnight}, {moved});
    // This is the series as drawn on 5 March, with that day's exception applied. Its time is 10:00
    // while the series itself says 8:00, so the comparison must use the shown time.
    const Activity shownMoved =
        ActivityExceptionList::applyExceptionTo(rig->repository.storedExceptions(), daily(), kDay.addDays(1));
    struct Case {
        const char *name;
        Activity activity;
        QDateTime due;
        std::optional<QDateTime> end;
        QDate day;
    };
    // The stored series start on 25 February, while the requested times lie in March. Equality
    // therefore has to be judged for the occurrence on the given day and not against the stored
    // dates.
    const Case cases[] = {
        {"one-off", oneOff, QDateTime(kDay, QTime(9, 5)), QDateTime(kDay, QTime(9, 50)), kDay},
        {"occurrence", daily(), QDateTime(kDay, QTime(8, 0)), QDateTime(kDay, QTime(8, 30)), kDay},
        {"occurrence with its own time", shownMoved, QDateTime(kDay.addDays(1), QTime(10, 0)),
         QDateTime(kDay.addDays(1), QTime(10, 30)), kDay.addDays(1)},
        {"occurrence ending after midnight", untilMidnight, QDateTime(kDay, QTime(23, 0)),
         QDateTime(kDay.addDays(1), QTime(0, 30)), kDay},
    };
    // All cases share one rig and nothing resets the counters, so a single write or question would
    // also fail the cases after it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        change(c.activity, c.due, c.end, c.day);
        EXPECT_EQ(asked, 0);
        EXPECT_EQ(rig->repository.callCount("changeActivity"), 0);
        EXPECT_EQ(rig->repository.callCount("changeException"), 0);
        EXPECT_EQ(host.refreshes, 0);
    }

    // One minute more is a change again.
    change(oneOff, QDateTime(kDay, QTime(9, 5)), QDateTime(kDay, QTime(9, 51)), kDay);
    EXPECT_EQ(rig->repository.callCount("changeActivity"), 1);
    // An occurrence with a later end asks first. The answer is still empty here, so the question
    // is the only trace of the change.
    change(daily(), QDateTime(kDay, QTime(8, 0)), QDateTime(kDay, QTime(8, 45)), kDay);
    EXPECT_EQ(asked, 1);
}

// A block is moved as it was drawn, with the day's exception the state holder had then; the new
// times go onto the exception as stored when the write runs, so what a sync stored in it just
// before (not yet drawn) stays.
TEST_F(TimelineMutationTest, AnOccurrencesMoveKeepsWhatItsExceptionGainedSinceItWasDrawn) {
    const ActivityException drawn = anException().id("x").forSeries("s").on(kDay).title("Stretch longer");
    load({daily()}, {drawn});
    ActivityException::Fields synced = drawn.fields();
    synced.overrideStatus = ActivityStatus::inProgress;
    synced.overrideNotificationMinutesBefore = 5;
    ASSERT_TRUE(test_support::runTask(
        rig->repository.changeException({.before = drawn, .after = ActivityException(synced)})));
    // The bloc must still hold the old exception at this point. Had it already caught up, the move
    // would start from the new data and the test would prove nothing.
    ASSERT_EQ(loadedExceptions(rig->bloc.state()), QList<ActivityException>{drawn}) << "not drawn yet";

    answer = ActivitySeriesEditChoice::thisOnly;
    change(daily(), QDateTime(kDay, QTime(18, 0)), QDateTime(kDay, QTime(18, 30)), kDay);
    // The new times are merged into the day's existing exception, so there is still just one for
    // that date.
    ASSERT_EQ(rig->repository.storedExceptions().size(), 1);
    const ActivityException stored = rig->repository.storedExceptions()[0];
    EXPECT_EQ(stored.overrideDueTime(), QDateTime(kDay, QTime(18, 0)));
    EXPECT_EQ(stored.overrideEndTime(), QDateTime(kDay, QTime(18, 30)));
    EXPECT_EQ(stored.overrideTitle(), "Stretch longer");
    EXPECT_EQ(stored.overrideStatus(), ActivityStatus::inProgress);
    EXPECT_EQ(stored.overrideNotificationMinutesBefore(), 5);
}
