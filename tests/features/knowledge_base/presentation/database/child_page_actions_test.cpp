#include "features/knowledge_base/presentation/database/child_page_actions.h"

#include "core/clock/manual_clock.h"
#include "features/knowledge_base/domain/usecases/add_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/delete_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/get_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/get_knowledge_items.h"
#include "features/knowledge_base/domain/usecases/reorder_knowledge_items.h"
#include "features/knowledge_base/domain/usecases/update_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/watch_knowledge_items.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"
#include "features/knowledge_base/presentation/pages/knowledge_editor_page.h"
#include "shared/animations/animation_clock.h"
#include "shared/animations/page_navigator.h"
#include "shared/widgets/desktop_page_overlay.h"
#include "support/fake_knowledge_repository.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using test_support::processEventsUntil;
using test_support::processPendingEvents;

namespace {

// Three days before the fixture's clock starts, so an `updatedAt` taken from the clock cannot be
// mistaken for the original one.
const QDateTime kMade(QDate(2026, 3, 1), QTime(8, 0));

// Both pages carry the parent id "owner", the id of the editor page that the popup test opens them
// from.
KnowledgeItem page(const QString &id, const QString &title) {
    return KnowledgeItem(
        {.id = id, .title = title, .parentId = u"owner"_qs, .createdAt = kMade, .updatedAt = kMade});
}

// Member order matters here: C++ builds members as declared and destroys them in reverse, so the
// repository comes before the use cases that refer to it, and those before the bloc built from
// them.
class ChildPageActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        AnimationClock::set(&clock);
        // The page with a blank id is bait: a lookup or delete that let an empty id through would
        // find a real target instead of failing by luck.
        repository.replaceAll({page(u""_qs, u"Blank id"_qs), page(u"a"_qs, u"Alpha"_qs)});
        bloc.add(WatchKnowledgeItemsEvent{});
        // The list arrives through the event loop. Without this wait the bloc's state may still be
        // a not-loaded one, in which `findChildPage` finds nothing.
        ASSERT_TRUE(
            processEventsUntil([&] { return std::holds_alternative<KnowledgeLoaded>(bloc.state()); }));
    }
    // The animation clock is a global pointer to a member of this fixture, so it is cleared before
    // that member is destroyed.
    void TearDown() override { AnimationClock::set(nullptr); }
    // Runs the pending events first, because a change sent to the bloc reaches the repository
    // through them. Gives none when no stored item has the id.
    std::optional<KnowledgeItem> stored(const QString &id) {
        processPendingEvents();
        for (const auto &item : repository.items())
            if (item.id() == id) return item;
        return std::nullopt;
    }

    ManualClock clock{QDateTime(QDate(2026, 3, 4), QTime(9, 0))};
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

TEST_F(ChildPageActionsTest, FindLooksOnlyForAGivenNonEmptyIdInALoadedList) {
    struct Case {
        const char *name;
        KnowledgeState state;
        std::optional<QString> id;
        std::optional<QString> found;
    };
    const Case cases[] = {
        {"listed", bloc.state(), u"a"_qs, u"Alpha"_qs},
        {"no id", bloc.state(), std::nullopt, std::nullopt},
        {"empty id, though a page has one", bloc.state(), u""_qs, std::nullopt},
        {"not listed", bloc.state(), u"zz"_qs, std::nullopt},
        {"list not loaded", KnowledgeLoading{}, u"a"_qs, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = ChildPageActions::findChildPage(c.state, c.id);
        // Turns the found page into its title, so a page and a missing page can be compared with
        // the same optional.
        EXPECT_EQ(found ? std::optional(found->title()) : std::nullopt, c.found);
    }
}

TEST_F(ChildPageActionsTest, RenameAndDeleteSendOnlyWhatChangesAPage) {
    ChildPageActions actions(bloc, clock);
    struct Rename {
        const char *name;
        QString id;
        QString title;
        bool sent;
    };
    // The row that is sent stands last: the others expect the stored title still to be "Alpha",
    // and "same title" would be a real change once "Beta" was stored.
    const Rename renames[] = {
        {"same title", u"a"_qs, u"Alpha"_qs, false},
        {"not listed", u"zz"_qs, u"Other"_qs, false},
        {"empty id", u""_qs, u"Other"_qs, false},
        {"new title", u"a"_qs, u"Beta"_qs, true},
    };
    for (const Rename &c : renames) {
        SCOPED_TRACE(c.name);
        // A minute per case gives a sent rename a time of its own: the fourth case runs at 9:04,
        // and `updatedAt` must be exactly that.
        clock.advance(1min);
        const int before = repository.callCount(u"changeItem"_qs);
        const auto renamed = actions.renameChildPage(c.id, c.title);
        EXPECT_EQ(renamed.has_value(), c.sent);
        // Page "a" is read in every case, also when another id was renamed, so a rename that hit
        // the wrong page would show up here.
        EXPECT_EQ(stored(u"a"_qs)->title(), c.sent ? c.title : u"Alpha"_qs);
        EXPECT_EQ(repository.callCount(u"changeItem"_qs), before + (c.sent ? 1 : 0));
        if (renamed) {
            EXPECT_EQ(renamed->updatedAt(), clock.now());
        }
    }

    // No id and an empty id must both stop before the repository is called, although a page with
    // an empty id is stored.
    for (const std::optional<QString> &id : {std::optional<QString>(), std::optional(u""_qs)}) {
        actions.deleteChildPage(id);
        processPendingEvents();
        EXPECT_EQ(repository.callCount(u"deleteItem"_qs), 0);
    }
    actions.deleteChildPage(u"a"_qs);
    EXPECT_FALSE(stored(u"a"_qs));
}

// The rename sets only the title, on the page as stored when it runs: what the page's editor
// stored just before, not yet in the loaded list, stays.
TEST_F(ChildPageActionsTest, ARenameKeepsWhatWasStoredBeforeTheListCaughtUp) {
    ChildPageActions actions(bloc, clock);
    KnowledgeItem::Fields typed = page(u"a"_qs, u"Alpha"_qs).fields();
    typed.content = u"{\"typed\":true}"_qs;
    typed.isFavorite = true;
    // No events run between this and the rename, so the bloc still lists the old page without
    // content. A rename built from that listed copy would wipe the typed content and the favourite
    // flag.
    repository.replaceAll({page(u""_qs, u"Blank id"_qs), KnowledgeItem(typed)});
    ASSERT_TRUE(actions.renameChildPage(u"a"_qs, u"Beta"_qs));
    const auto renamed = stored(u"a"_qs);
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->title(), u"Beta"_qs);
    EXPECT_EQ(renamed->content(), u"{\"typed\":true}"_qs);
    EXPECT_TRUE(renamed->isFavorite());
}

