/*
 * Checks how ActivitiesBloc moves between its initial, loading, loaded and error states as
 * watches, reads and writes succeed or fail. Most tests seed an ActivitiesBlocRig, start it, add
 * events and run the event loop until the awaited state or call count appears. Some events change
 * the state before add returns, and the tests use this to place a failure ahead of any data. A
 * recurring rule is that failed writes and watch errors keep lists that are already loaded, while
 * without loaded lists they become an error state. StateRecorder is attached after start where a
 * test has to prove that nothing more was published.
 */
#include "features/activities/presentation/activities_bloc_fixture.h"
#include "support/activity_builder.h"
#include "support/activity_exception_builder.h"
#include "support/state_recorder.h"

#include <gtest/gtest.h>

using test_support::ActivitiesBlocRig;
using test_support::processEventsUntil;
using test_support::processPendingEvents;
using test_support::runTask;
using test_support::StateRecorder;

namespace {

// Equal arguments build equal activities, so tests can call this again for the expected value
// instead of keeping the seeded one.
Activity titled(const QString &id, const QString &title = "Walk") {
    return anActivity().id(id).title(title);
}

// The before side has the default title, so it matches activities seeded with titled(id).
ActivityEdit retitled(const QString &id, const QString &title) {
    return {.before = titled(id), .after = titled(id, title)};
}

// Falls back to an empty value in other states, so an expectation fails normally instead of
// dereferencing null. The result refers into the state passed in, so copy whatever has to outlast
// the next event.
const ActivitiesLoaded &loaded(const ActivitiesState &state) {
    static const ActivitiesLoaded none;
    const auto *l = std::get_if<ActivitiesLoaded>(&state);
    return l ? *l : none;
}

} // namespace

TEST(ActivitiesBlocTest, StartOnAnEmptyStoreLoadsTwoEmptyLists) {
    ActivitiesBlocRig rig;
    // Attached before start in order to catch the loading state. The empty exceptions list must
    // not publish a second, equal loaded state.
    StateRecorder recorder(rig.bloc);
    rig.start();
    processPendingEvents();
    EXPECT_EQ(recorder.states(), (std::vector<ActivitiesState>{ActivitiesLoading{}, ActivitiesLoaded{}}));
}

TEST(ActivitiesBlocTest, WatchErrorsSetTheMessageWhileLoadedAndTheNextDataClearsIt) {
    ActivitiesBlocRig rig({titled("a")});
    rig.start();
    StateRecorder recorder(rig.bloc);

    // While lists are loaded, the error becomes a message beside them and the activities stay
    // visible.
    rig.repository.emitActivitiesWatchError(DatabaseFailure("disk gone"));
    ASSERT_TRUE(processEventsUntil([&] { return loaded(rig.bloc.state()).errorMessage.has_value(); }));
    EXPECT_EQ(*loaded(rig.bloc.state()).errorMessage, "disk gone");
    EXPECT_EQ(loaded(rig.bloc.state()).activities, QList<Activity>{titled("a")});

    // The stored activity comes back through the watch, and that delivery is what clears the
    // message.
    rig.bloc.add(AddActivityEvent{titled("b")});
    ASSERT_TRUE(processEventsUntil([&] { return !loaded(rig.bloc.state()).errorMessage; }));
    EXPECT_EQ(loaded(rig.bloc.state()).activities.size(), 2);
}

TEST(ActivitiesBlocTest, AWatchErrorBeforeAnyDataIsAnErrorState) {
    ActivitiesBlocRig rig;
    rig.bloc.add(WatchActivitiesEvent{});
    // Added before the event loop runs, so the watch has delivered nothing yet and there is no
    // list to keep.
    rig.bloc.add(ActivitiesWatchFailedEvent{"broken"});
    EXPECT_EQ(rig.bloc.state(), ActivitiesState(ActivitiesError{"broken"}));
}

