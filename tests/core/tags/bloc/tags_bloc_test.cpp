/*
 * Sends events to a TagsBloc built on the use cases and a fake repository, and compares the exact
 * run of states that comes out. A test fills the repository, adds an event, lets pending events
 * run and then reads the recorder. The fake can hold a call, fail the next one or report a watch
 * error, so answers can be made to come late or go wrong. The list is tested in two modes: loaded
 * on request, and following the store after a watch has started.
 */
#include "core/tags/bloc/tags_bloc.h"
#include "core/tags/domain/usecases/add_tag.h"
#include "core/tags/domain/usecases/delete_tag.h"
#include "core/tags/domain/usecases/get_tags.h"
#include "core/tags/domain/usecases/reorder_tags.h"
#include "core/tags/domain/usecases/update_tag.h"
#include "core/tags/domain/usecases/watch_tags.h"
#include "support/fake_tags_repository.h"
#include "support/printers.h"
#include "support/state_recorder.h"
#include "support/task_runner.h"

#include <QUuid>

#include <functional>

#include <gtest/gtest.h>

using test_support::processEventsUntil;
using test_support::processPendingEvents;
using test_support::StateRecorder;

namespace {

// Name and colour follow from fixed rules, so two calls with equal arguments give equal tags and a
// test can rebuild its expected list instead of keeping one.
Tag aTag(const QString &id, std::optional<qint64> sortOrder, int createdDay = 1) {
    return Tag({.id = id,
                .name = "Tag " + id,
                .color = 0xFF2266AA,
                .sortOrder = sortOrder,
                .createdAt = QDateTime(QDate(2026, 3, createdDay), QTime(8, 0))});
}

// Built from a default state, so a leftover error message in the real state makes the comparison
// fail.
TagsState loadedWith(const QList<Tag> &tags) {
    return TagsState().copyWith({.status = TagsStatus::loaded, .tags = tags});
}

class TagsBlocTest : public ::testing::Test {
protected:
    // Binds the recorder to the bloc that exists now. A test that replaces the bloc has to call
    // this again, or it goes on reading the states of the old one.
    void SetUp() override { recorder = std::make_unique<StateRecorder<TagsBloc>>(*bloc); }

    // Clears the recorder after the load, so states() starts with what the test itself causes. The
    // wait ends on the loaded status, which a bloc that has loaded before already has, so this
    // suits a fresh bloc.
    void startWith(QList<Tag> tags) {
        repository.replaceAll(std::move(tags));
        bloc->add(LoadTagsEvent{});
        ASSERT_TRUE(processEventsUntil([&] { return bloc->state().status() == TagsStatus::loaded; }));
        recorder->clear();
    }
    const std::vector<TagsState> &states() const { return recorder->states(); }

    // Declaration order matters: the use cases are built from the repository and the bloc from the
    // use cases. Destruction runs the other way, so the recorder goes before the bloc it listens
    // to.
    FakeTagsRepository repository;
    GetTags getTags{repository};
    WatchTags watchTags{repository};
    AddTag addTag{repository};
    UpdateTag updateTag{repository};
    DeleteTag deleteTag{repository};
    ReorderTags reorderTags{repository};
    std::unique_ptr<TagsBloc> bloc =
        std::make_unique<TagsBloc>(getTags, watchTags, addTag, updateTag, deleteTag, reorderTags);
    std::unique_ptr<StateRecorder<TagsBloc>> recorder;
};

} // namespace

TEST_F(TagsBlocTest, LoadShowsLoadingOnlyWhileTheListIsEmpty) {
    repository.replaceAll({aTag("b", 1), aTag("a", 0)});
    bloc->add(LoadTagsEvent{});
    processPendingEvents();
    const auto loading = TagsState().copyWith({.status = TagsStatus::loading});
    // The store was filled with b before a, so this also shows that the list is sorted by order.
    EXPECT_EQ(states(), (std::vector<TagsState>{loading, loadedWith({aTag("a", 0), aTag("b", 1)})}));

    // With a tag already shown, a second load gives one state and no loading in between, so the
    // list does not flicker. The old tags are replaced, not merged.
    recorder->clear();
    repository.replaceAll({aTag("c", 0)});
    bloc->add(LoadTagsEvent{});
    processPendingEvents();
    EXPECT_EQ(states(), (std::vector<TagsState>{loadedWith({aTag("c", 0)})}));
}

