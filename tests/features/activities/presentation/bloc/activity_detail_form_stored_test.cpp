#include "core/clock/manual_clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/activities_dao.h"
#include "core/database/database_test_support.h"
#include "features/activities/data/repositories/activities_repository_impl.h"
#include "features/activities/presentation/bloc/activity_detail_form_cubit.h"
#include "support/activity_builder.h"
#include "support/activity_exception_builder.h"
#include "support/task_runner.h"
#include "support/wired_activities_bloc.h"

#include <gtest/gtest.h>

using database_test::await;
using database_test::pumpUntil;

namespace {

const QDate kMonday(2026, 3, 2);
const QDate kToday(2026, 3, 4);

Activity dailyRun() {
    return anActivity()
        .id("run")
        .title("Run")
        .daily()
        .startingOn(kMonday)
        .at(QTime(7, 0))
        .until(QTime(7, 30));
}

// The activities state holder over a SQLite file in a temporary folder, wired as the app wires it.
struct StoredActivities {
    StoredActivities(const Activity &activity, const ActivityException &exception) {
        await(repository.addActivity(activity));
        await(repository.changeException({.after = exception}));
        bloc.add(WatchActivitiesEvent{});
        bloc.add(WatchActivityExceptionsEvent{});
        shows([](const ActivitiesLoaded &loaded) { return !loaded.exceptions.isEmpty(); });
    }
    // Writes and deliveries still in flight finish before the database goes.
    ~StoredActivities() { database_test::settle(database); }

    void shows(const std::function<bool(const ActivitiesLoaded &)> &seen) {
        ASSERT_TRUE(pumpUntil([&] {
            const auto *loaded = std::get_if<ActivitiesLoaded>(&bloc.state());
            return loaded && seen(*loaded);
        }));
    }
    ActivityModel activityRow(const QString &id) {
        auto row = await(database.activitiesDao().getActivity(id));
        EXPECT_TRUE(row && *row);
        return row && *row ? **row : ActivityModel{};
    }
    QList<ActivityExceptionModel> exceptionRows() {
        auto rows = await(database.activitiesDao().getAllExceptions());
        EXPECT_TRUE(rows);
        return rows ? *rows : QList<ActivityExceptionModel>{};
    }

    QTemporaryDir folder;
    ManualClock clock{QDateTime(kToday, QTime(9, 0))};
    AppDatabase database{folder.filePath(QStringLiteral("tarnel.sqlite"))};
    ActivitiesRepositoryImpl repository{database.activitiesDao(), clock};
    test_support::WiredActivitiesBloc wired{repository, clock};
    ActivitiesBloc &bloc = wired.bloc;
};

QCoro::Task<std::optional<ActivitySeriesEditChoice>> answer(ActivitySeriesEditChoice choice) {
    co_return choice;
}

} // namespace

