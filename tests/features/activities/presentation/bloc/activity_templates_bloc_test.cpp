/*
 * Drives ActivityTemplatesBloc through its use cases over a fake repository and checks the state
 * it ends in. Each fixture test first calls start, which builds the repository, the use cases and
 * the bloc in that order and waits for the first loaded state. A test then adds an event and pumps
 * the event loop until the state shows the outcome, because the bloc answers later and not within
 * add. Failures are planted in the repository and looked for in the bloc's state.
 */
#include "features/activities/domain/usecases/add_activity_template.h"
#include "features/activities/domain/usecases/delete_activity_template.h"
#include "features/activities/domain/usecases/reorder_activity_templates.h"
#include "features/activities/domain/usecases/update_activity_template.h"
#include "features/activities/domain/usecases/watch_activity_templates.h"
#include "features/activities/presentation/bloc/activity_templates_bloc.h"
#include "support/activity_builder.h"
#include "support/fake_activity_templates_repository.h"
#include "support/state_recorder.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

using test_support::processEventsUntil;
using test_support::processPendingEvents;

namespace {

// The sort order also serves as the minute of both times, so 5 gives 08:05. It has to stay within
// 0 to 59, or the QTime is invalid.
ActivityTemplate aTemplate(const QString &id, int sortOrder) {
    return ActivityTemplate({.id = id,
                             .name = "Template " + id,
                             .sortOrder = sortOrder,
                             .activity = anActivity().id(""),
                             .createdAt = QDateTime(QDate(2026, 1, 1), QTime(8, sortOrder)),
                             .updatedAt = QDateTime(QDate(2026, 1, 1), QTime(8, sortOrder))});
}

class ActivityTemplatesBlocTest : public ::testing::Test {
protected:
    // Has to run before state() is read or an event is added: the pointers below are null until
    // then.
    void start(QList<ActivityTemplate> templates) {
        repository = std::make_unique<FakeActivityTemplatesRepository>(std::move(templates));
        watch = std::make_unique<WatchActivityTemplates>(*repository);
        add = std::make_unique<AddActivityTemplate>(*repository);
        update = std::make_unique<UpdateActivityTemplate>(*repository);
        remove = std::make_unique<DeleteActivityTemplate>(*repository);
        reorder = std::make_unique<ReorderActivityTemplates>(*repository);
        // The id generator counts up before it formats, so the first id is generated-1, and
        // idsMade tells how often the bloc asked for one.
        bloc = std::make_unique<ActivityTemplatesBloc>(
            ActivityTemplatesBloc::UseCases{*add, *remove, *reorder, *update, *watch},
            [this] { return QStringLiteral("generated-%1").arg(++idsMade); });
        bloc->add(WatchActivityTemplatesEvent{});
        ASSERT_TRUE(
            processEventsUntil([&] { return bloc->state().status == ActivityTemplatesStatus::loaded; }));
    }
    const ActivityTemplatesState &state() const { return bloc->state(); }

    int idsMade = 0;
    // Members are destroyed in reverse order of declaration: the bloc first, then the use cases,
    // then the repository they were built on. Keep the bloc last.
    std::unique_ptr<FakeActivityTemplatesRepository> repository;
    std::unique_ptr<WatchActivityTemplates> watch;
    std::unique_ptr<AddActivityTemplate> add;
    std::unique_ptr<UpdateActivityTemplate> update;
    std::unique_ptr<DeleteActivityTemplate> remove;
    std::unique_ptr<ReorderActivityTemplates> reorder;
    std::unique_ptr<ActivityTemplatesBloc> bloc;
};

} // namespace

TEST_F(ActivityTemplatesBlocTest, AddedTemplatesLandAtTheEndUnderTheirOwnOrAFreshId) {
    start({aTemplate("a", 0), aTemplate("b", 5), aTemplate("c", 9)});
    bloc->add(ActivityTemplateAdded{aTemplate("", 0)});
    ASSERT_TRUE(processEventsUntil([&] { return state().templates.size() == 4; }));
    const auto added = std::find_if(state().templates.begin(), state().templates.end(),
                                    [](const ActivityTemplate &t) { return t.id() == "generated-1"; });
    ASSERT_NE(added, state().templates.end());
    // The new order is 3, the number of templates before the add; one past the highest order would
    // be 10.
    EXPECT_EQ(added->sortOrder(), 3);

    // The id b is taken, so this add replaces that template. The count stays at 4 and can't signal
    // the change, hence the wait for the new name; no second id is generated.
    bloc->add(ActivityTemplateAdded{aTemplate("b", 0).copyWith({.name = "Renamed"})});
    ASSERT_TRUE(processEventsUntil([&] {
        return std::any_of(state().templates.begin(), state().templates.end(),
                           [](const ActivityTemplate &t) { return t.name() == "Renamed"; });
    }));
    EXPECT_EQ(state().templates.size(), 4);
    EXPECT_EQ(idsMade, 1);
}

// The failure text stays once set, also after the status is back to loaded.
TEST_F(ActivityTemplatesBlocTest, AFailureKeepsTheTemplatesAndItsTextOutlivesRecovery) {
    start({aTemplate("a", 0)});
    repository->failNext(CacheFailure("Failed to delete template: locked"), "deleteTemplate");
    bloc->add(ActivityTemplateDeleted{"a"});
    ASSERT_TRUE(processEventsUntil([&] { return state().status == ActivityTemplatesStatus::error; }));
    EXPECT_EQ(state().errorMessage, "Failed to delete template: locked");
    EXPECT_EQ(state().templates.size(), 1);

    // Putting a single template in its own order moves nothing, but the request succeeds, and that
    // brings the status back to loaded.
    bloc->add(ActivityTemplatesReordered{{"a"}});
    ASSERT_TRUE(processEventsUntil([&] { return state().status == ActivityTemplatesStatus::loaded; }));
    // Readers of the state have to go by the status: a text left here doesn't mean that an error
    // is current.
    EXPECT_EQ(state().errorMessage, "Failed to delete template: locked");
}

TEST_F(ActivityTemplatesBlocTest, AStreamErrorReadsWatchErrorAndKeepsFollowing) {
    start({aTemplate("a", 0)});
    repository->emitWatchError(CacheFailure("boom"));
    ASSERT_TRUE(processEventsUntil([&] { return state().status == ActivityTemplatesStatus::error; }));
    // A watch failure shows this fixed text and not its own message, unlike the failed delete
    // above.
    EXPECT_EQ(state().errorMessage, "Watch error");
    EXPECT_EQ(state().templates.size(), 1);

    // The list still grows after the error, and the status recovers without a second watch event.
    bloc->add(ActivityTemplateAdded{aTemplate("b", 0)});
    ASSERT_TRUE(processEventsUntil([&] { return state().templates.size() == 2; }));
    EXPECT_EQ(state().status, ActivityTemplatesStatus::loaded);
}

TEST(ActivityTemplatesStatusTest, TextFormNamesTheEnum) {
    EXPECT_EQ(enumText(ActivityTemplatesStatus::loaded), "ActivityTemplatesStatus.loaded");
    EXPECT_EQ(enumText(ActivityTemplatesStatus::error), "ActivityTemplatesStatus.error");
}
