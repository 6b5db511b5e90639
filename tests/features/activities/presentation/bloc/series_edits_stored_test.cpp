/*
 * Edits and deletes parts of a repeating series and checks both the rows stored in SQLite and the
 * days shown from them. A StoredSeries writes one series, starts the bloc's watches and then lends
 * its bloc, clock and ids to a form or a timeline controller. A change goes from there through the
 * bloc to the repository and the file, and comes back to the bloc's state through the watches.
 * Tests therefore wait twice: for the write to finish before reading rows, and for the state to
 * show it before opening the next form or reading the shown days.
 */
#include "core/clock/manual_clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/activities_dao.h"
#include "core/database/database_test_support.h"
#include "core/utils/calendar_day.h"
#include "features/activities/data/repositories/activities_repository_impl.h"
#include "features/activities/domain/entities/activities_for_day.h"
#include "features/activities/domain/entities/activity_exception_list.h"
#include "features/activities/domain/entities/activity_recurrence.h"
#include "features/activities/presentation/bloc/activity_detail_form_cubit.h"
#include "features/activities/presentation/controllers/timeline_mutation_controller.h"
#include "support/activity_builder.h"
#include "support/task_runner.h"
#include "support/wired_activities_bloc.h"

#include <gtest/gtest.h>

using database_test::await;
using database_test::pumpUntil;

namespace {

// The series starts on the 28th, the 30th gets a change of its own, and the 31st is where "and
// following" begins. The runs cross into 2027, so the dates tested span a change of year.
const QDate kFirst(2026, 12, 28);
const QDate kOwn(2026, 12, 30);
const QDate kChosen(2026, 12, 31);

// Ten mornings from 28 December.
Activity tenRuns() {
    // The first run counts as one of the ten, so the last falls nine days after the 28th, on 6
    // January 2027. The series ends by its count and has no end date of its own.
    return anActivity()
        .id("run")
        .title("Run")
        .daily()
        .repeatCount(10)
        .startingOn(kFirst)
        .at(QTime(7, 0))
        .until(QTime(7, 30));
}

// Stands in for a question put to the user and answers at once. The choice is taken by value, so
// the coroutine keeps its own copy after the calling lambda has returned. As a template it serves
// the edit choice, the delete choice and the plain yes.
template <typename T>
QCoro::Task<std::optional<T>> answer(T choice) {
    co_return choice;
}

// The timeline counts as shown, and a refresh does nothing, because the test reads the bloc and
// the rows instead of a view.
struct Host : TimelineMutationHost {
    bool isTimelineShown() const override { return true; }
    void onTimelineRefresh() override {}
};

// The activities state holder over a SQLite file in a temporary folder, wired as the app wires
// it, with the form and the timeline's mutations acting on it as the screens do.
struct StoredSeries {
    // The series is stored before the watches start, and the wait makes sure that loaded() and
    // formOn can be used as soon as the store exists.
    explicit StoredSeries(const Activity &activity) {
        await(repository.addActivity(activity));
        bloc.add(WatchActivitiesEvent{});
        bloc.add(WatchActivityExceptionsEvent{});
        shows([](const ActivitiesLoaded &loaded) { return loaded.activities.size() == 1; });
    }
    // Runs before any member is destroyed, so work still in flight finds the database and its
    // folder in place.
    ~StoredSeries() { database_test::settle(database); }

    // Pumps events until the state is a loaded one that also meets the condition; any other state
    // just keeps it waiting. ASSERT_TRUE returns from this method alone, which is why it sits in a
    // void method and not in the constructor.
    void shows(const std::function<bool(const ActivitiesLoaded &)> &seen) {
        ASSERT_TRUE(pumpUntil([&] {
            const auto *loaded = std::get_if<ActivitiesLoaded>(&bloc.state());
            return loaded && seen(*loaded);
        }));
    }
    // std::get throws if the state is not a loaded one, so this relies on the wait in the
    // constructor.
    const ActivitiesLoaded &loaded() const { return std::get<ActivitiesLoaded>(bloc.state()); }
    // An unknown id marks the test as failed but still hands back a usable series, so the caller
    // can run on to its other checks.
    Activity loadedRow(const QString &id) const {
        for (const Activity &a : loaded().activities)
            if (a.id() == id) return a;
        ADD_FAILURE() << "no row " << id.toStdString();
        return tenRuns();
    }

