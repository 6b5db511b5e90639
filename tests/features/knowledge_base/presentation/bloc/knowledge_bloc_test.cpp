/*
 * Checks the bloc behind the list of knowledge pages: events go in, use cases write to a fake
 * repository, and the lists that its watch sends back become the states. A write that succeeds
 * emits nothing itself and shows only through the next list, while a failure is put on the current
 * state at once. Answers arrive through the event loop, so a test adds an event, runs the pending
 * events and then compares the states the recorder took down.
 */
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"

#include "core/l10n/app_localizations.h"
#include "features/knowledge_base/domain/usecases/add_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/delete_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/get_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/get_knowledge_items.h"
#include "features/knowledge_base/domain/usecases/reorder_knowledge_items.h"
#include "features/knowledge_base/domain/usecases/update_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/watch_knowledge_items.h"
#include "support/fake_knowledge_repository.h"
#include "support/state_recorder.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <ostream>

using test_support::processEventsUntil;
using test_support::processPendingEvents;
using test_support::StateRecorder;

// The printer of std::variant prints each alternative, so these make a failed comparison readable.
inline void PrintTo(const KnowledgeItem &item, std::ostream *os) {
    *os << item.id().toStdString() << ":";
    // The test is whether an order is there at all, so order 0 prints as 0 and only a missing one
    // as "none".
    if (item.sortOrder()) {
        *os << *item.sortOrder();
    } else {
        *os << "none";
    }
    *os << (item.isFavorite() ? "*" : "") << " '" << item.title().toStdString() << "'";
}

// GoogleTest finds PrintTo through the namespace of the argument's type, so these functions must
// stay outside the unnamed namespace below.
inline void PrintTo(const KnowledgeLoaded &loaded, std::ostream *os) {
    *os << "KnowledgeLoaded([";
    for (const KnowledgeItem &item : loaded.items) {
        PrintTo(item, os);
        *os << " ";
    }
    *os << "], visible " << loaded.visibleItems.size() << ", error "
        << loaded.errorMessage.value_or("none").toStdString() << ")";
}

inline void PrintTo(const KnowledgeError &error, std::ostream *os) {
    *os << "KnowledgeError(" << error.message.toStdString() << ")";
}

namespace {

// As the list holds a page: without its content.
KnowledgeItem aPage(const QString &id, std::optional<qint64> sortOrder = std::nullopt,
                    const QString &title = "Notes") {
    return KnowledgeItem({.id = id,
                          .title = title,
                          .createdAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0)),
                          .sortOrder = sortOrder});
}

// Reads the repository itself, not the bloc's state. ASSERT macros need a void function, so a
// missing page is reported with ADD_FAILURE and the caller carries on with no order.
std::optional<qint64> storedOrder(const FakeKnowledgeRepository &repository, const QString &id) {
    for (const KnowledgeItem &item : repository.items()) {
        if (item.id() == id) return item.sortOrder();
    }
    ADD_FAILURE() << "no stored page " << id.toStdString();
    return std::nullopt;
}

// Members are built in the order declared and destroyed in reverse: the use cases need the
// repository and the bloc needs the use cases, so moving one up would hand out something not yet
// built. The recorder comes last and goes before the bloc it listens to.
class KnowledgeBlocTest : public ::testing::Test {
protected:
    // The bloc already has its initial state here, so the recorder holds only the states that come
    // after it.
    void SetUp() override { recorder = std::make_unique<StateRecorder<KnowledgeBloc>>(*bloc); }

    // Watches `pages` until they are shown, then forgets the states that led there.
    void startWith(QList<KnowledgeItem> pages) {
        repository.replaceAll(pages);
        // A sync reload brings in the list without a subscription, and the wait is for exactly
        // these pages with no error message. That also clears what an earlier round of a looping
        // test left behind, before the watch is started.
        bloc->add(KnowledgeSyncDataAppliedEvent{});
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(
            processEventsUntil([&] { return bloc->state() == KnowledgeState(KnowledgeLoaded::of(pages)); }));
        bloc->add(WatchKnowledgeItemsEvent{});
        processPendingEvents();
        // The watch has delivered its own first list by now, so what is recorded next comes from
        // the test's own events.
        recorder->clear();
    }
    // Runs the event and what it sets off before returning, so states can be compared right away.
    // Tests that need an event still under way call add on the bloc themselves.
    void send(KnowledgeEvent event) {
        bloc->add(std::move(event));
        processPendingEvents();
    }
    const std::vector<KnowledgeState> &states() const { return recorder->states(); }

