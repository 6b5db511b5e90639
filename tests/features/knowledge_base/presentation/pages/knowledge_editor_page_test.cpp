/*
 * Drives a real knowledge editor page through a real bloc and use cases, with a fake repository
 * and a hand-moved clock underneath. The fixture loads the bloc from one stored page, puts a root
 * under the navigator, and the tests push the page under test above it. Edits enter through key
 * clicks, the cubit or the editor state, and results are read back from the repository, the
 * widgets and the navigator's depth. Time passes only when a test advances the clock and queued
 * work runs only when events are pumped, so the order of those two steps decides what each check
 * sees.
 */
#include "features/knowledge_base/presentation/pages/knowledge_editor_page.h"

#include "core/clock/manual_clock.h"
#include "features/knowledge_base/domain/document/block_helpers.h"
#include "features/knowledge_base/domain/document/block_serializer.h"
#include "features/knowledge_base/domain/document/block_tree.h"
#include "features/knowledge_base/domain/document/page_ref_block.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/domain/usecases/add_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/delete_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/get_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/get_knowledge_items.h"
#include "features/knowledge_base/domain/usecases/reorder_knowledge_items.h"
#include "features/knowledge_base/domain/usecases/update_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/watch_knowledge_items.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"
#include "features/knowledge_base/presentation/cubit/knowledge_editor_cubit.h"
#include "features/knowledge_base/presentation/editor/editor_block_views.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"
#include "features/knowledge_base/presentation/pages/knowledge_editor_header.h"
#include "shared/animations/animation_clock.h"
#include "shared/animations/page_navigator.h"
#include "shared/widgets/notification_plate.h"
#include "shared/widgets/toast_content.h"
#include "support/fake_knowledge_repository.h"
#include "support/hang_guard.h"
#include "support/task_runner.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using test_support::processEventsUntil;
using test_support::processPendingEvents;

namespace {

// The base row the tests share. Its content is empty, yet the editor still gives it a first block
// to type in. Tests that need another id, title or content copy its fields and change them.
KnowledgeItem storedPage() {
    return KnowledgeItem({.id = "p",
                          .title = "Notes",
                          .content = "",
                          .createdAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0)),
                          .updatedAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0)),
                          .sortOrder = 0});
}

// Members are built in declaration order and destroyed in reverse. The repository must therefore
// stay above the use cases, those above the bloc, and the navigator below it, so that pages still
// open at the end of a test go before the bloc they refer to.
class KnowledgeEditorPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        repository.replaceAll({storedPage()});
        bloc.add(WatchKnowledgeItemsEvent{});
        // The watch event is answered through the event loop, so a page pushed before the list has
        // loaded would meet a bloc with no items.
        ASSERT_TRUE(
            processEventsUntil([&] { return std::holds_alternative<KnowledgeLoaded>(bloc.state()); }));
        navigator.resize(1000, 700);
        // Qt treats the window as shown, so layout, visibility and key handling work, but nothing
        // appears on the desktop.
        navigator.setAttribute(Qt::WA_DontShowOnScreen);
        // The root counts in the navigator's depth: 1 means the page under test is gone, 2 that it
        // is open, 3 that a sub-page lies above it.
        navigator.setRoot(new QWidget);
        navigator.show();
    }
    // Passing no item opens the page for a new entry. The last argument records what the page
    // hands on when it closes, so an empty closedWith means that callback never ran. With no
    // transition, the page is in place once the pending events have run.
    KnowledgeEditorPage *push(std::optional<KnowledgeItem> item) {
        auto *page =
            new KnowledgeEditorPage({bloc, clock}, std::move(item), {},
                                    [this](const KnowledgeItem &saved) { closedWith.push_back(saved); });
        navigator.push(page, {}, RouteTransition::none);
        processPendingEvents();
        return page;
    }
    // Pumps events first, so a write still queued by the page is counted. The result is a copy
    // that stays valid when the repository changes, or nothing when no item has the id.
    std::optional<KnowledgeItem> stored(const QString &id) {
        processPendingEvents();
        for (const auto &page : repository.items())
            if (page.id() == id) return page;
        return std::nullopt;
    }

    ManualClock clock;
    FakeKnowledgeRepository repository;
    AddKnowledgeItem addItem{repository};
    DeleteKnowledgeItem deleteItem{repository};
    GetKnowledgeItems getItems{repository};
    ReorderKnowledgeItems reorderItems{repository};
    UpdateKnowledgeItem updateItem{repository};
    WatchKnowledgeItems watchItems{repository};
    GetKnowledgeItem getItem{repository};
    KnowledgeBloc bloc{{addItem, deleteItem, getItems, reorderItems, updateItem, watchItems, getItem}};
    PageNavigator navigator;
    std::vector<KnowledgeItem> closedWith;
};