    // The form gets the series as the bloc has it, not as the file has it, so wait with shows for
    // an earlier change first. Its id generator points into this store, so the form has to go
    // before the store does.
    std::unique_ptr<ActivityDetailFormCubit> formOn(const QString &id, QDate day) {
        return std::make_unique<ActivityDetailFormCubit>(bloc, clock, day.startOfDay(), std::nullopt,
                                                         loadedRow(id), std::nullopt, newId());
    }
    void save(ActivityDetailFormCubit &form, const QString &title, const QString &description,
              ActivitySeriesEditChoice choice) {
        // Stays empty until the save coroutine ends, so having a value is the sign that the form
        // is done.
        std::optional<ActivityDetailSaveResult> saved;
        auto saving = test_support::awaitInto(
            form.trySaveActivity([choice] { return answer(choice); }, title, description), saved);
        ASSERT_TRUE(pumpUntil([&] { return saved.has_value(); }));
        ASSERT_TRUE(std::holds_alternative<SaveSucceeded>(*saved));
        database_test::settle(database);
    }
    // Answers both questions the form may ask, the choice of days and the confirmation. A true
    // result only says that the delete was sent, so the wait for the bloc's pending writes has to
    // follow before rows are read.
    void remove(ActivityDetailFormCubit &form, ActivityRecurringDeleteChoice choice) {
        std::optional<bool> sent;
        auto deleting = test_support::awaitInto(
            form.tryDeleteActivity([choice] { return answer(choice); }, [] { return answer(true); }), sent);
        ASSERT_TRUE(pumpUntil([&] { return sent.has_value(); }));
        ASSERT_TRUE(*sent);
        ASSERT_TRUE(pumpUntil([&] { return bloc.pendingWrites().count() == 0; }));
        database_test::settle(database);
    }

    // Rows marked as deleted are included, which lets a test check the mark itself. A failed read
    // fails the test and gives an empty list.
    QList<ActivityModel> activityRows() {
        auto rows = await(database.activitiesDao().getAllActivities());
        EXPECT_TRUE(rows);
        return rows ? *rows : QList<ActivityModel>{};
    }
    std::optional<ActivityModel> activityRow(const QString &id) {
        for (const ActivityModel &row : activityRows())
            if (row.id == id) return row;
        return std::nullopt;
    }
    // Gives the first row that isn't the original series. That is the split-off series only while
    // the file holds at most two rows, so check the count first.
    std::optional<ActivityModel> memberRow() {
        for (const ActivityModel &row : activityRows())
            if (row.id != "run") return row;
        return std::nullopt;
    }
    QList<ActivityExceptionModel> exceptionRows() {
        auto rows = await(database.activitiesDao().getAllExceptions());
        EXPECT_TRUE(rows);
        return rows ? *rows : QList<ActivityExceptionModel>{};
    }
    // What the days grids draw, day by day: "MM-dd hh:mm title".
    QStringList shownDays(QDate from, QDate to) const {
        QStringList out;
        const QList<ActivityException> &exceptions = loaded().exceptions;
        // Both ends are included, and a day without runs adds no line. Each activity is resolved
        // with the changes for that day, so the 30th can read "12-30 08:30 Long run Dec30" while
        // its neighbours keep the series' title and time. Every activity shown needs a due time,
        // as it is dereferenced here.
        for (QDate day = from; day <= to; day = day.addDays(1)) {
            for (const Activity &a :
                 activitiesForDay(loaded().activities, exceptions, day, [&](const Activity &a) {
                     return ActivityExceptionList::applyExceptionTo(exceptions, a, day);
                 }))
                out.append(day.toString("MM-dd ") + a.dueTime()->toString("hh:mm ") + a.title());
        }
        return out;
    }
    // All generators of one store share its counter, so a form and a controller don't hand out the
    // same id.
    IdGenerator newId() {
        return [this] { return QStringLiteral("id-%1").arg(++ids); };
    }

    int ids = 0;
    // The order matters: each member is built on those above it and destroyed before them. The
    // folder outlasts the database file in it, and the bloc reference has to follow the object it
    // points into.
    QTemporaryDir folder;
    // Half an hour before the run of the 31st, so the chosen day is today and its run is still to
    // come.
    ManualClock clock{QDateTime(kChosen, QTime(6, 30))};
    AppDatabase database{folder.filePath(QStringLiteral("tarnel.sqlite"))};
    ActivitiesRepositoryImpl repository{database.activitiesDao(), clock};
    test_support::WiredActivitiesBloc wired{repository, clock};
    ActivitiesBloc &bloc = wired.bloc;
};

} // namespace