// A failed write keeps what the views show and reports each failure once, with its own number.
TEST(ActivitiesBlocTest, FailedWritesWhileLoadedKeepTheListsAndCountEachFailure) {
    ActivitiesBlocRig rig({titled("a")}, {anException().id("x").forSeries("a")});
    rig.start();
    // A copy, because each write below replaces the state this was read from.
    const ActivitiesLoaded before = loaded(rig.bloc.state());

    struct Case {
        const char *name;
        ActivitiesEvent event;
        QString operation;
    };
    // The operation names the repository call that is to fail. The batch shares "changeActivity"
    // with the single update because it writes its edits through the same call.
    const std::vector<Case> cases = {
        {"add", AddActivityEvent{titled("b")}, "addActivity"},
        {"update", UpdateActivityEvent{retitled("a", "Run")}, "changeActivity"},
        {"delete", DeleteActivityEvent{"a"}, "deleteActivity"},
        {"save exception", SaveActivityExceptionEvent{{.after = anException().id("y")}}, "changeException"},
        {"delete exception", DeleteActivityExceptionEvent{"x"}, "deleteException"},
        {"reorder", ReorderActivitiesEvent{{titled("a")}}, "reorderActivities"},
        {"batch", BatchUpdateActivitiesEvent{{retitled("a", "Run")}}, "changeActivity"},
    };
    int sequence = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        rig.repository.failNext(DatabaseFailure("Failed to write"), c.operation);
        rig.bloc.add(c.event);
        ++sequence;
        // The failure of the previous case is still in the state, so waiting for any failure would
        // end too early. Waiting for the number ties the check to this case: 1 for the add, 7 for
        // the batch.
        ASSERT_TRUE(processEventsUntil([&] {
            const auto &failure = loaded(rig.bloc.state()).writeFailure;
            return failure && failure->sequence == sequence;
        }));
        EXPECT_EQ(loaded(rig.bloc.state()).writeFailure->message, "Failed to write");
        EXPECT_EQ(loaded(rig.bloc.state()).activities, before.activities);
        EXPECT_EQ(loaded(rig.bloc.state()).exceptions, before.exceptions);
    }
}

TEST(ActivitiesBlocTest, AFailedWriteBeforeAnyDataIsAnErrorState) {
    ActivitiesBlocRig rig;
    // The empty title fails validation, so this error arises without the store failing.
    rig.bloc.add(AddActivityEvent{titled("a", "")});
    processPendingEvents();
    EXPECT_EQ(rig.bloc.state(), ActivitiesState(ActivitiesError{"Title cannot be empty"}));
}

// Exceptions that arrive before the first activities, or while an error is shown, are not lost.
TEST(ActivitiesBlocTest, TheLastExceptionsListSurvivesStatesThatCannotHoldIt) {
    const ActivityException hidden = anException().id("x").forSeries("a").deleted();
    ActivitiesBlocRig rig({titled("a")}, {hidden});
    rig.bloc.add(WatchActivityExceptionsEvent{});
    processPendingEvents();
    // The exceptions have arrived by now, but the initial state has no place for them and must not
    // turn into a loaded state without activities.
    EXPECT_EQ(rig.bloc.state(), ActivitiesState(ActivitiesInitial{}));

    rig.bloc.add(WatchActivitiesEvent{});
    ASSERT_TRUE(processEventsUntil([&] { return !loaded(rig.bloc.state()).activities.isEmpty(); }));
    EXPECT_EQ(loaded(rig.bloc.state()).exceptions, QList<ActivityException>{hidden});

    // One failure isn't enough to reach the error state, since while loaded it just sets a
    // message. Watching again goes back to loading, and the second failure then finds no lists to
    // keep. No event loop turn lies between these events, so fresh data can't slip in.
    rig.bloc.add(ActivitiesWatchFailedEvent{"gone"});
    rig.bloc.add(WatchActivitiesEvent{});
    rig.bloc.add(ActivitiesWatchFailedEvent{"gone"});
    ASSERT_TRUE(std::holds_alternative<ActivitiesError>(rig.bloc.state()));
    // Carries activities alone, so the exceptions have to come from a copy kept outside the error
    // state.
    rig.bloc.add(ActivitiesUpdatedEvent{{titled("a")}});
    EXPECT_EQ(loaded(rig.bloc.state()).exceptions, QList<ActivityException>{hidden});
}

TEST(ActivitiesBlocTest, ExceptionsWatchErrorsChangeNothing) {
    ActivitiesBlocRig rig({titled("a")}, {anException().id("x")});
    rig.start();
    StateRecorder recorder(rig.bloc);
    rig.repository.emitExceptionsWatchError(DatabaseFailure("bad"));
    processPendingEvents();
    // Unlike an error from the activities watch, this one doesn't even set a message.
    EXPECT_TRUE(recorder.states().empty());
}

TEST(ActivitiesBlocTest, ABatchStopsAtItsFirstFailure) {
    ActivitiesBlocRig rig({titled("a"), titled("b"), titled("c"), titled("d")});
    rig.start();
    rig.repository.hold("changeActivity");
    // The third id isn't stored, so its edit fails. The edits before it stay written and the one
    // after it is not attempted.
    rig.bloc.add(BatchUpdateActivitiesEvent{
        {retitled("a", "A2"), retitled("b", "B2"), retitled("missing", "X"), retitled("d", "D2")}});
    rig.repository.release("changeActivity");
    ASSERT_TRUE(processEventsUntil([&] { return loaded(rig.bloc.state()).writeFailure.has_value(); }));
    EXPECT_EQ(rig.stored("a")->title(), "A2");
    EXPECT_EQ(rig.stored("b")->title(), "B2");
    EXPECT_EQ(rig.stored("d")->title(), "Walk");
    // Counts "a", "b" and the failed attempt on "missing"; a fourth call would mean the batch went
    // on to "d".
    EXPECT_EQ(rig.repository.callCount("changeActivity"), 3);
}