    FakeKnowledgeRepository repository;
    AddKnowledgeItem addItem{repository};
    DeleteKnowledgeItem deleteItem{repository};
    GetKnowledgeItems getItems{repository};
    ReorderKnowledgeItems reorderItems{repository};
    UpdateKnowledgeItem updateItem{repository};
    WatchKnowledgeItems watchItems{repository};
    GetKnowledgeItem getItem{repository};
    std::unique_ptr<KnowledgeBloc> bloc = std::make_unique<KnowledgeBloc>(KnowledgeBloc::UseCases{
        addItem, deleteItem, getItems, reorderItems, updateItem, watchItems, getItem});
    std::unique_ptr<StateRecorder<KnowledgeBloc>> recorder;
};

} // namespace

TEST_F(KnowledgeBlocTest, WatchShowsLoadingThenEveryStoredListAndWritesArriveOnlyThroughIt) {
    EXPECT_EQ(bloc->state(), KnowledgeState(KnowledgeInitial{}));
    repository.replaceAll({aPage("a", 0)});
    send(WatchKnowledgeItemsEvent{});
    EXPECT_EQ(states(),
              (std::vector<KnowledgeState>{KnowledgeLoading{}, KnowledgeLoaded::of({aPage("a", 0)})}));

    recorder->clear();
    // Two writes give two states, each a list from the watch; an extra state would mean that a
    // write had also shown its result itself.
    send(UpdateKnowledgeItemEvent{"a", {.title = QStringLiteral("Ideas")}});
    send(DeleteKnowledgeItemEvent{"a"});
    EXPECT_EQ(states(), (std::vector<KnowledgeState>{KnowledgeLoaded::of({aPage("a", 0, "Ideas")}),
                                                     KnowledgeLoaded::of({})}));
    const auto &loaded = std::get<KnowledgeLoaded>(bloc->state());
    EXPECT_EQ(loaded.visibleItems, loaded.items);
}

TEST_F(KnowledgeBlocTest, WatchingAgainReplacesTheSubscriptionAndClosingDropsIt) {
    send(WatchKnowledgeItemsEvent{});
    send(WatchKnowledgeItemsEvent{});
    EXPECT_EQ(repository.watchListenerCount(), 1);

    // One write, one list: an old subscription still delivering would show it twice.
    recorder->clear();
    send(AddKnowledgeItemEvent{aPage("a")});
    EXPECT_EQ(states(), (std::vector<KnowledgeState>{KnowledgeLoaded::of({aPage("a", -1)})}));

    // Closing ends the subscription by itself; the bloc object is still alive here.
    bloc->close();
    EXPECT_EQ(repository.watchListenerCount(), 0);
}

TEST_F(KnowledgeBlocTest, AddedPageGetsAPlaceBeforeEveryLoadedPageUnlessItHasOne) {
    // One below the smallest int still fits in 64 bits, so that order must come out exact. Below
    // the smallest 64-bit value there is nothing, so there the new page shares that order, as one
    // less would overflow.
    constexpr qint64 intMin = std::numeric_limits<int>::min();
    constexpr qint64 smallest = std::numeric_limits<qint64>::min();
    struct Case {
        const char *name;
        std::optional<QList<KnowledgeItem>> loaded; // none: nothing loaded yet
        KnowledgeItem added;
        qint64 expected;
    };
    // A page without an order gets one less than the lowest of zero and the loaded orders: 3 and 5
    // give -1, while -1, 0 and 1 give -2. Loaded pages without an order count as zero. An order
    // the page brings along is kept even if another page has it, and a page already in the list
    // under the same id keeps its listed order if it has one.
    const Case cases[] = {
        {"nothing loaded", std::nullopt, aPage("new"), -1},
        {"empty list", QList<KnowledgeItem>{}, aPage("new"), -1},
        {"after a reorder", QList{aPage("a", 0), aPage("b", 1), aPage("c", 2)}, aPage("new"), -1},
        {"below a front page", QList{aPage("a", -1), aPage("b", 0), aPage("c", 1)}, aPage("new"), -2},
        {"all positive", QList{aPage("a", 3), aPage("b", 5)}, aPage("new"), -1},
        {"missing orders count as zero", QList{aPage("a"), aPage("b", 4)}, aPage("new"), -1},
        {"own order kept", QList{aPage("a", 0)}, aPage("new", 5), 5},
        {"own order kept when shared", QList{aPage("a", 0), aPage("b", 1)}, aPage("new", 1), 1},
        {"stored page keeps its place", QList{aPage("a", -3), aPage("same", 7)}, aPage("same"), 7},
        {"stored page without order", QList{aPage("a", -3), aPage("same")}, aPage("same"), -4},
        {"below the smallest int", QList{aPage("a", intMin), aPage("b", 0)}, aPage("new"), intMin - 1},
        {"smallest order", QList{aPage("a", smallest), aPage("b", 0)}, aPage("new"), smallest},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own store and bloc, so "nothing loaded" really begins without a list
        // and the count of adds starts from zero.
        FakeKnowledgeRepository store;
        AddKnowledgeItem add{store};
        DeleteKnowledgeItem remove{store};
        GetKnowledgeItems get{store};
        ReorderKnowledgeItems reorder{store};
        UpdateKnowledgeItem update{store};
        WatchKnowledgeItems watch{store};
        GetKnowledgeItem getOne{store};
        KnowledgeBloc holder({add, remove, get, reorder, update, watch, getOne});
        // An absent list and an empty one are different cases: only the second is loaded into the
        // bloc before the add.
        if (c.loaded) {
            store.replaceAll(*c.loaded);
            holder.add(KnowledgeSyncDataAppliedEvent{});
            ASSERT_TRUE(
                processEventsUntil([&] { return std::holds_alternative<KnowledgeLoaded>(holder.state()); }));
        }
        holder.add(AddKnowledgeItemEvent{c.added});
        ASSERT_TRUE(processEventsUntil([&] { return store.callCount("addItem") == 1; }));
        // The count shows that the add was called, not that it has finished, so the remaining
        // events run before the store is read.
        processPendingEvents();
        EXPECT_EQ(storedOrder(store, c.added.id()), c.expected);
    }
}

