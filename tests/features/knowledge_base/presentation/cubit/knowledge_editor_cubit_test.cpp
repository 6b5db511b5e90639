/*
 * Tests how the editor cubit of a knowledge page saves, deletes, names and refreshes what it
 * holds. The cubit runs against the bloc and its use cases over a fake repository, so an edit
 * travels from the cubit through the bloc to the store, and the stored list comes back the same
 * way. Two things drive progress: the manual clock, which a test advances to fire save timers, and
 * the event loop, which must run before bloc events and worker results arrive. A check of the
 * store therefore usually advances the clock, runs events and then reads the repository.
 */
#include "features/knowledge_base/presentation/cubit/knowledge_editor_cubit.h"

#include "core/clock/manual_clock.h"
#include "features/knowledge_base/domain/document/block_serializer.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/domain/usecases/add_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/delete_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/get_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/get_knowledge_items.h"
#include "features/knowledge_base/domain/usecases/reorder_knowledge_items.h"
#include "features/knowledge_base/domain/usecases/update_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/watch_knowledge_items.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"
#include "support/fake_knowledge_repository.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using test_support::processEventsUntil;
using test_support::processPendingEvents;

namespace {

// The manual clock starts here. The id expected for a new page and the update time of the stored
// pages are both derived from it, so moving it moves them together.
const QDateTime kOpened(QDate(2026, 3, 4), QTime(9, 0));

// The defaults are relied on by name and value further down: page "p" is called "Notes", has an
// empty text and sort order 3, and was last updated an hour before the editor opens, at 8:00.
KnowledgeItem storedPage(const QString &id = "p", const QString &title = "Notes",
                         std::optional<int> sortOrder = 3) {
    return KnowledgeItem({.id = id,
                          .title = title,
                          .content = "",
                          .createdAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0)),
                          .updatedAt = kOpened.addSecs(-3600),
                          .sortOrder = sortOrder});
}

// Builds a document of a single text block. With showTitle false the page is named by that block's
// first line instead of by its title.
DocumentPtr documentOf(const QString &text, bool showTitle = true) {
    return EditorDocument::create({TextBlock::create(text)}, {.showTitle = showTitle});
}

// Member order matters: the use cases take the repository and the bloc takes the use cases, so
// each must be declared after what it is built from. Destruction runs the other way round, and
// cubits are locals of a test body, so they go before the bloc and the clock do.
class KnowledgeEditorCubitTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The store stamps changes with the same clock the editor reads, so the update times of
        // saved rows can be compared with clock.now().
        repository.stampChangesWith(&clock);
        repository.replaceAll({storedPage(), storedPage("other", "Other", 0)});
        bloc.add(WatchKnowledgeItemsEvent{});
        // The watched list arrives through the event loop, so a test may start only once the bloc
        // is loaded. A fatal failure here makes GoogleTest skip the test body instead of running
        // it on an empty bloc.
        ASSERT_TRUE(
            processEventsUntil([&] { return std::holds_alternative<KnowledgeLoaded>(bloc.state()); }));
    }

    // An empty item opens a new page; a given one is edited as passed in, even where the store
    // holds a different version of it.
    std::unique_ptr<KnowledgeEditorCubit> open(std::optional<KnowledgeItem> item, QStringList tags = {}) {
        return std::make_unique<KnowledgeEditorCubit>(std::move(tags), std::move(item), bloc, clock);
    }
    // Returns the row the repository holds now, or nothing when the page is absent, which is how a
    // deletion is checked. Callers that dereference the result directly rely on the page being
    // there.
    std::optional<KnowledgeItem> stored(const QString &id) {
        // The predicate never holds, so events run until the limit is used up. This lets a write
        // still on its way reach the repository before it is read.
        processEventsUntil([] { return false; }, 5);
        for (const auto &page : repository.items()) {
            if (page.id() == id) return page;
        }
        return std::nullopt;
    }
    // Counts additions and changes together since the fixture was built; deletions and reorderings
    // are left out. Tests take a count beforehand and compare the difference. Calling it also runs
    // events, so it can move a waiting save along.
    int writes() {
        processEventsUntil([] { return false; }, 5);
        return repository.callCount(u"addItem"_qs) + repository.callCount(u"changeItem"_qs);
    }

    ManualClock clock{kOpened};
    FakeKnowledgeRepository repository;
    AddKnowledgeItem addItem{repository};
    DeleteKnowledgeItem deleteItem{repository};
    GetKnowledgeItems getItems{repository};
    ReorderKnowledgeItems reorderItems{repository};
    UpdateKnowledgeItem updateItem{repository};
    WatchKnowledgeItems watchItems{repository};
    GetKnowledgeItem getItem{repository};
    KnowledgeBloc bloc{{addItem, deleteItem, getItems, reorderItems, updateItem, watchItems, getItem}};
};