TEST(ActivitiesBlocTest, ReorderAndBatchBeforeTheFirstDataAreIgnored) {
    ActivitiesBlocRig rig({titled("a")});
    rig.bloc.add(ReorderActivitiesEvent{{titled("a")}});
    rig.bloc.add(BatchUpdateActivitiesEvent{{retitled("a", "Run")}});
    // Gives any delayed write the chance to run, so the zero counts below mean something.
    processPendingEvents();
    EXPECT_EQ(rig.repository.callCount("reorderActivities"), 0);
    EXPECT_EQ(rig.repository.callCount("changeActivity"), 0);
}

TEST(ActivitiesBlocTest, BackLinksAreAddedOnlyToLoadedActivitiesThatLackThem) {
    const Activity gone = anActivity().id("gone").with([](auto &f) { f.isDeleted = true; });
    const Activity linked = anActivity().id("linked").with([](auto &f) { f.relatedActivityIds = {"new"}; });
    const Activity first = anActivity().id("first").with([](auto &f) { f.relatedActivityIds = {"other"}; });
    ActivitiesBlocRig rig({gone, linked, first, titled("second"), titled("new", "Saved")});
    rig.start();
    // Moves on from the time the rig started with, so the stamp checked below can be traced to
    // this write.
    rig.clock.setNow(QDateTime(QDate(2026, 3, 5), QTime(7, 30)));

    // Four of the six ids need no write: "nobody" is unknown, "gone" is deleted, "linked" already
    // points to "new", and "new" is the source itself. That leaves "first" and "second", hence two
    // calls.
    rig.bloc.add(SyncBidirectionalLinksEvent{"new", {"nobody", "gone", "linked", "new", "first", "second"}});
    ASSERT_TRUE(processEventsUntil([&] { return rig.repository.callCount("changeActivity") == 2; }));
    // The wait above ends at the second call; this lets a surplus third one show up before the
    // count is checked again.
    processPendingEvents();
    EXPECT_EQ(rig.repository.callCount("changeActivity"), 2);
    // The new link goes after the existing ones, which are kept.
    EXPECT_EQ(rig.stored("first")->relatedActivityIds(), (QStringList{"other", "new"}));
    EXPECT_EQ(rig.stored("second")->relatedActivityIds(), QStringList{"new"});
    EXPECT_EQ(rig.stored("second")->updatedAt(), rig.clock.now());
    EXPECT_EQ(rig.stored("new")->title(), "Saved");
    EXPECT_TRUE(rig.stored("gone")->relatedActivityIds().isEmpty());
}

// A link back is added to the other activity as stored when the write runs: a link or a title
// stored since the list was loaded stays.
TEST(ActivitiesBlocTest, ABackLinkIsAddedToWhatIsStoredNotToTheLoadedCopy) {
    const Activity first = anActivity().id("first").with([](auto &f) { f.relatedActivityIds = {"other"}; });
    ActivitiesBlocRig rig({first, titled("new", "Saved")});
    rig.start();
    const Activity savedElsewhere = first.copyWith(
        {.title = QStringLiteral("Renamed elsewhere"), .relatedActivityIds = QStringList{"other", "third"}});
    // Writes past the bloc and runs no event loop turn afterwards that would bring the change into
    // the loaded list.
    ASSERT_TRUE(runTask(rig.repository.updateActivity(savedElsewhere)));
    for (const Activity &listed : loaded(rig.bloc.state()).activities)
        if (listed.id() == "first") {
            // Guards the precondition: had the list caught up already, the test could not tell the
            // loaded copy from the stored one.
            ASSERT_EQ(listed.title(), "Activity") << "the list still lags";
        }

    rig.bloc.add(SyncBidirectionalLinksEvent{"new", {"first"}});
    ASSERT_TRUE(processEventsUntil([&] { return rig.repository.callCount("changeActivity") == 1; }));
    rig.settle();
    // Starting from the loaded copy would have lost "third" and put the old title back.
    EXPECT_EQ(rig.stored("first")->relatedActivityIds(), (QStringList{"other", "third", "new"}));
    EXPECT_EQ(rig.stored("first")->title(), "Renamed elsewhere");
}