TEST_F(KnowledgeBlocTest, TwoNewPagesAddedBeforeTheListArrivesShareTheFrontOrder) {
    startWith({aPage("a", 0)});
    // With the adds held, no new list can arrive between them. The order for y is therefore worked
    // out while only a, at 0, is loaded, and both pages get -1, not -1 and -2.
    repository.hold("addItem");
    bloc->add(AddKnowledgeItemEvent{aPage("x")});
    bloc->add(AddKnowledgeItemEvent{aPage("y")});
    repository.release("addItem");
    processPendingEvents();
    EXPECT_EQ(storedOrder(repository, "x"), -1);
    EXPECT_EQ(storedOrder(repository, "y"), -1);
}

TEST_F(KnowledgeBlocTest, FailuresKeepALoadedListAndAreReportedOnlyOnTheStateThatCarriesThem) {
    struct Case {
        const char *name;
        // Makes the store refuse the next call; it is empty where the event itself is enough to
        // fail.
        std::function<void(FakeKnowledgeRepository &)> prepare;
        KnowledgeEvent event;
        QString message;
    };
    const Case cases[] = {
        {"update of a page not stored",
         {},
         UpdateKnowledgeItemEvent{"gone", {.title = QStringLiteral("Notes")}},
         "knowledge.db.notFound"},
        {"store refuses an add",
         [](FakeKnowledgeRepository &r) { r.failNext(DatabaseFailure("knowledge.db.addFailed"), "addItem"); },
         AddKnowledgeItemEvent{aPage("n")}, "knowledge.db.addFailed"},
        {"blank title", {}, AddKnowledgeItemEvent{aPage("n", std::nullopt, "  ")}, "Title cannot be empty"},
        {"delete without id", {}, DeleteKnowledgeItemEvent{""}, "knowledge.validation.idEmpty"},
        {"store refuses a delete",
         [](FakeKnowledgeRepository &r) {
             r.failNext(DatabaseFailure("knowledge.db.deleteFailed"), "deleteItem");
         },
         DeleteKnowledgeItemEvent{"a"}, "knowledge.db.deleteFailed"},
        {"store refuses a reorder",
         [](FakeKnowledgeRepository &r) {
             r.failNext(DatabaseFailure("knowledge.db.reorderFailed"), "reorderItems");
         },
         ReorderKnowledgeItemsEvent{{aPage("b", 1), aPage("a", 0)}}, "knowledge.db.reorderFailed"},
    };
    const QList<KnowledgeItem> shown{aPage("a", 0), aPage("b", 1)};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every round starts again from the clean list, so the message of the case before cannot
        // pass for this one's.
        startWith(shown);
        // Calling an empty std::function throws, so cases without a preparation skip it.
        if (c.prepare) c.prepare(repository);
        send(c.event);
        // Exactly one state, the same list with the message added: a refused reorder or delete is
        // not shown first and then taken back.
        EXPECT_EQ(states(), (std::vector<KnowledgeState>{KnowledgeLoaded::of(shown, c.message)}));
        EXPECT_EQ(repository.listed(), shown);
    }

    // The same failure again leaves the state as it is, so it is shown once; the next list clears it.
    recorder->clear();
    send(UpdateKnowledgeItemEvent{"gone", {.title = QStringLiteral("Notes")}});
    send(UpdateKnowledgeItemEvent{"gone", {.title = QStringLiteral("Notes")}});
    EXPECT_EQ(states(), (std::vector<KnowledgeState>{KnowledgeLoaded::of(shown, "knowledge.db.notFound")}));
    send(UpdateKnowledgeItemEvent{"a", {.title = QStringLiteral("Ideas")}});
    EXPECT_EQ(bloc->state(), KnowledgeState(KnowledgeLoaded::of({aPage("a", 0, "Ideas"), aPage("b", 1)})));
}