TEST_F(TagsBlocTest, AddedTagGetsAnIdAndAnOrderBelowAllOthersAndComesFirst) {
    struct Case {
        const char *name;
        QList<Tag> current;
        std::optional<qint64> givenOrder;
        qint64 expectedOrder;
    };
    // Held as qint64 so that intMin - 1 in the table is worked out in 64 bits and gives
    // -2147483649 instead of overflowing an int.
    constexpr qint64 intMin = std::numeric_limits<int>::min();
    constexpr qint64 smallest = std::numeric_limits<qint64>::min();
    // A tag without an order gets one less than the smallest in the list: 2, none and -3 give -4,
    // and an empty list gives -1. The smallest 64-bit value has nothing below it, so it is used
    // twice, and the new tag must still come first.
    const Case cases[] = {
        {"mixed_orders", {aTag("x", 2), aTag("y", std::nullopt), aTag("z", -3)}, std::nullopt, -4},
        {"first_tag", {}, std::nullopt, -1},
        {"only_positive_orders", {aTag("x", 0), aTag("y", 5)}, std::nullopt, -1},
        {"given_order_kept", {aTag("x", -7)}, 3, 3},
        // Orders are 64-bit: past the smallest int there is still room; the smallest order is shared.
        {"below_the_smallest_int", {aTag("x", intMin)}, std::nullopt, intMin - 1},
        {"smallest_order", {aTag("x", smallest)}, std::nullopt, smallest},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The order of these three calls counts: a bloc that has not loaded yet, a recorder bound
        // to it, then the load. The repository is shared by the cases and refilled by startWith.
        bloc = std::make_unique<TagsBloc>(getTags, watchTags, addTag, updateTag, deleteTag, reorderTags);
        SetUp();
        startWith(c.current);
        // Taken from the bloc and not from the case, because the bloc sorts: in mixed_orders z at
        // -3 is shown before x at 2.
        const QList<Tag> before = bloc->state().tags();

        // The empty id asks for a generated one. Day 4 differs from the default day 1, so the
        // check below can tell that the given creation time was kept.
        bloc->add(TagAdded{aTag("", c.givenOrder, 4)});
        processPendingEvents();

        ASSERT_EQ(states().size(), 1u);
        const QList<Tag> &shown = states().back().tags();
        ASSERT_EQ(shown.size(), before.size() + 1);
        const Tag &added = shown.first();
        EXPECT_EQ(added.sortOrder(), c.expectedOrder);
        // A UUID in text is 32 hex digits and 4 hyphens; with braces around it the size would be
        // 38.
        EXPECT_EQ(added.id().size(), 36);
        EXPECT_EQ(QUuid::fromString(added.id()).version(), QUuid::Random);
        EXPECT_EQ(added.createdAt(), aTag("", c.givenOrder, 4).createdAt());
        EXPECT_EQ(shown.mid(1), before);
        EXPECT_TRUE(repository.tags().contains(added));
    }
}

TEST_F(TagsBlocTest, AddedTagKeepsAGivenIdAndJoinsTheListAsItIsWhenStored) {
    startWith({aTag("x", 0)});
    // Keeps the answer to the add waiting, so the reload below can finish first.
    repository.hold("addTag");
    bloc->add(TagAdded{aTag("mine", std::nullopt)});
    // While the store is busy the list is reloaded with another tag.
    repository.replaceAll({aTag("x", 0), aTag("y", 1)});
    bloc->add(LoadTagsEvent{});
    processPendingEvents();
    repository.release("addTag");
    processPendingEvents();

    // The add must go onto the list as it is when the answer comes. Put onto the list from the
    // time of the event, it would drop y again. The order -1 is one below x at 0.
    EXPECT_EQ(states(), (std::vector<TagsState>{loadedWith({aTag("x", 0), aTag("y", 1)}),
                                                loadedWith({aTag("mine", -1), aTag("x", 0), aTag("y", 1)})}));
}