TEST_F(KnowledgeEditorPageTest, ThePopSavesTheTypingOfTheLastMomentAndHandsTheSavedPageOn) {
    auto *page = push(storedPage());
    auto *editor = page->editor();
    editor->setFocus();
    editor->state().activateBlock(editor->state().document()->blocks().first()->id(), 0);
    QTest::keyClicks(editor, "typed");
    clock.advance(300ms);
    // The pop waits for the typing to be stored, then goes through.
    navigator.pop();
    // The pop is not immediate, because it waits for the save. Reading the depth right after the
    // call could still give 2.
    ASSERT_TRUE(processEventsUntil([&] { return navigator.depth() == 1; }));
    // Stops the test here on an empty list, since front() below needs an element. It also catches
    // a page handed on twice.
    ASSERT_EQ(closedWith.size(), 1u);
    EXPECT_TRUE(closedWith.front().content()->contains(u"typed"_qs));
    EXPECT_TRUE(stored("p")->content()->contains(u"typed"_qs));
}

TEST_F(KnowledgeEditorPageTest, APageGoneWithoutAPopStillKeepsItsLastEdit) {
    QPointer<KnowledgeEditorPage> page = push(storedPage());
    page->cubit().setTitle("Closed with the tab");
    clock.advance(200ms);
    // Deleting the widget goes round the navigator, so the pending title has to be stored by the
    // page's own teardown. The closing callback must stay silent, as nobody popped the page.
    delete page;
    EXPECT_EQ(stored("p")->title(), u"Closed with the tab"_qs);
    EXPECT_TRUE(closedWith.empty());
}

TEST_F(KnowledgeEditorPageTest, DeletingPopsThePageWithoutHandingItOn) {
    QPointer<KnowledgeEditorPage> page = push(storedPage());
    page->cubit().tryDelete();
    processPendingEvents();
    EXPECT_EQ(navigator.depth(), 1);
    EXPECT_TRUE(closedWith.empty());
    EXPECT_FALSE(stored("p"));
}

TEST_F(KnowledgeEditorPageTest, HeaderAndTabTitleNameBlankAndEmptyTitles) {
    auto *page = push(std::nullopt);
    EXPECT_EQ(page->header()->shownTitle(), u"New entry"_qs);
    EXPECT_EQ(page->tabTitle(), u"Untitled"_qs);
    // The header and the tab treat blanks differently. The header shows the three spaces as typed
    // and keeps its own name for a truly empty title, while the tab trims first: three spaces
    // become empty and read "Untitled", and "  Plan " reads "Plan".
    page->cubit().setTitle("   ");
    EXPECT_EQ(page->header()->shownTitle(), u"   "_qs);
    EXPECT_EQ(page->tabTitle(), u"Untitled"_qs);
    page->cubit().setTitle("  Plan ");
    EXPECT_EQ(page->tabTitle(), u"Plan"_qs);
}