TEST(ActivitiesBlocTest, SyncReloadReplacesBothListsOrNothing) {
    ActivitiesBlocRig rig({titled("a")});
    rig.start();
    StateRecorder recorder(rig.bloc);

    // Only the exceptions read fails here. Showing the activities without matching exceptions
    // would mix old and new data, so nothing may be published.
    rig.repository.failNext(DatabaseFailure("no"), "getExceptions");
    rig.bloc.add(ActivitiesSyncDataAppliedEvent{});
    processPendingEvents();
    EXPECT_TRUE(recorder.states().empty());

    // The same with the other read failing, so the rule doesn't depend on which of the two lists
    // is missing.
    rig.repository.failNext(DatabaseFailure("no"), "getActivities");
    rig.bloc.add(ActivitiesSyncDataAppliedEvent{});
    processPendingEvents();
    EXPECT_TRUE(recorder.states().empty());

    // Reaches the error state through loading, as a failure while loaded would keep the lists.
    rig.bloc.add(ActivitiesWatchFailedEvent{"gone"});
    rig.bloc.add(WatchActivitiesEvent{});
    rig.bloc.add(ActivitiesWatchFailedEvent{"gone"});
    // With both reads succeeding, the reload also brings the bloc out of the error state.
    rig.bloc.add(ActivitiesSyncDataAppliedEvent{});
    ASSERT_TRUE(
        processEventsUntil([&] { return std::holds_alternative<ActivitiesLoaded>(rig.bloc.state()); }));
    EXPECT_EQ(loaded(rig.bloc.state()).activities, QList<Activity>{titled("a")});
}

// Views key their caches on list identity, so a list that did not change must stay the same object.
TEST(ActivitiesBlocTest, AnUnchangedListStaysTheSameObjectAndEqualDataPublishesNothing) {
    ActivitiesBlocRig rig({titled("a")}, {anException().id("x")});
    rig.start();
    // QList shares its data between copies until one is modified, so this copy keeps the original
    // data alive for the comparison.
    const QList<ActivityException> exceptionsBefore = loaded(rig.bloc.state()).exceptions;
    rig.bloc.add(ActivitiesUpdatedEvent{{titled("a", "Run")}});
    // Compares the shared data, not the values: an equal list built anew would fail here.
    EXPECT_TRUE(loaded(rig.bloc.state()).exceptions.isSharedWith(exceptionsBefore));

    // Attached after the first update, so it sees just the repeated one, which equals the current
    // state.
    StateRecorder recorder(rig.bloc);
    rig.bloc.add(ActivitiesUpdatedEvent{{titled("a", "Run")}});
    EXPECT_TRUE(recorder.states().empty());
}

TEST(ActivitiesBlocTest, DeletingAnExceptionThatIsNotStoredSucceedsQuietly) {
    ActivitiesBlocRig rig({titled("a")});
    rig.start();
    rig.bloc.add(DeleteActivityExceptionEvent{"nothing"});
    processPendingEvents();
    // The wanted result, no such exception in the store, already holds, so no failure is reported.
    EXPECT_FALSE(loaded(rig.bloc.state()).writeFailure);
}

TEST(ActivitiesBlocTest, AOneShotLoadAndASecondWatchPassThroughLoading) {
    ActivitiesBlocRig rig({titled("a")});
    StateRecorder recorder(rig.bloc);
    rig.bloc.add(LoadActivitiesEvent{});
    ASSERT_TRUE(
        processEventsUntil([&] { return std::holds_alternative<ActivitiesLoaded>(rig.bloc.state()); }));
    // Checks the first recorded state because the current one has already moved on to loaded.
    EXPECT_EQ(recorder.states().front(), ActivitiesState(ActivitiesLoading{}));
    EXPECT_EQ(loaded(rig.bloc.state()).activities, QList<Activity>{titled("a")});

    rig.start();
    recorder.clear();
    rig.bloc.add(WatchActivitiesEvent{});
    // Read without running the event loop: a second watch drops the loaded state at once, before
    // its data arrives.
    EXPECT_EQ(rig.bloc.state(), ActivitiesState(ActivitiesLoading{}));
    rig.settle();
    EXPECT_TRUE(std::holds_alternative<ActivitiesLoaded>(rig.bloc.state()));

    // A failed one-shot read ends in the error state even after lists were loaded, unlike a watch
    // error, which would keep them.
    rig.repository.failNext(DatabaseFailure("Failed to read"), "getActivities");
    rig.bloc.add(LoadActivitiesEvent{});
    ASSERT_TRUE(
        processEventsUntil([&] { return std::holds_alternative<ActivitiesError>(rig.bloc.state()); }));
    EXPECT_EQ(std::get<ActivitiesError>(rig.bloc.state()).message, "Failed to read");
}
