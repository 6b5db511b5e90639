/*
 * Checks what the add, update and delete use cases refuse, and what reaches the store when they
 * accept. The use cases share one in-memory repository, whose call counts show that a refused
 * request never got that far. Adding validates the recurrence and updating doesn't, while updating
 * also stamps the time of the manual clock. Failures from the store come back to the caller
 * unchanged.
 */
#include "core/clock/manual_clock.h"
#include "features/activities/domain/usecases/add_activity.h"
#include "features/activities/domain/usecases/delete_activity.h"
#include "features/activities/domain/usecases/update_activity.h"
#include "support/activity_builder.h"
#include "support/fake_activities_repository.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

using test_support::runTask;

namespace {

// The repository and the clock are declared before the use cases built on them, because members
// are initialised in declaration order. GoogleTest creates a new fixture for each test, so stored
// data and call counts don't carry over.
class ActivityWritesTest : public ::testing::Test {
protected:
    FakeActivitiesRepository repository{{anActivity().id("a1").build()}};
    ManualClock clock{QDateTime(QDate(2026, 3, 29), QTime(3, 30))};
    AddActivity addActivity{repository};
    UpdateActivity updateActivity{repository, clock};
    DeleteActivity deleteActivity{repository};
};

// Has neither a start date nor repeat days, which adding refuses and updating accepts.
const Activity kWeeklyWithoutStart =
    anActivity().id("w1").build().copyWith({.periodicity = ActivityPeriodicity::weekly});

} // namespace

TEST_F(ActivityWritesTest, AddRefusesWithTheFirstFailingCheckAndStoresNothing) {
    struct Case {
        const char *name;
        Activity activity;
        QString message;
    };
    // The first case breaks two rules at once, and the title's message must win. Its title is two
    // spaces, so blank text counts as empty; 5001 characters is one over the limit.
    const Case cases[] = {
        {"title_before_description",
         anActivity().id("n").build().copyWith({.title = "  ", .description = QString(5001, 'd')}),
         "Title cannot be empty"},
        {"description", anActivity().id("n").build().copyWith({.description = QString(5001, 'd')}),
         "Description must contain at most 5000 characters"},
        {"recurrence", kWeeklyWithoutStart,
         "For recurring activity, either start date or repeat days must be specified"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runTask(addActivity.call({c.activity})), fail(ValidationFailure(c.message)));
    }
    EXPECT_EQ(repository.callCount("addActivity"), 0);
}

TEST_F(ActivityWritesTest, AddStoresAnAcceptedActivityAndPassesStoreFailuresOn) {
    // One repeat day is enough to make the refused activity acceptable without a start date.
    const Activity weekly = kWeeklyWithoutStart.copyWith({.repeatDays = QList<qint64>{1}});
    EXPECT_TRUE(runTask(addActivity.call({weekly})).has_value());
    EXPECT_EQ(repository.storedActivities().last(), weekly);

    repository.failNext(DatabaseFailure("Failed to add activity"));
    EXPECT_EQ(runTask(addActivity.call({anActivity().id("a2").build()})),
              fail(DatabaseFailure("Failed to add activity")));
    // The seeded activity and the weekly one: the failed add left nothing behind.
    EXPECT_EQ(repository.storedActivities().size(), 2);
}

TEST_F(ActivityWritesTest, UpdateSkipsTheRecurrenceCheckAndStampsTheClockTime) {
    const Activity stored = repository.storedActivities().first();
    // Takes over the id of the stored activity, so the edit turns a plain activity into one that
    // adding would refuse.
    const Activity changed = kWeeklyWithoutStart.copyWith({.id = "a1", .title = "Renamed"});
    EXPECT_TRUE(runTask(updateActivity.call({{.before = stored, .after = changed}})).has_value());
    EXPECT_EQ(repository.storedActivities().first(), changed.copyWith({.updatedAt = clock.now()}));

    EXPECT_EQ(runTask(updateActivity.call({{.before = changed, .after = changed.copyWith({.title = ""})}})),
              fail(ValidationFailure("Title cannot be empty")));
    // The one call comes from the accepted edit; the empty title was refused before the
    // repository.
    EXPECT_EQ(repository.callCount("changeActivity"), 1);
}

TEST_F(ActivityWritesTest, DeleteRefusesAnEmptyIdBeforeTheRepository) {
    EXPECT_EQ(runTask(deleteActivity.call({""})), fail(ValidationFailure("ID cannot be empty")));
    EXPECT_EQ(repository.callCount("deleteActivity"), 0);

    EXPECT_TRUE(runTask(deleteActivity.call({"a1"})).has_value());
    // Deleting marks the activity and leaves it in the store, so readers have to filter on
    // isDeleted.
    EXPECT_TRUE(repository.storedActivities().first().isDeleted());
}