TEST_F(KnowledgeEditorPageTest, ANewPageTakesTypingInItsTitleAtOnceAStoredOneDoesNot) {
    auto *stored = push(storedPage());
    EXPECT_FALSE(stored->editor()->isTitleLive());
    navigator.pop();
    processPendingEvents();

    auto *page = push(std::nullopt);
    ASSERT_TRUE(page->editor()->isTitleLive());
    // The keys are sent straight to the editor, so this shows that the title is live, not that the
    // window's keyboard focus is there.
    QTest::keyClicks(page->editor(), "Plan");
    EXPECT_EQ(page->cubit().state().title, u"Plan"_qs);
}

TEST_F(KnowledgeEditorPageTest, ANewPagePushedWithItsTransitionTakesTypingOnceItHasArrived) {
    // The transition shows the page only for its snapshot, then draws it until it lands.
    AnimationClock::set(&clock);
    // The animation clock is global and now points at a fixture member. The guard resets it even
    // when an ASSERT leaves the test early, so later tests don't animate on a destroyed clock.
    const auto restore = qScopeGuard([] { AnimationClock::set(nullptr); });
    QApplication::setActiveWindow(&navigator);
    // The add button that opened the page keeps the keyboard unless the page takes it.
    QPushButton add(&navigator);
    add.show();
    add.setFocus();
    ASSERT_TRUE(add.hasFocus());
    auto *page = new KnowledgeEditorPage({bloc, clock}, std::nullopt, {}, [](const KnowledgeItem &) {});
    navigator.push(page, {}, RouteTransition::fadeScale);
    processPendingEvents();
    EXPECT_FALSE(page->editor()->hasFocus()) << "not while only its snapshot is drawn";
    // Carries the transition past its end. The events pumped next let the page be shown for good
    // and take the keyboard from the button.
    clock.advance(300ms);
    processPendingEvents();
    ASSERT_TRUE(page->editor()->isVisible());
    EXPECT_TRUE(page->editor()->hasFocus()) << "the keyboard goes to the title";
    ASSERT_TRUE(page->editor()->isTitleLive());
    QTest::keyClicks(page->editor(), "Plan");
    EXPECT_EQ(page->cubit().state().title, u"Plan"_qs);
}

TEST_F(KnowledgeEditorPageTest,
       ANewPageShownForAMomentTakesTypingInItsTitleWhenItStaysEvenWithTheEditorFocused) {
    // As a route transition may do: the page is shown, hidden before the next turn of the event
    // loop, and shown again with the keyboard already on the editor.
    QWidget host;
    host.resize(1000, 700);
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host, test_support::kHangGuardMs));
    auto *page = new KnowledgeEditorPage({bloc, clock}, std::nullopt, {}, [](const KnowledgeItem &) {});
    // The host now owns the page and deletes it when the test ends. No navigator is involved, so
    // show and hide can be called in the exact order wanted.
    page->setParent(&host);
    page->resize(host.size());
    page->show();
    // Hiding before any event is pumped means that work queued by the first show runs against a
    // hidden page. It must neither make the title live nor use up the page's one chance to do so.
    page->hide();
    processPendingEvents();
    EXPECT_FALSE(page->editor()->isTitleLive());
    page->show();
    // Focus arrives before the queued work runs, so a page that skipped its title because the
    // editor already had focus would fail here.
    page->editor()->setFocus();
    ASSERT_TRUE(page->editor()->hasFocus());
    processPendingEvents();
    ASSERT_TRUE(page->editor()->isTitleLive());
    QTest::keyClicks(page->editor(), "Plan");
    EXPECT_EQ(page->cubit().state().title, u"Plan"_qs);

    // Once given, it is not taken again: a line the user made live keeps the keyboard.
    page->editor()->state().activateBlock(page->editor()->state().document()->blocks().first()->id(), 0);
    page->hide();
    page->show();
    processPendingEvents();
    EXPECT_FALSE(page->editor()->isTitleLive());
}