// What the opener gets back once the page is left: the page as last saved, else the listed one,
// else the one the caller passed in.
TEST_F(ChildPageActionsTest, OpeningFallsBackFromTheSavedToTheListedToTheGivenPage) {
    ChildPageActions::Closed close;
    int opened = 0;
    // The third argument takes the place of real navigation: it counts the opening and keeps the
    // callback that the test later calls as if the page had been left.
    ChildPageActions actions(
        bloc, clock,
        [&](const KnowledgeItem &, bool, std::optional<DbPageContext>, ChildPageActions::Closed closed) {
            ++opened;
            close = std::move(closed);
        });
    struct Case {
        const char *name;
        QString id;
        std::optional<KnowledgeItem> given;
        std::optional<KnowledgeItem> saved;
        bool listed;
        std::optional<QString> answer;
    };
    // Every case has page "a" listed as "Alpha" when it opens. In the second, closing with none
    // yields "Alpha" and not "Given", since the listed page ranks above the caller's copy.
    const Case cases[] = {
        {"saved", u"a"_qs, std::nullopt, page(u"a"_qs, u"Saved"_qs), true, u"Saved"_qs},
        {"deleted in the editor, still listed", u"a"_qs, page(u"a"_qs, u"Given"_qs), std::nullopt, true,
         u"Alpha"_qs},
        {"deleted and gone from the list", u"a"_qs, page(u"a"_qs, u"Given"_qs), std::nullopt, false,
         u"Given"_qs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        repository.replaceAll({page(u"a"_qs, u"Alpha"_qs)});
        processPendingEvents();
        // The outer optional tells whether the callback ran, the inner one what it answered, so an
        // answer of none differs from no answer.
        std::optional<std::optional<QString>> answer;
        actions.openChildPage(c.id, c.given, false, std::nullopt, [&](std::optional<KnowledgeItem> result) {
            answer = result ? std::optional(result->title()) : std::nullopt;
        });
        ASSERT_TRUE(close);
        // The list is emptied after opening and before closing, so the fallback has to look at the
        // list as it is at the close.
        if (!c.listed) {
            repository.replaceAll({});
            processPendingEvents();
        }
        // Empties `close` before calling it, so the check in the next round passes only if that
        // round's opening handed over a new callback.
        std::exchange(close, {})(c.saved);
        ASSERT_TRUE(answer);
        EXPECT_EQ(*answer, c.answer);
    }

    // Nothing given and nothing listed: nothing opens, and the answer is none at once.
    const int before = opened;
    bool answeredNone = false;
    // No events are processed before the check, so the answer has to come within the call itself.
    actions.openChildPage(u"zz"_qs, std::nullopt, true, std::nullopt,
                          [&](std::optional<KnowledgeItem> result) { answeredNone = !result; });
    EXPECT_TRUE(answeredNone);
    EXPECT_EQ(opened, before);
}

// A popup is asked for by the database's setting; a compact window has no room for one.
TEST_F(ChildPageActionsTest, APopupOpensAsADialogOnlyOutsideCompactWindows) {
    struct Case {
        const char *name;
        int width;
        bool popup;
        bool dialog;
    };
    const Case cases[] = {
        {"popup, wide", 1000, true, true},
        {"popup, compact", 500, true, false},
        {"full page, wide", 1000, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PageNavigator navigator;
        // The window is laid out and counts as shown, but nothing appears on the screen.
        navigator.setAttribute(Qt::WA_DontShowOnScreen);
        navigator.resize(c.width, 700);
        navigator.setRoot(new QWidget);
        navigator.show();
        // The actions under test are the ones the editor page makes for itself, so the choice
        // between dialog and full page is the real one.
        auto *owner = new KnowledgeEditorPage({bloc, clock}, page(u"owner"_qs, u"Owner"_qs));
        navigator.push(owner, {}, RouteTransition::none);
        processPendingEvents();
        const int depth = navigator.depth();
        // Passing no page makes the loaded list supply "a", so this relies on the wait in `SetUp`.
        owner->childPages().openChildPage(u"a"_qs, std::nullopt, c.popup, std::nullopt, {});
        clock.advance(400ms);
        processPendingEvents();
        // A dialog lies over the window and leaves the navigator's depth alone; a full page adds
        // one route and no overlay.
        EXPECT_EQ(navigator.window()->findChild<DesktopPageOverlay *>() != nullptr, c.dialog);
        EXPECT_EQ(navigator.depth(), c.dialog ? depth : depth + 1);
    }
}

} // namespace