// The form of one occurrence of a series stays open while a sync stores a new colour and end for
// the series and a new time for the day: whichever way the user saves, the rows in the file keep
// what the sync stored, and take what the user changed.
TEST(ActivityDetailFormStoredTest, ASaveKeepsWhatASyncStoredInTheSeriesAndTheDayWhileTheFormWasOpen) {
    const ActivityException late = anException().id("x").forSeries("run").on(kToday).title("Late run");
    for (const ActivitySeriesEditChoice choice :
         {ActivitySeriesEditChoice::thisOnly, ActivitySeriesEditChoice::thisAndFuture}) {
        SCOPED_TRACE(choice == ActivitySeriesEditChoice::thisOnly ? "only this" : "this and following");
        StoredActivities store(dailyRun(), late);
        ActivityDetailFormCubit form(store.bloc, store.clock, kToday.startOfDay(), std::nullopt, dailyRun(),
                                     std::nullopt);

        // A sync lands: it writes the rows as the other device has them.
        store.clock.advance(std::chrono::minutes(1));
        ActivityModel series = ActivityModel::fromEntity(dailyRun());
        series.colorValue = 0xFF00AA00;
        series.repeatEndDate = QDate(2026, 3, 31).startOfDay();
        series.updatedAt = store.clock.now();
        ASSERT_TRUE(await(store.database.activitiesDao().putActivity(series)));
        ActivityExceptionModel day = store.exceptionRows().at(0);
        day.overrideDueTime = QDateTime(kToday, QTime(18, 0));
        day.updatedAt = store.clock.now();
        ASSERT_TRUE(await(store.database.activitiesDao().putException(day)));
        store.shows([](const ActivitiesLoaded &loaded) {
            return loaded.activities.size() == 1 && loaded.activities[0].colorValue() &&
                   loaded.exceptions.size() == 1 && loaded.exceptions[0].overrideDueTime();
        });

        form.selectPriority(ActivityPriority::high);
        std::optional<ActivityDetailSaveResult> saved;
        auto saving = test_support::awaitInto(
            form.trySaveActivity([choice] { return answer(choice); }, QStringLiteral("Late run"), QString()),
            saved);
        ASSERT_TRUE(pumpUntil([&] { return saved.has_value(); }));
        ASSERT_TRUE(std::holds_alternative<SaveSucceeded>(*saved));

        const ActivityModel run = store.activityRow("run");
        EXPECT_EQ(run.colorValue, 0xFF00AA00);
        QList<ActivityExceptionModel> days = store.exceptionRows();
        // A change taken away stays as a row that changes nothing.
        days.removeIf([](const ActivityExceptionModel &row) { return row.toEntity()->changesNothing(); });
        ASSERT_EQ(days.size(), 1);
        EXPECT_EQ(days[0].overrideTitle, "Late run");
        EXPECT_EQ(days[0].overrideDueTime, QDateTime(kToday, QTime(18, 0)));
        if (choice == ActivitySeriesEditChoice::thisOnly) {
            EXPECT_EQ(run.repeatEndDate, QDate(2026, 3, 31).startOfDay());
            EXPECT_EQ(run.priority, int(dailyRun().priority())) << "the series is left as it is";
            EXPECT_EQ(days[0].overridePriority, int(ActivityPriority::high));
        } else {
            // The days before stay with the series, which now ends before the day; a new series
            // carries the day on, with what the sync stored and the user's new priority. The day
            // keeps its own title and time, which the user did not change, as a day of it.
            EXPECT_EQ(run.repeatEndDate, kToday.addDays(-1).startOfDay());
            EXPECT_EQ(run.priority, int(dailyRun().priority()));
            const auto rows = await(store.database.activitiesDao().getAllActivities());
            ASSERT_TRUE(rows);
            ASSERT_EQ(rows->size(), 2);
            const ActivityModel &member = rows->at(0).id == "run" ? rows->at(1) : rows->at(0);
            EXPECT_EQ(member.originalDueDate, kToday.startOfDay());
            EXPECT_EQ(member.dueDate, kToday.startOfDay());
            EXPECT_EQ(member.colorValue, 0xFF00AA00);
            EXPECT_EQ(member.repeatEndDate, QDate(2026, 3, 31).startOfDay());
            EXPECT_EQ(member.priority, int(ActivityPriority::high));
            EXPECT_EQ(member.title, "Run");
            EXPECT_EQ(days[0].seriesId, member.id);
            EXPECT_FALSE(days[0].overridePriority);
        }
    }
}

// An occurrence whose own change was taken away (its row kept, changing nothing) and which the
// user then changes again from its form keeps one row: the change is written onto it.
TEST(ActivityDetailFormStoredTest, ChangingAnOccurrenceAgainAfterItsChangeWasTakenAwayLeavesOneRow) {
    const ActivityException late = anException().id("x").forSeries("run").on(kToday).title("Late run");
    StoredActivities store(dailyRun(), late);
    store.clock.advance(std::chrono::minutes(1));
    store.bloc.add(DeleteActivityExceptionEvent{QStringLiteral("x")});
    store.shows([](const ActivitiesLoaded &loaded) { return loaded.exceptions.isEmpty(); });

    store.clock.advance(std::chrono::minutes(1));
    ActivityDetailFormCubit form(store.bloc, store.clock, kToday.startOfDay(), std::nullopt, dailyRun(),
                                 std::nullopt);
    std::optional<ActivityDetailSaveResult> saved;
    auto saving = test_support::awaitInto(
        form.trySaveActivity([] { return answer(ActivitySeriesEditChoice::thisOnly); },
                             QStringLiteral("Evening run"), QString()),
        saved);
    ASSERT_TRUE(pumpUntil([&] { return saved.has_value(); }));
    ASSERT_TRUE(std::holds_alternative<SaveSucceeded>(*saved));

    const QList<ActivityExceptionModel> days = store.exceptionRows();
    ASSERT_EQ(days.size(), 1);
    EXPECT_EQ(days[0].id, "x");
    EXPECT_EQ(days[0].overrideTitle, "Evening run");
    EXPECT_EQ(days[0].updatedAt, store.clock.now());
    store.shows([](const ActivitiesLoaded &loaded) {
        return loaded.exceptions.size() == 1 && loaded.exceptions[0].overrideTitle() == "Evening run";
    });
}