TEST_F(KnowledgeEditorPageTest, FullWidthLiftsTheContentLimitAndTheModeButtonSwitchesToTheCanvas) {
    auto *page = push(storedPage());
    // The navigator is 1000 wide and the text at most 800, which leaves room for the width to grow
    // once the limit is lifted.
    const double limited = page->editor()->documentLayout().metrics().width;
    EXPECT_LE(limited, 800.0);
    page->cubit().setFullWidth(true);
    EXPECT_GT(page->editor()->documentLayout().metrics().width, limited);
    page->cubit().toggleEditorMode();
    EXPECT_TRUE(page->isCanvasShown());
    page->cubit().toggleEditorMode();
    EXPECT_FALSE(page->isCanvasShown());
    // Still the root and the page: the canvas is swapped in inside the page and is not pushed as a
    // route.
    EXPECT_EQ(navigator.depth(), 2);
}

TEST_F(KnowledgeEditorPageTest, TheSubPageCommandStoresItsChildPageAtOnceAndUndoKeepsIt) {
    auto *page = push(storedPage());
    auto &editor = page->editor()->state();
    clock.advance(5s);
    // The page's only line is empty and gives way to the new block, which is why the sub-page line
    // is found first in the document.
    editor.insertBlockAtEnd(InsertBlockType::subPage);
    const auto *line = editor.document()->blocks().first()->as<PageRefBlock>();
    ASSERT_NE(line, nullptr);
    const auto child = stored(line->pageId());
    ASSERT_TRUE(child) << "stored before the parent saves";
    EXPECT_EQ(child->title(), u"Untitled"_qs);
    EXPECT_EQ(child->parentId(), u"p"_qs);
    EXPECT_EQ(child->createdAt(), clock.now());
    EXPECT_EQ(child->content(), QString());
    EXPECT_EQ(line->cachedTitle(), u"Untitled"_qs);

    editor.undo();
    EXPECT_EQ(editor.document()->blocks().first()->as<PageRefBlock>(), nullptr);
    // The id comes from the copied child, because line points into a document that the undo has
    // replaced. Undo takes back the line, not the stored page.
    EXPECT_TRUE(stored(child->id()));
}

TEST_F(KnowledgeEditorPageTest, ASubPageLineOpensOnlyAPageItFindsAndTakesItsNewTitleBack) {
    auto child = KnowledgeItem([] {
        auto fields = storedPage().fields();
        fields.id = u"child"_qs;
        fields.title = u"Child"_qs;
        return fields;
    }());
    // The arguments are the line's own block id, the id of the page it points to, and the cached
    // title. The cached "Old name" differs from the stored "Child" on purpose, so the labels
    // reveal which one is shown.
    const auto found = PageRefBlock::create(u"found"_qs, u"child"_qs, u"Old name"_qs);
    const auto missing = PageRefBlock::create(u"missing"_qs, u"gone"_qs, u"Gone"_qs);
    auto parent = KnowledgeItem([&] {
        auto fields = storedPage().fields();
        fields.content = BlockSerializer::serialize(*EditorDocument::create({found, missing}));
        return fields;
    }());
    repository.replaceAll({parent, child});
    processPendingEvents();
    auto *page = push(parent);

    // The line shows the page's title from the list; a missing page keeps the cached one.
    const auto labels = [&] {
        QStringList shown;
        auto &layout = page->editor()->documentLayout();
        for (int i = 0; i < layout.rowCount(); ++i)
            for (const auto &box : layout.row(i).views)
                if (const auto *line = box.block->as<PageRefBlock>())
                    shown << page->editor()->blockViews().subPageTitle(*line);
        return shown;
    };
    EXPECT_EQ(labels(), (QStringList{u"Child"_qs, u"Gone"_qs}));
    repository.replaceAll({parent, KnowledgeItem([&] {
                               auto fields = child.fields();
                               fields.title = u"Renamed elsewhere"_qs;
                               return fields;
                           }())});
    processPendingEvents();
    EXPECT_EQ(labels().first(), u"Renamed elsewhere"_qs);

    // The signal carries the block id, not the page id. Its target "gone" is not in the
    // repository, so the depth stays at 2.
    emit page->editor()->subPageActivated(u"missing"_qs);
    processPendingEvents();
    EXPECT_EQ(navigator.depth(), 2);

    emit page->editor()->subPageActivated(u"found"_qs);
    processPendingEvents();
    ASSERT_EQ(navigator.depth(), 3);
    navigator.pop();
    processPendingEvents();
    // Looks the line up again by block id, since taking over the new title replaces blocks in the
    // document. Only the cached title changes; the page id must stay.
    const auto path = BlockTree::pathOf(*page->editor()->state().document(), u"found"_qs);
    ASSERT_TRUE(path);
    const auto *line = BlockTree::blockAt(*page->editor()->state().document(), *path)->as<PageRefBlock>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->cachedTitle(), u"Renamed elsewhere"_qs);
    EXPECT_EQ(line->pageId(), u"child"_qs);
}