TEST_F(KnowledgeEditorCubitTest, ANewPageLeftAtOnceIsStoredUntitledWithItsCreationMillisecondAsId) {
    auto cubit = open(std::nullopt, {"tag"});
    // The clock has not moved since the fixture was built, so the id is exactly the opening time
    // in milliseconds.
    EXPECT_EQ(cubit->state().id, QString::number(kOpened.toMSecsSinceEpoch()));
    const auto saved = cubit->trySave();
    ASSERT_TRUE(saved);
    const auto page = stored(cubit->state().id);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), u"Untitled"_qs);
    EXPECT_EQ(page->content(), u""_qs);
    EXPECT_EQ(page->tagIds(), QStringList{"tag"});
    // Placed before every other page.
    for (const auto &other : repository.items()) {
        if (other.id() != page->id()) {
            // The stored pages have orders 3 and 0, so the new one must get a negative order. A
            // missing order counts as 0 and would fail against "other".
            EXPECT_LT(page->sortOrder().value_or(0), other.sortOrder().value_or(0));
        }
    }
    EXPECT_FALSE(cubit->state().isDirty);
    EXPECT_EQ(cubit->state().lastSavedAt, kOpened);
}

TEST_F(KnowledgeEditorCubitTest, TwoNewPagesInOneMillisecondGetDifferentIncreasingIds) {
    auto first = open(std::nullopt);
    auto second = open(std::nullopt);
    // Both pages open while the clock stands still, so the time alone would give them the same id.
    // They are compared as numbers, since comparing text would order ids of different lengths
    // wrongly.
    EXPECT_LT(first->state().id.toLongLong(), second->state().id.toLongLong());
}

TEST_F(KnowledgeEditorCubitTest, TypingSavesOnce1500msAfterTheLastChange) {
    auto cubit = open(storedPage());
    const int before = writes();
    for (const QString title : {"N", "No", "Not", "Note", "Notes!"}) {
        cubit->setTitle(title);
        // The five titles are set at 0, 200, 400, 600 and 800 ms, and the loop ends at 1000 ms.
        // Each change has to restart the delay, or a save would come at 1500 ms.
        clock.advance(200ms);
    }
    EXPECT_TRUE(cubit->state().isDirty);
    // Reaches 2299 ms, which is 1499 ms after the last title at 800 ms. The one millisecond added
    // next completes the delay.
    clock.advance(1299ms);
    EXPECT_EQ(writes(), before);
    clock.advance(1ms);
    EXPECT_EQ(writes(), before + 1);
    EXPECT_EQ(stored("p")->title(), u"Notes!"_qs);
    EXPECT_FALSE(cubit->state().isDirty);
}

TEST_F(KnowledgeEditorCubitTest, AHeldDocumentIsWrittenOutOnAWorkerAndAnOlderLateSaveIsDropped) {
    auto cubit = open(storedPage());
    const DocumentPtr older = documentOf("older");
    cubit->setDocument(older);
    EXPECT_EQ(cubit->state().document, older);
    // Fires the autosave of the older document, whose text is written out on a worker. No events
    // are run here, so its result cannot have come back yet when the newer document is set.
    clock.advance(1500ms);
    // The leave-save overtakes the background one, which then must not overwrite it.
    const DocumentPtr newer = documentOf("newer");
    cubit->setDocument(newer);
    cubit->trySave();
    // Waits longer than stored() does, so that the older result has time to arrive and would show
    // if it were written over the newer one.
    processEventsUntil([] { return false; }, 20);
    const auto page = stored("p");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->content(), BlockSerializer::serialize(*newer));
}