// 30 December changed alone (its title, time and description), then 31 December's time changed
// "and following", from the form and from a time view: the 28th to the 30th stay as they were, the
// 30th with its own change, and from the 31st on the runs are at 09:15. Every stored row is checked.
TEST(SeriesEditsStoredTest, ThisAndFollowingFromALaterDayLeavesTheDaysBeforeWithTheirOwnChanges) {
    for (const bool fromForm : {true, false}) {
        SCOPED_TRACE(fromForm ? "the form" : "a time view");
        StoredSeries store(tenRuns());
        auto own = store.formOn("run", kOwn);
        own->selectDueTime(QTime(8, 30));
        own->selectEndTime(QTime(9, 0));
        store.save(*own, "Long run Dec30", "Hills", ActivitySeriesEditChoice::thisOnly);
        // The next form and the controller work from the bloc's state, so the change of the 30th
        // has to arrive there before the series is split.
        store.shows([](const ActivitiesLoaded &loaded) { return loaded.exceptions.size() == 1; });
        const QList<ActivityExceptionModel> ownChange = store.exceptionRows();

        if (fromForm) {
            auto later = store.formOn("run", kChosen);
            later->selectDueTime(QTime(9, 15));
            later->selectEndTime(QTime(9, 45));
            store.save(*later, "Run", "", ActivitySeriesEditChoice::thisAndFuture);
        } else {
            Host host;
            TimelineMutationController mutations(
                host, store.bloc, store.clock, [] { return answer(ActivitySeriesEditChoice::thisAndFuture); },
                store.newId());
            // A time view passes on the occurrence as it is drawn, with the day's changes applied.
            // The 31st has none, so this is the plain series.
            const Activity shown = ActivityExceptionList::applyExceptionTo(store.loaded().exceptions,
                                                                           store.loadedRow("run"), kChosen);
            bool finished = false;
            auto moving = test_support::awaitInto(
                mutations.changeActivityTime(shown, QDateTime(kChosen, QTime(9, 15)),
                                             QDateTime(kChosen, QTime(9, 45)), kChosen),
                finished);
            // The controller's task and the bloc's writes are separate, so both have to be done
            // before the rows are read.
            ASSERT_TRUE(pumpUntil([&] { return finished && store.bloc.pendingWrites().count() == 0; }));
            database_test::settle(store.database);
        }
        // Two rows now: the series cut short and the new one that carries on from the 31st.
        store.shows([](const ActivitiesLoaded &loaded) { return loaded.activities.size() == 2; });

        const QList<ActivityModel> activities = store.activityRows();
        ASSERT_EQ(activities.size(), 2);
        const ActivityModel run = *store.activityRow("run");
        EXPECT_EQ(run.dueDate, kFirst.startOfDay());
        EXPECT_EQ(run.dueTime, QDateTime(kFirst, QTime(7, 0)));
        EXPECT_EQ(run.endTime, QDateTime(kFirst, QTime(7, 30)));
        EXPECT_EQ(run.repeatEndDate, kOwn.startOfDay()) << "one end, which the form shows";
        EXPECT_FALSE(run.repeatCount);
        EXPECT_FALSE(run.isDeleted);
        const ActivityModel member = *store.memberRow();
        EXPECT_EQ(member.originalDueDate, kChosen.startOfDay());
        EXPECT_EQ(member.dueDate, kChosen.startOfDay());
        EXPECT_EQ(member.dueTime, QDateTime(kChosen, QTime(9, 15)));
        EXPECT_EQ(member.endTime, QDateTime(kChosen, QTime(9, 45)));
        EXPECT_EQ(member.title, "Run");
        // The split keeps the total of ten: three runs stay with the old series, and the seven
        // from 31 December to 6 January go to the new one. The count becomes an end date.
        EXPECT_EQ(member.repeatEndDate, QDate(2027, 1, 6).startOfDay()) << "the tenth run";
        EXPECT_FALSE(member.repeatCount);
        EXPECT_FALSE(member.isDeleted);

        const QList<ActivityExceptionModel> exceptions = store.exceptionRows();
        ASSERT_EQ(exceptions.size(), 1);
        EXPECT_EQ(calendarDay(exceptions[0].originalDate), kOwn);
        // The changed day lies before the split, so it stays with the old series and is not moved
        // to the new one.
        EXPECT_EQ(exceptions[0].seriesId, "run");
        EXPECT_EQ(exceptions[0].overrideTitle, "Long run Dec30");
        EXPECT_EQ(exceptions[0].overrideDescription, "Hills");
        EXPECT_EQ(exceptions[0].overrideDueTime->time(), QTime(8, 30));
        EXPECT_EQ(exceptions[0].overrideEndTime->time(), QTime(9, 0));
        EXPECT_FALSE(exceptions[0].isDeleted);
        ASSERT_EQ(ownChange.size(), 1);
        EXPECT_EQ(exceptions[0].updatedAt, ownChange[0].updatedAt) << "not written again";

        // The range runs from 27 December to 7 January, one day beyond the runs on either side, so
        // a run too early or too late would add a line.
        EXPECT_EQ(store.shownDays(kFirst.addDays(-1), kFirst.addDays(10)),
                  (QStringList{"12-28 07:00 Run", "12-29 07:00 Run", "12-30 08:30 Long run Dec30",
                               "12-31 09:15 Run", "01-01 09:15 Run", "01-02 09:15 Run", "01-03 09:15 Run",
                               "01-04 09:15 Run", "01-05 09:15 Run", "01-06 09:15 Run"}));
    }
}