// Without a program to open web addresses the desktop only logs the failure; the page says so on
// a plate, in the interface's language.
TEST_F(KnowledgeEditorPageTest, ALinkNothingCanOpenIsReportedOnAPlate) {
    const QString text = u"see the site"_qs;
    auto linked = KnowledgeItem([&] {
        auto fields = storedPage().fields();
        // The link covers offsets 4 up to but not including 12: "see " takes 0 to 3 and "the site"
        // the eight characters after it.
        fields.content = BlockSerializer::serialize(*EditorDocument::create({TextBlock::create(
            text,
            {.id = u"a"_qs, .marks = {TextMark{4, 12, TextMarkType::link, u"https://example.com"_qs}}})}));
        return fields;
    }());
    repository.replaceAll({linked});
    processPendingEvents();
    const std::pair<QLocale::Language, QString> cases[] = {
        {QLocale::English, u"Couldn't open the link"_qs},
        {QLocale::Russian, u"Не удалось открыть ссылку"_qs}};
    for (const auto &[language, message] : cases) {
        SCOPED_TRACE(message.toStdString());
        // Set before the page is pushed, so the page lives under the case's language from the
        // start.
        navigator.setLocale(QLocale(language));
        auto *page = push(linked);
        QList<QUrl> asked;
        page->editor()->setUrlOpener([&asked](const QUrl &url) {
            asked << url;
            // Reports that nothing opened the address, which leads to the plate without touching
            // the desktop.
            return false;
        });
        // A click on the link shown read-only opens it.
        KnowledgeBlockEditorView *editor = page->editor();
        // A caret rectangle exists only while the line is live, so the line is activated just to
        // measure. Offset 6 lies between "h" and "e" of "the", and two pixels to the right lands
        // on the link's text. The line is then deactivated so that the click meets it read-only.
        editor->state().activateBlock(u"a"_qs, 6);
        ASSERT_TRUE(editor->caretRect());
        const QPoint onLink = editor->caretRect()->center().toPoint() + QPoint(2, 0);
        editor->state().deactivate();
        // A plate from the previous language may still be a child of the navigator, so only plates
        // that appear after the click are counted.
        const auto earlier = navigator.findChildren<NotificationPlate *>();
        QTest::mouseClick(editor, Qt::LeftButton, {}, onLink);
        processPendingEvents();
        ASSERT_EQ(asked, QList<QUrl>{QUrl(u"https://example.com"_qs)});
        QStringList shown;
        for (NotificationPlate *plate : navigator.findChildren<NotificationPlate *>())
            if (const auto *toast = qobject_cast<const ToastContent *>(plate->content());
                toast && !earlier.contains(plate))
                shown << toast->messageLines(1000).join(u' ');
        EXPECT_EQ(shown, QStringList{message});
        navigator.pop();
        processPendingEvents();
    }
}

} // namespace