TEST_F(KnowledgeBlocTest, FailureBeforeAnyListIsAnErrorStateThatTheNextListReplaces) {
    send(UpdateKnowledgeItemEvent{"gone", {.title = QStringLiteral("Notes")}});
    // There is no list to keep, so the failure becomes the whole state and not a message on a
    // list.
    EXPECT_EQ(bloc->state(), KnowledgeState(KnowledgeError{"knowledge.db.notFound"}));

    repository.replaceAll({aPage("a", 0)});
    send(WatchKnowledgeItemsEvent{});
    EXPECT_EQ(states(),
              (std::vector<KnowledgeState>{KnowledgeError{"knowledge.db.notFound"}, KnowledgeLoading{},
                                           KnowledgeLoaded::of({aPage("a", 0)})}));
}

TEST_F(KnowledgeBlocTest, StreamErrorIsSurfacedAndTheSameStreamKeepsDelivering) {
    startWith({aPage("a", 0)});
    repository.emitWatchError(DatabaseFailure("disk I/O error"));
    processPendingEvents();
    EXPECT_EQ(bloc->state(), KnowledgeState(KnowledgeLoaded::of({aPage("a", 0)}, "disk I/O error")));

    send(AddKnowledgeItemEvent{aPage("b")});
    // The new list comes without the message, and the single watch call shows that it came over
    // the old subscription, not a fresh one.
    EXPECT_EQ(bloc->state(), KnowledgeState(KnowledgeLoaded::of({aPage("a", 0), aPage("b", -1)})));
    EXPECT_EQ(repository.callCount("watchItems"), 1);
}

TEST_F(KnowledgeBlocTest, ReorderIsStoredOnlyWhileLoaded) {
    // A failed update is the short way to an error state with no list behind it.
    send(UpdateKnowledgeItemEvent{"gone", {.title = QStringLiteral("Notes")}});
    ASSERT_TRUE(std::holds_alternative<KnowledgeError>(bloc->state()));
    send(ReorderKnowledgeItemsEvent{{aPage("a")}});

    // Added without running the loop, so the state is still loading when the reorder arrives; send
    // hands over its event first and runs the loop only afterwards.
    bloc->add(WatchKnowledgeItemsEvent{});
    ASSERT_EQ(bloc->state(), KnowledgeState(KnowledgeLoading{}));
    send(ReorderKnowledgeItemsEvent{{aPage("a")}});
    // Covers both attempts above, the one in the error state and the one while loading.
    EXPECT_EQ(repository.callCount("reorderItems"), 0);

    startWith({aPage("a", 0), aPage("b", 1), aPage("c", 2)});
    // The place in the event's list decides the new order and the pages' own numbers are ignored:
    // c, a, b get 0, 1, 2 although they come in with 2, 0, 1. The one state recorded is the list
    // read back from the store.
    send(ReorderKnowledgeItemsEvent{{aPage("c", 2), aPage("a", 0), aPage("b", 1)}});
    EXPECT_EQ(states(), (std::vector<KnowledgeState>{
                            KnowledgeLoaded::of({aPage("a", 1), aPage("b", 2), aPage("c", 0)})}));
}