TEST_F(TagsBlocTest, FailedWriteKeepsTheListAndALaterLoadKeepsTheMessage) {
    startWith({aTag("a", 0), aTag("b", 1)});
    // Set after startWith, so that the load in there is not the call that fails.
    repository.failNext(CacheFailure("Failed to update tag: busy"));
    bloc->add(TagUpdated{"a", {.name = "Renamed"}});
    processPendingEvents();
    const auto failed =
        loadedWith({aTag("a", 0), aTag("b", 1)})
            .copyWith({.status = TagsStatus::error, .errorMessage = "Failed to update tag: busy"});
    EXPECT_EQ(states(), (std::vector<TagsState>{failed}));

    bloc->add(LoadTagsEvent{});
    processPendingEvents();
    // The load changes the status and leaves the message, so a message alone does not mean that
    // the bloc is in error: the status decides.
    EXPECT_EQ(states().back(), failed.copyWith({.status = TagsStatus::loaded}));
    EXPECT_EQ(states().back().errorMessage(), "Failed to update tag: busy");
}

TEST_F(TagsBlocTest, UpdateAndDeleteChangeOnlyTheTagOfThatId) {
    startWith({aTag("a", 0), aTag("b", 1), aTag("c", 2)});
    const Tag renamed = aTag("b", 1).copyWith({.name = "Renamed", .iconName = "star"});
    // Fields left out of the braces are empty, and an empty field means keep. Colour and order of
    // b therefore have to come through unchanged.
    bloc->add(TagUpdated{"b", {.name = "Renamed", .iconName = "star"}});
    processPendingEvents();
    bloc->add(TagDeleted{"a"});
    processPendingEvents();

    EXPECT_EQ(states(), (std::vector<TagsState>{loadedWith({aTag("a", 0), renamed, aTag("c", 2)}),
                                                loadedWith({renamed, aTag("c", 2)})}));
}

TEST_F(TagsBlocTest, ReorderShowsTheNewOrderAtOnceAndAnEditKeepsIt) {
    startWith({aTag("a", 0), aTag("b", 1), aTag("c", 2), aTag("d", 3)});
    // "gone" has no stored tag, and "d" is not named (added while the drag ran): it follows.
    bloc->add(TagsReordered{{"c", "gone", "a", "b"}});
    processPendingEvents();
    // The new order is the index in the given list, and an unknown id uses up its index: c 0, gone
    // 1, a 2, b 3. The unnamed d keeps its 3, which ties with b, and still comes last.
    const QList<Tag> reordered{aTag("c", 0), aTag("a", 2), aTag("b", 3), aTag("d", 3)};
    EXPECT_EQ(states(), (std::vector<TagsState>{loadedWith(reordered)}));

    // A later edit keeps the new order in the store.
    recorder->clear();
    // The edit carries a name and no order. If it wrote back the order from before the drag, a
    // would return to 0 and tie with c.
    bloc->add(TagUpdated{"a", {.name = "Renamed"}});
    processPendingEvents();
    bloc->add(LoadTagsEvent{});
    processPendingEvents();
    const QList<Tag> stored = repository.tags();
    const auto a =
        std::find_if(stored.cbegin(), stored.cend(), [](const Tag &tag) { return tag.id() == "a"; });
    ASSERT_NE(a, stored.cend());
    EXPECT_EQ(a->sortOrder(), 2);
    EXPECT_EQ(bloc->state().tags().first().id(), "c");

    recorder->clear();
    repository.failNext(CacheFailure("Failed to reorder tags: locked"));
    const QList<Tag> before = bloc->state().tags();
    bloc->add(TagsReordered{{"a", "b", "c", "d"}});
    processPendingEvents();
    // How many states a failed reorder gives is left open, since the new order may be shown before
    // the store refuses. What counts is that the last one has the old list back.
    ASSERT_FALSE(states().empty());
    EXPECT_EQ(states().back().status(), TagsStatus::error);
    EXPECT_EQ(states().back().tags(), before);
}