TEST_F(KnowledgeEditorCubitTest, TheNameFollowsTheTitleOrTheFirstLineAndIsNeverRefused) {
    // A length counts UTF-16 units: 1999 letters, two units for the emoji and four for the tail
    // make 2005. A cut at 2000 would fall between the two halves of the emoji, so the expected
    // name stops at 1999.
    const QString longLine = QString(1999, u'a') + QString::fromUcs4(U"\U0001F600") + u"tail"_qs;
    struct Case {
        const char *name;
        QString title;
        DocumentPtr document;
        QString expected;
    };
    // Empty and blank titles differ: an empty one becomes "Untitled", while one of spaces keeps
    // the earlier name. A typed title keeps its outer spaces, but a name taken from the first line
    // is trimmed, and 2500 letters are cut to 2000.
    const Case cases[] = {
        {"typed title as typed", u" Plan "_qs, documentOf("x"), u" Plan "_qs},
        {"empty title", u""_qs, documentOf("x"), u"Untitled"_qs},
        {"blank title keeps the stored name", u"   "_qs, documentOf("x"), u"Notes"_qs},
        {"a long title is cut without splitting a pair", longLine, documentOf("x"), QString(1999, u'a')},
        {"hidden title names by the first line", u"Ignored"_qs, documentOf("  First  ", false), u"First"_qs},
        {"hidden title without text", u"Ignored"_qs, documentOf(" ", false), u"Untitled"_qs},
        {"hidden title with a long first line", u""_qs, documentOf(QString(2500, u'b'), false),
         QString(2000, u'b')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The store is not reset between cases, so "p" still has the name the previous case gave
        // it. The cubit starts from a fresh item called "Notes", and that is the name a blank
        // title keeps.
        auto cubit = open(storedPage());
        cubit->setTitle(c.title);
        cubit->setDocument(c.document);
        cubit->trySave();
        const auto page = stored("p");
        ASSERT_TRUE(page);
        EXPECT_EQ(page->title(), c.expected);
    }
}

TEST_F(KnowledgeEditorCubitTest, UnreadableContentIsSavedUnchangedNamedByTitleAndHasNoModeSwitch) {
    // This is well-formed JSON, but "blocks" is a string where a list is needed, so no document
    // can be made from it.
    const QString unreadable = uR"({"blocks":"not a list"})"_qs;
    auto page = storedPage();
    page = KnowledgeItem([&] {
        auto fields = page.fields();
        fields.content = unreadable;
        return fields;
    }());
    repository.replaceAll({page});
    auto cubit = open(page);
    // Without a readable document there is nothing to switch. The call must leave the state clean,
    // or a later save could replace text that was never understood.
    cubit->toggleEditorMode();
    EXPECT_FALSE(cubit->state().isDirty);
    cubit->setTitle("Kept");
    cubit->trySave();
    // The new title is stored while the text passes through character for character.
    EXPECT_EQ(stored("p")->content(), unreadable);
    EXPECT_EQ(stored("p")->title(), u"Kept"_qs);
}

TEST_F(KnowledgeEditorCubitTest, ModeSwitchGoesThroughTheCanvasAndBack) {
    auto cubit = open(storedPage());
    cubit->setDocument(documentOf("card"));
    cubit->toggleEditorMode();
    ASSERT_TRUE(cubit->state().document);
    EXPECT_EQ(cubit->state().document->mode(), EditorMode::canvas);
    const auto scene = cubit->state().document->canvas();
    cubit->toggleEditorMode();
    EXPECT_EQ(cubit->state().document->mode(), EditorMode::document);
    // Returning to document mode keeps the canvas made by the first switch, so the layout is still
    // there the next time.
    EXPECT_EQ(cubit->state().document->canvas(), scene);
}

TEST_F(KnowledgeEditorCubitTest, FlagsSaveAtOnceWithoutCancellingAPendingAutosave) {
    auto cubit = open(storedPage());
    const int before = writes();
    cubit->setTitle("Changed");
    // This save goes out without any clock time passing, and it takes the waiting title with it.
    // That is why the autosave at 1500 ms finds nothing left to write.
    cubit->setFullWidth(true);
    EXPECT_EQ(writes(), before + 1);
    EXPECT_TRUE(stored("p")->isFullWidth());
    EXPECT_TRUE(cubit->hasPendingAutoSave());
    clock.advance(1500ms);
    EXPECT_EQ(writes(), before + 1) << "the autosave still pending finds nothing new to store";
    EXPECT_FALSE(cubit->hasUnsavedWork());
    cubit->setHideFromGraph(true);
    EXPECT_TRUE(stored("p")->hideFromGraph());
}

TEST_F(KnowledgeEditorCubitTest, UpdatesSendTheOrderTheListHasNowNotTheOneAtOpening) {
    auto cubit = open(storedPage());
    repository.replaceAll({storedPage("other", "Other", 0), storedPage("p", "Notes", 9)});
    // The bloc must have received the list with order 9 before the save, because the cubit itself
    // was opened with order 3.
    processEventsUntil([] { return false; }, 5);
    cubit->trySave();
    EXPECT_EQ(stored("p")->sortOrder(), 9);
}

TEST_F(KnowledgeEditorCubitTest, RemovingTheIconClearsItInTheStateAndTheSave) {
    auto page = KnowledgeItem([] {
        auto fields = storedPage().fields();
        fields.iconName = "star";
        return fields;
    }());
    repository.replaceAll({page});
    auto cubit = open(page);
    // An empty value here means "remove the icon", not "leave it as it is". The difference must
    // survive the way to the store, where "star" would otherwise remain.
    cubit->setIcon(std::nullopt);
    EXPECT_FALSE(cubit->state().selectedIconName);
    cubit->trySave();
    EXPECT_FALSE(stored("p")->iconName());
}

TEST_F(KnowledgeEditorCubitTest, AfterDeletingNothingIsSavedAgain) {
    auto cubit = open(storedPage());
    cubit->setTitle("Edit");
    cubit->tryDelete();
    // Counted after the deletion, so a write made before it does not matter. What follows tries
    // each way a save can start: the waiting autosave, a flag that saves at once, an explicit save
    // and closing.
    const int before = writes();
    EXPECT_TRUE(cubit->state().isDeleted);
    // Goes past the 1500 ms at which the autosave for "Edit" would have fired.
    clock.advance(2000ms);
    cubit->setFullWidth(true);
    EXPECT_FALSE(cubit->trySave());
    cubit->close();
    EXPECT_EQ(writes(), before);
    EXPECT_FALSE(stored("p"));
}

TEST_F(KnowledgeEditorCubitTest, ClosingPerformsThePendingSave) {
    auto cubit = open(storedPage());
    cubit->setTitle("Typed just now");
    clock.advance(300ms);
    cubit->close();
    EXPECT_EQ(stored("p")->title(), u"Typed just now"_qs);
    // Closing must stop the timers as well as save; one left running could fire for a page that is
    // no longer open.
    EXPECT_EQ(clock.pendingTimers(), 0);
}

// What another writer stored is taken over as soon as nothing typed here waits for the store,
// whatever its time says: the store holds it, and the screen must show what the store holds. The
// holder's own save read back by the list is not read again.
TEST_F(KnowledgeEditorCubitTest, TakesOverEveryCopyAnotherWriterStoredOnceNothingTypedWaits) {
    // Builds a version of "p" as another writer would have stored it: the title, time and tags are
    // given and the rest stays as in storedPage().
    const auto copyAt = [](QDateTime updatedAt, const QString &title, QStringList tags = {}) {
        auto fields = storedPage().fields();
        fields.title = title;
        fields.updatedAt = updatedAt;
        fields.tagIds = std::move(tags);
        return KnowledgeItem(fields);
    };
    // Counts reads of a single page, which is how the test tells a copy fetched from elsewhere
    // from the editor's own save coming back in the list.
    const auto reads = [&] { return repository.callCount(u"getItemById"_qs); };
    auto cubit = open(storedPage());
    cubit->setTitle("Mine");
    clock.advance(1500ms);
    processPendingEvents();
    const QDateTime saved = *stored("p")->updatedAt();
    EXPECT_EQ(reads(), 0) << "its own save was read back";

    clock.advance(1000ms);
    repository.replaceAll({copyAt(clock.now(), "A second after the save")});
    processPendingEvents();
    EXPECT_EQ(cubit->state().title, u"A second after the save"_qs);
    EXPECT_EQ(cubit->state().copiesTakenOver, 1);
    EXPECT_TRUE(cubit->state().copyReplacedOwnEdit) << "it replaced the name saved here";

    // Stamped before the save (a row of a higher version wins whatever its time): the store holds it.
    repository.replaceAll({copyAt(saved.addSecs(-1), "Older, but stored")});
    processPendingEvents();
    EXPECT_EQ(cubit->state().title, u"Older, but stored"_qs);
    EXPECT_EQ(cubit->state().copiesTakenOver, 2);
    EXPECT_FALSE(cubit->state().copyReplacedOwnEdit) << "nothing saved here was replaced this time";

    cubit->setTitle("Pending");
    // The title typed just before has not been stored, so this copy must not reach the screen even
    // though it is the latest row.
    repository.replaceAll({copyAt(clock.now(), "While an edit waits")});
    processPendingEvents();
    EXPECT_EQ(cubit->state().title, u"Pending"_qs);
    clock.advance(1500ms);
    processPendingEvents();
    EXPECT_EQ(stored("p")->title(), u"Pending"_qs) << "the typing is saved whole over the copy";
    EXPECT_EQ(cubit->state().title, u"Pending"_qs);

    // A copy stored while the save is on its way: the save, the newer edit, is stored whole over it.
    repository.hold(u"changeItem"_qs);
    cubit->setTitle("On its way");
    clock.advance(1500ms);
    repository.replaceAll({copyAt(clock.now(), "While the save is on its way")});
    processPendingEvents();
    EXPECT_EQ(cubit->state().title, u"On its way"_qs);
    repository.release(u"changeItem"_qs);
    processPendingEvents();
    EXPECT_EQ(stored("p")->title(), u"On its way"_qs);
    EXPECT_EQ(cubit->state().title, u"On its way"_qs);
    EXPECT_FALSE(cubit->hasUnsavedWork());

    const QDateTime later = clock.now().addSecs(5);
    repository.replaceAll({copyAt(later, "From elsewhere", {"t"})});
    processPendingEvents();
    EXPECT_EQ(cubit->state().title, u"From elsewhere"_qs);
    EXPECT_EQ(cubit->state().selectedTagIds, QStringList{"t"});
    // The time shown is the stamp of the copy, five seconds ahead of the clock, and not the moment
    // it was taken over.
    EXPECT_EQ(cubit->state().lastSavedAt, later);
    EXPECT_FALSE(cubit->state().isDirty);
}

// A copy that changes neither the name nor the text (a star set elsewhere) keeps the document
// being edited, and with it the caret and the undo steps: nothing is replaced.
TEST_F(KnowledgeEditorCubitTest, ACopyWithTheSameTextKeepsTheDocumentBeingEdited) {
    auto cubit = open(storedPage());
    const DocumentPtr typed = documentOf(u"Typed"_qs);
    cubit->setDocument(typed);
    clock.advance(1500ms);
    // The document is written out on a worker, so advancing the clock only starts the save. The
    // stored row may be read once isSaving has gone back to false.
    ASSERT_TRUE(processEventsUntil([&] { return !cubit->state().isSaving; }));
    auto fields = stored("p")->fields();
    fields.tagIds = {u"t"_qs};
    fields.updatedAt = clock.now().addSecs(3);
    repository.replaceAll({KnowledgeItem(fields)});
    processPendingEvents();
    EXPECT_EQ(cubit->state().selectedTagIds, QStringList{u"t"_qs});
    // The same pointer is expected, not just an equal text. The tags are taken over, yet
    // copiesTakenOver stays 0 because neither name nor text was replaced.
    EXPECT_EQ(cubit->state().document, typed);
    EXPECT_EQ(cubit->state().copiesTakenOver, 0);
}

// A favourite taken out elsewhere (the panel of another tab, a sync) shows in the open editor at
// once, whatever the editor is busy with, and the editor's later saves leave the flag as stored.
TEST_F(KnowledgeEditorCubitTest, TheStarFollowsTheStoredFlagAndItsSavesLeaveItAlone) {
    struct Case {
        const char *name;
        std::function<void(KnowledgeEditorCubit &)> busy;
    };
    // The cases cover the states the editor can be in when the flag changes: 500 ms after its save
    // was started, 500 ms into the 1500 ms delay, and idle.
    const Case cases[] = {
        {"its sentence stored half a second ago",
         [&](KnowledgeEditorCubit &cubit) {
             cubit.setDocument(documentOf("A sentence"));
             clock.advance(1500ms);
             clock.advance(500ms);
         }},
        {"its sentence not stored yet",
         [&](KnowledgeEditorCubit &cubit) {
             cubit.setDocument(documentOf("A sentence"));
             clock.advance(500ms);
         }},
        {"nothing typed", [](KnowledgeEditorCubit &) {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const KnowledgeItem favourite = storedPage().copyWith({.isFavorite = true});
        repository.replaceAll({favourite, storedPage("other", "Other", 0)});
        processPendingEvents();
        auto cubit = open(favourite);
        c.busy(*cubit);
        processPendingEvents();

        // The change elsewhere is built from the row as stored at this moment, so only the flag
        // and the time differ and a sentence already saved is not taken back.
        const KnowledgeItem now = *stored("p");
        repository.replaceAll(
            {now.copyWith({.isFavorite = false, .updatedAt = clock.now()}), storedPage("other", "Other", 0)});
        processPendingEvents();
        EXPECT_FALSE(cubit->state().isFavorite) << "the star follows at once";

        cubit->setDocument(documentOf("A sentence, and more"));
        cubit->trySave();
        const KnowledgeItem saved = *stored("p");
        EXPECT_FALSE(saved.isFavorite()) << "the editor's save leaves the flag as stored";
        EXPECT_TRUE(saved.content()->contains(u"A sentence, and more"_qs));
        EXPECT_FALSE(cubit->state().isFavorite);
    }

    // The editor's own star, still on its way to the store, is not undone by a list from before it.
    repository.replaceAll({storedPage(), storedPage("other", "Other", 0)});
    processPendingEvents();
    auto cubit = open(storedPage());
    // The star's write is held, so the list that follows still has the flag off while the editor
    // has it on. The editor's value must win until its own write has landed.
    repository.hold(u"changeItem"_qs);
    cubit->toggleFavorite();
    clock.advance(1500ms);
    repository.replaceAll({storedPage().copyWith({.title = QStringLiteral("Renamed elsewhere")}),
                           storedPage("other", "Other", 0)});
    processPendingEvents();
    EXPECT_TRUE(cubit->state().isFavorite);
    repository.release(u"changeItem"_qs);
    EXPECT_TRUE(stored("p")->isFavorite());
    EXPECT_TRUE(cubit->state().isFavorite);
}

// A setting changed on a page whose name and text the store holds as they are (the star, an icon,
// tags, the width, the graph) writes that setting alone: the text, maybe megabytes of pictures, is
// neither written out nor written again. A text changed as well goes with it.
TEST_F(KnowledgeEditorCubitTest, ASettingChangedOverAStoredTextWritesTheSettingAlone) {
    struct Case {
        const char *name;
        std::function<void(KnowledgeEditorCubit &)> change;
        // The whole patch that is expected. A field left unset is not written, so comparing
        // complete patches also proves that neither title nor text was sent along.
        KnowledgeItemPatch written;
    };
    const Case cases[] = {
        {"star", [](KnowledgeEditorCubit &cubit) { cubit.toggleFavorite(); }, {.isFavorite = true}},
        {"icon",
         [](KnowledgeEditorCubit &cubit) { cubit.setIcon(u"camera"_qs); },
         {.iconName = u"camera"_qs}},
        {"tags",
         [](KnowledgeEditorCubit &cubit) { cubit.setTags({u"trip"_qs}); },
         {.tagIds = QStringList{"trip"}}},
        {"width", [](KnowledgeEditorCubit &cubit) { cubit.setFullWidth(true); }, {.isFullWidth = true}},
        {"graph", [](KnowledgeEditorCubit &cubit) { cubit.setHideFromGraph(true); }, {.hideFromGraph = true}},
    };
    const QString pictures = BlockSerializer::serialize(*documentOf(u"Photos"_qs));
    // The second round repeats each setting after a text was typed and saved. There the stored
    // text is the one the editor wrote, not the one it was opened with, and the comparison must
    // use the newer one.
    for (const bool typed : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (typed ? " after typing was stored" : " as opened"));
            auto fields = storedPage().fields();
            fields.content = pictures;
            const KnowledgeItem album(fields);
            repository.replaceAll({album, storedPage("other", "Other", 0)});
            processPendingEvents();
            auto cubit = open(album);
            if (typed) {
                cubit->setDocument(documentOf(u"Photos from the trip"_qs));
                clock.advance(1500ms);
                ASSERT_TRUE(processEventsUntil([&] { return !cubit->state().isSaving; }));
            }
            const QString text = *stored("p")->content();
            c.change(*cubit);
            // The width and graph settings save at once, but the others wait for the delay, so the
            // clock is advanced for every case.
            clock.advance(1500ms);
            ASSERT_TRUE(processEventsUntil([&] { return !cubit->state().isSaving; }));
            EXPECT_EQ(repository.lastPatch(), c.written);
            EXPECT_EQ(stored("p")->content(), text);
            EXPECT_FALSE(cubit->hasUnsavedWork());
            // Looking again writes nothing more.
            const int before = writes();
            cubit->trySave();
            EXPECT_EQ(writes(), before);
            cubit->close();
        }
    }

    // The opposite case: text and star change within the same delay, so a single patch must carry
    // both.
    auto cubit = open(storedPage());
    cubit->setDocument(documentOf(u"Typed"_qs));
    cubit->toggleFavorite();
    clock.advance(1500ms);
    ASSERT_TRUE(processEventsUntil([&] { return !cubit->state().isSaving; }));
    ASSERT_TRUE(repository.lastPatch());
    EXPECT_TRUE(repository.lastPatch()->content && repository.lastPatch()->content->contains(u"Typed"_qs));
    EXPECT_EQ(repository.lastPatch()->isFavorite, true);
    EXPECT_TRUE(stored("p")->isFavorite());
}

// Typing without a pause never lets the debounce fire; what is typed is stored all the same,
// at the latest five seconds after the first change that was not.
TEST_F(KnowledgeEditorCubitTest, TypingWithoutAPauseIsStoredAtLeastEveryFiveSeconds) {
    auto cubit = open(storedPage());
    const int before = writes();
    QList<int> storedLengths;
    for (int key = 1; key <= 60; ++key) {
        cubit->setTitle(QString(key, u'a'));
        clock.advance(200ms);
        // stored() runs events but does not move the clock, so reading after each key leaves the
        // typing rhythm unchanged. The first length is 5, from "Notes".
        const int length = int(stored("p")->title().size());
        if (storedLengths.isEmpty() || storedLengths.last() != length) storedLengths << length;
    }
    // Keys land every 200 ms from 0 s: the 25th is the last before 5 s, the 50th before 10 s.
    EXPECT_EQ(storedLengths, (QList<int>{5, 25, 50})) << "Notes, then every five seconds";
    EXPECT_EQ(writes(), before + 2);
    // The 60th key was set at 11.8 s and the loop ended at 12 s. The pause saves at 13.3 s, ahead
    // of the five-second limit at 15 s counted from the 51st key at 10 s.
    clock.advance(1500ms);
    EXPECT_EQ(stored("p")->title(), QString(60, u'a')) << "the pause still saves 1.5 s after the last key";
    EXPECT_EQ(writes(), before + 3);
    // The save after the pause must also end the five-second timer, or it would fire later with
    // nothing to store.
    EXPECT_EQ(clock.pendingTimers(), 0);
}

// The bloc outlives the page: a save it was handed is stored even when the page goes while the
// document is still being written out on a worker.
TEST_F(KnowledgeEditorCubitTest, ASaveHandedOnIsStoredEvenWhenThePageGoesMeanwhile) {
    struct Case {
        const char *name;
        std::function<void(KnowledgeEditorCubit &)> lastAct;
        std::function<void(const KnowledgeItem &)> check;
    };
    // The last acts leave a save under way in different forms: an autosave whose document is still
    // being written out, or a flag switched right after a save, with no clock time before the page
    // goes.
    const Case cases[] = {
        {"autosave writing out its document",
         [&](KnowledgeEditorCubit &cubit) {
             cubit.setDocument(documentOf("typed before the page went"));
             clock.advance(1500ms);
         },
         [](const KnowledgeItem &page) {
             EXPECT_TRUE(page.content()->contains(u"typed before the page went"_qs));
         }},
        {"full width switched just before",
         [](KnowledgeEditorCubit &cubit) {
             cubit.setDocument(documentOf("held"));
             cubit.trySave();
             cubit.setFullWidth(true);
         },
         [](const KnowledgeItem &page) { EXPECT_TRUE(page.isFullWidth()); }},
        {"hidden from the graph just before",
         [](KnowledgeEditorCubit &cubit) {
             cubit.setDocument(documentOf("held"));
             cubit.trySave();
             cubit.setHideFromGraph(true);
         },
         [](const KnowledgeItem &page) { EXPECT_TRUE(page.hideFromGraph()); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        repository.replaceAll({storedPage()});
        processPendingEvents();
        auto cubit = open(storedPage());
        c.lastAct(*cubit);
        // Destroys the cubit without calling close(), so what was already handed to the bloc has
        // to finish without it.
        cubit.reset();
        // Once no writes are pending the bloc has finished what it was given, so the store can be
        // checked without guessing a waiting time.
        EXPECT_TRUE(processEventsUntil([&] { return bloc.pendingWrites().count() == 0; }));
        const auto page = stored("p");
        ASSERT_TRUE(page);
        c.check(*page);
    }
}

// A page that was only looked at is not written: its update time stays and no other device is
// sent a copy that could win over a real edit made there.
TEST_F(KnowledgeEditorCubitTest, OnlyARealChangeIsWritten) {
    const QString content = BlockSerializer::serialize(*documentOf("kept as it is"));
    const KnowledgeItem page = KnowledgeItem([&] {
        auto fields = storedPage().fields();
        fields.content = content;
        return fields;
    }());
    struct Case {
        const char *name;
        std::function<void(KnowledgeEditorCubit &)> act;
        bool written;
    };
    const Case cases[] = {
        {"opened and left", [](KnowledgeEditorCubit &cubit) { cubit.trySave(); }, false},
        {"the same document handed over again",
         [&](KnowledgeEditorCubit &cubit) {
             // Reading the same text again gives a document built anew, so the editor has to
             // compare what it says and not which object it is.
             cubit.setDocument(*BlockSerializer::deserialize(content));
             clock.advance(1500ms);
             cubit.trySave();
         },
         false},
        {"the same title typed again, then left",
         [](KnowledgeEditorCubit &cubit) {
             cubit.setTitle("Note");
             // The title passes through "Note" but ends as it was stored. What counts is the
             // difference from the store at saving time, not whether something was typed.
             cubit.setTitle("Notes");
             cubit.trySave();
         },
         false},
        {"a favourite switched on and off",
         [&](KnowledgeEditorCubit &cubit) {
             // Both toggles fall within the same delay, so the flag is back at its stored value
             // when the autosave looks.
             cubit.toggleFavorite();
             cubit.toggleFavorite();
             clock.advance(1500ms);
             cubit.trySave();
         },
         false},
        {"a word typed",
         [](KnowledgeEditorCubit &cubit) {
             cubit.setDocument(documentOf("kept as it is, and more"));
             cubit.trySave();
         },
         true},
        {"the icon changed",
         [](KnowledgeEditorCubit &cubit) {
             cubit.setIcon(u"star"_qs);
             cubit.trySave();
         },
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        repository.replaceAll({page});
        processPendingEvents();
        const int before = writes();
        auto cubit = open(page);
        c.act(*cubit);
        EXPECT_EQ(writes(), before + (c.written ? 1 : 0));
        // The store stamps each write, so an unchanged update time confirms from the row itself
        // that nothing was written.
        EXPECT_EQ(stored("p")->updatedAt() != page.updatedAt(), c.written);
        EXPECT_FALSE(cubit->hasUnsavedWork());
    }
}

// A refused save keeps the text in the editor, says why, and is tried again; a copy stored
// elsewhere meanwhile does not replace what the store has not taken.
TEST_F(KnowledgeEditorCubitTest, ARefusedSaveKeepsItsTextSaysWhyAndIsTriedAgain) {
    const Failure diskFull = DatabaseFailure(u"knowledge.db.updateFailed"_qs)
                                 .because(Failure::StoreReason::diskFull, u"database or disk is full"_qs);
    auto cubit = open(storedPage());
    // Refuses a single change. The later attempt meets a store that works again, without anything
    // being reset.
    repository.failNext(diskFull, u"changeItem"_qs);
    cubit->setTitle("Typed while the disk was full");
    clock.advance(1500ms);
    processPendingEvents();
    // Must be fatal, because the next line dereferences the failure.
    ASSERT_TRUE(cubit->state().saveFailure);
    EXPECT_EQ(cubit->state().saveFailure->storeReason(), Failure::StoreReason::diskFull);
    EXPECT_TRUE(cubit->state().isDirty);
    EXPECT_FALSE(cubit->state().isSaving);
    EXPECT_TRUE(cubit->hasUnsavedWork());
    EXPECT_EQ(stored("p")->title(), u"Notes"_qs);
    EXPECT_EQ(cubit->state().title, u"Typed while the disk was full"_qs);

    clock.advance(3s);
    repository.replaceAll({KnowledgeItem([&] {
        auto fields = storedPage().fields();
        fields.title = u"From elsewhere"_qs;
        // The copy is stamped after the refused save, so a rule that simply took the later time
        // would lose the typed title here.
        fields.updatedAt = clock.now();
        return fields;
    }())});
    processPendingEvents();
    EXPECT_EQ(cubit->state().title, u"Typed while the disk was full"_qs);

    // Leaving tries again, though nothing changed since the refusal.
    cubit->trySave();
    processPendingEvents();
    EXPECT_EQ(stored("p")->title(), u"Typed while the disk was full"_qs);
    EXPECT_FALSE(cubit->state().saveFailure);
    EXPECT_FALSE(cubit->hasUnsavedWork());
}

// Naming a page whose title is hidden takes its first line. The open editor has read the page
// already; the holder takes that document instead of reading a page of pictures again.
TEST_F(KnowledgeEditorCubitTest, ARenameNamesThePageFromTheDocumentTheEditorReadAndReadsNothingItself) {
    const QString content = BlockSerializer::serialize(*documentOf(u"First line"_qs, false));
    const DocumentPtr read = *BlockSerializer::deserialize(content);
    // The item opened has this text, while the row for "p" in the store starts out empty. Finding
    // the text there afterwards shows that the rename stored it too.
    auto fields = storedPage().fields();
    fields.content = content;
    for (const bool editorRead : {true, false}) {
        SCOPED_TRACE(editorRead ? "the editor read it" : "nothing read it");
        auto cubit = open(KnowledgeItem(fields));
        if (editorRead) {
            // Hands over the document only when asked for exactly this text and null otherwise, so
            // a document read from another version cannot name the page.
            cubit->setReadDocument([&](const QString &asked) { return asked == content ? read : nullptr; });
        }
        cubit->setTitle(u"Ignored while the title is hidden"_qs);
        clock.advance(1500ms);
        processPendingEvents();
        EXPECT_EQ(stored("p")->title(), u"First line"_qs);
        EXPECT_EQ(stored("p")->content(), content);
        // Without a document from the editor the cubit has to read the text itself to find the
        // first line, and it does so once, although both the rename and the text need it.
        EXPECT_EQ(cubit->contentReads(), editorRead ? 0 : 1);
        EXPECT_FALSE(cubit->trySave()->content()->isEmpty());
        cubit->close();
        // Puts "Notes" and the empty text back, so the second round cannot pass on what the first
        // one stored.
        repository.replaceAll({storedPage(), storedPage("other", "Other", 0)});
        processPendingEvents();
    }
}

// After a save is stored the list reads the page back, stamped by the store: looking again
// writes nothing.
TEST_F(KnowledgeEditorCubitTest, AStoredSaveReadBackByTheListIsNotWrittenAgain) {
    auto cubit = open(storedPage());
    cubit->setDocument(documentOf(u"Typed"_qs));
    clock.advance(1500ms);
    ASSERT_TRUE(processEventsUntil([&] { return !cubit->state().isSaving; }));
    ASSERT_TRUE(stored("p")->content()->contains(u"Typed"_qs));
    auto fields = stored("p")->fields();
    // Only the stamp differs from what the editor saved, by one millisecond. A comparison that
    // included the update time would see a change here and write the page again.
    fields.updatedAt = clock.now().addMSecs(1);
    repository.replaceAll({KnowledgeItem(fields), storedPage("other", "Other", 0)});
    processPendingEvents();
    const int before = writes();
    cubit->trySave();
    EXPECT_EQ(writes(), before);
}

} // namespace