// Deleting "this and following" from a later day stores one end, which the form opened on the
// series shows and can change: the day before, in place of a count. From the first day the series
// goes, and its own changes are marked deleted with it.
TEST(SeriesEditsStoredTest, DeletingThisAndFollowingStoresAnEndTheFormShowsOrDeletesTheChangesToo) {
    const QDate second(2027, 1, 2);
    // Both variants cover the same ten days, once by count and once by an end date with the count
    // cleared, so the same results are expected of both.
    for (const Activity &series :
         {tenRuns(),
          tenRuns().copyWith({.repeatEndDate = QDate(2027, 1, 6).startOfDay(), .resetRepeatCount = true})}) {
        SCOPED_TRACE(series.repeatCount() ? "after ten times" : "until a day");
        StoredSeries store(series);
        // The temporary form lives until the end of this statement, and so through all the waiting
        // inside remove.
        store.remove(*store.formOn("run", second), ActivityRecurringDeleteChoice::thisAndFuture);
        // The series keeps its single row, so the number of activities can't signal the change;
        // the wait asks whether the day still has a run.
        store.shows([&](const ActivitiesLoaded &loaded) {
            return !ActivityRecurrence::occursOnDay(loaded.activities.at(0), second);
        });
        const ActivityModel run = *store.activityRow("run");
        EXPECT_FALSE(run.repeatCount);
        EXPECT_EQ(run.repeatEndDate, second.addDays(-1).startOfDay());
        // The runs from 28 December to 1 January are left, five in all, though the range reaches
        // to 9 January.
        EXPECT_EQ(store.shownDays(kFirst, kFirst.addDays(12)).size(), 5);

        const ActivityDetailFormState shown = store.formOn("run", kFirst)->state();
        EXPECT_EQ(shown.endMode, ActivityDetailEndMode::byDate);
        EXPECT_EQ(shown.repeatEndDate, second.addDays(-1));
        EXPECT_FALSE(shown.repeatCount);
    }

    StoredSeries store(tenRuns());
    auto own = store.formOn("run", kOwn);
    store.save(*own, "Long run Dec30", "", ActivitySeriesEditChoice::thisOnly);
    store.shows([](const ActivitiesLoaded &loaded) { return loaded.exceptions.size() == 1; });
    // No run comes before the first day, so there is no earlier day to end on, and the whole
    // series is marked deleted.
    store.remove(*store.formOn("run", kFirst), ActivityRecurringDeleteChoice::thisAndFuture);
    EXPECT_TRUE(store.activityRow("run")->isDeleted);
    const QList<ActivityExceptionModel> exceptions = store.exceptionRows();
    ASSERT_EQ(exceptions.size(), 1);
    EXPECT_TRUE(exceptions[0].isDeleted) << "no change of a deleted series stays live";
    // Deleting only marks the row; what the user had changed is still stored in it.
    EXPECT_EQ(exceptions[0].overrideTitle, "Long run Dec30");
}