TEST_F(KnowledgeBlocTest, SyncReloadShowsTheStoredListWithoutLoadingAndIgnoresItsOwnFailure) {
    repository.replaceAll({aPage("a", 0)});
    send(KnowledgeSyncDataAppliedEvent{});
    EXPECT_EQ(states(), (std::vector<KnowledgeState>{KnowledgeLoaded::of({aPage("a", 0)})}));

    send(KnowledgeSyncDataAppliedEvent{});
    repository.replaceAll({aPage("a", 0), aPage("b", 1)});
    repository.failNext(DatabaseFailure("knowledge.db.loadFailed"), "getItems");
    send(KnowledgeSyncDataAppliedEvent{});
    // Still only the state from the first reload: the second found an equal list and the third
    // failed, which leaves the list as it was and adds no message. The page b shows up only with
    // the next reload that succeeds.
    EXPECT_EQ(states().size(), 1u);

    send(KnowledgeSyncDataAppliedEvent{});
    EXPECT_EQ(bloc->state(), KnowledgeState(KnowledgeLoaded::of({aPage("a", 0), aPage("b", 1)})));
}

TEST_F(KnowledgeBlocTest, HandlersRunAsTheirEventsArriveAndFinishInTheirOwnTime) {
    startWith({aPage("a", 0), aPage("b", 1)});
    // The update waits inside the repository while the delete, sent after it, runs to its end. If
    // events were handled one after another, b would still be listed at the first check.
    repository.hold("changeItem");
    bloc->add(UpdateKnowledgeItemEvent{"a", {.title = QStringLiteral("Ideas")}});
    send(DeleteKnowledgeItemEvent{"b"});
    EXPECT_EQ(bloc->state(), KnowledgeState(KnowledgeLoaded::of({aPage("a", 0)})));

    repository.release("changeItem");
    processPendingEvents();
    EXPECT_EQ(bloc->state(), KnowledgeState(KnowledgeLoaded::of({aPage("a", 0, "Ideas")})));
}

TEST(KnowledgeErrorTextTest, FailureKeysReadInTheCatalogueLanguageAndOtherMessagesAsTheyAre) {
    struct Case {
        QString message;
        QString english;
        QString russian;
    };
    // Only keys found in the catalogue are translated. "Title cannot be empty" is a finished
    // sentence and "knowledge.db.unknown" is a key without an entry; both come back unchanged in
    // either language.
    const Case cases[] = {
        {"knowledge.db.loadFailed", "Failed to load entries", "Не удалось загрузить записи"},
        {"knowledge.db.notFound", "Entry not found", "Запись не найдена"},
        {"knowledge.db.searchFailed", "Search failed", "Не удалось выполнить поиск"},
        {"knowledge.db.addFailed", "Failed to add entry", "Не удалось добавить запись"},
        {"knowledge.db.updateFailed", "Failed to update entry", "Не удалось обновить запись"},
        {"knowledge.db.deleteFailed", "Failed to delete entry", "Не удалось удалить запись"},
        {"knowledge.db.clearDeletedFailed", "Failed to clear deleted entries",
         "Не удалось очистить удалённые записи"},
        {"knowledge.db.reorderFailed", "Failed to reorder entries", "Не удалось изменить порядок записей"},
        {"knowledge.validation.idEmpty", "Entry ID cannot be empty", "ID записи не может быть пустым"},
        {"Title cannot be empty", "Title cannot be empty", "Title cannot be empty"},
        {"knowledge.db.unknown", "knowledge.db.unknown", "knowledge.db.unknown"},
    };
    const auto english = lookupAppLocalizations(u"en");
    const auto russian = lookupAppLocalizations(u"ru");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        EXPECT_EQ(KnowledgeError{c.message}.localizedMessage(*english), c.english);
        EXPECT_EQ(KnowledgeError{c.message}.localizedMessage(*russian), c.russian);
        // A message carried by a loaded list goes through the same catalogue as that of an error
        // state.
        EXPECT_EQ(KnowledgeLoaded::of({}, c.message).localizedErrorMessage(*russian), c.russian);
    }
    // Without a message there is no text at all, as opposed to an empty one.
    EXPECT_EQ(KnowledgeLoaded::of({aPage("a")}).localizedErrorMessage(*english), std::nullopt);
}

TEST_F(KnowledgeBlocTest, HolderGoneBeforeAWriteAnswersTakesNoAnswer) {
    startWith({aPage("a", 0)});
    repository.hold("changeItem");
    bloc->add(UpdateKnowledgeItemEvent{"gone", {.title = QStringLiteral("Notes")}});
    // Lets the update get as far as the held call before the bloc is destroyed.
    processPendingEvents();
    // The recorder listens to the bloc, so it has to go first.
    recorder.reset();
    bloc.reset();
    // The held update now ends with an answer for a bloc that no longer exists, and handling it
    // must not touch the destroyed object.
    repository.release("changeItem");
    processPendingEvents();
    // Shows that the write had really started, since otherwise there would have been no answer to
    // come too late.
    EXPECT_EQ(repository.callCount("changeItem"), 1);
}