TEST_F(TagsBlocTest, WatchFollowsTheStoreUntilClosed) {
    repository.replaceAll({aTag("a", 0)});
    bloc->add(TagsWatchStarted{});
    processPendingEvents();
    // An error does not end the watch: the change made after it still has to arrive.
    repository.emitWatchError(CacheFailure("Failed to watch tags: gone"));
    processPendingEvents();
    repository.replaceAll({aTag("a", 0), aTag("b", 1)});
    processPendingEvents();

    const auto loading = TagsState().copyWith({.status = TagsStatus::loading});
    // The list stays, and the message is a fixed text instead of the one in the failure.
    const auto watchError =
        loadedWith({aTag("a", 0)}).copyWith({.status = TagsStatus::error, .errorMessage = "Watch error"});
    // The last state is derived from watchError, so it expects the message to remain although the
    // status is loaded again.
    EXPECT_EQ(states(), (std::vector<TagsState>{
                            loading, loadedWith({aTag("a", 0)}), watchError,
                            watchError.copyWith({.status = TagsStatus::loaded,
                                                 .tags = QList<Tag>{aTag("a", 0), aTag("b", 1)}})}));

    // Closing must give up the subscription, or the repository would go on calling a closed bloc.
    bloc->close();
    EXPECT_EQ(repository.watchListenerCount(), 0);
}

// Following the store, the list is the store's after every write, its own or another writer's:
// a tag added here is listed once, and a reorder shows the store's order.
TEST_F(TagsBlocTest, FollowingTheStoreTheListIsTheStoresAfterEveryWrite) {
    repository.replaceAll({aTag("a", 0), aTag("b", 1)});
    bloc->add(TagsWatchStarted{});
    processPendingEvents();
    struct Step {
        const char *name;
        std::function<void()> write;
    };
    // The steps build on each other. From a, b the list grows to a, b, c, then to mine, a, b, c;
    // the reorder makes it mine, c, b, a, and the delete leaves mine, c, a.
    const Step steps[] = {
        {"added_elsewhere",
         [&] {
             repository.replaceAll({aTag("a", 0), aTag("b", 1), aTag("c", 5)});
         }},
        {"added_here", [&] { bloc->add(TagAdded{aTag("mine", std::nullopt)}); }},
        {"renamed_here",
         [&] {
             bloc->add(TagUpdated{"a", {.name = "Renamed"}});
         }},
        // "mine" (order -1) is not named: the store keeps it first.
        {"reordered_here",
         [&] {
             bloc->add(TagsReordered{{"c", "b", "a"}});
         }},
        {"deleted_here", [&] { bloc->add(TagDeleted{"b"}); }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        recorder->clear();
        step.write();
        processPendingEvents();
        ASSERT_FALSE(states().empty());
        // A new tag can reach the list by the answer to the add and by the watch. Looking through
        // each state catches a tag that is doubled for a moment, which the final list would hide.
        for (const TagsState &state : states()) {
            QStringList ids;
            for (const Tag &tag : state.tags())
                ids.append(tag.id());
            EXPECT_EQ(ids.removeDuplicates(), 0) << ids.join(u',').toStdString();
        }
        EXPECT_EQ(bloc->state().tags(), repository.tags());
        EXPECT_EQ(bloc->state().status(), TagsStatus::loaded);
    }
    QStringList shown;
    for (const Tag &tag : bloc->state().tags())
        shown.append(tag.id() + u':' + tag.name());
    EXPECT_EQ(shown, (QStringList{"mine:Tag mine", "c:Tag c", "a:Renamed"}));
}

TEST_F(TagsBlocTest, AnswerAfterTheBlocIsGoneIsDropped) {
    startWith({aTag("a", 0)});
    // The delete is still waiting for its answer when the bloc is destroyed. Releasing it
    // afterwards must not reach the dead bloc, while the delete itself still takes effect in the
    // store.
    repository.hold("deleteTag");
    bloc->add(TagDeleted{"a"});
    bloc.reset();
    repository.release("deleteTag");
    processPendingEvents();
    EXPECT_TRUE(repository.tags().isEmpty());
}
