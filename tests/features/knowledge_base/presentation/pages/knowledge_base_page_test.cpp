/*
 * Drives a knowledge base page in a rig through mouse, key and wheel events or direct calls, then
 * checks what the page shows and what the repository holds. Each test builds its own rig from
 * seeded pages, and the table tests build one per case, so nothing carries over between them. The
 * width given to the rig picks the shell: 900 gives the desktop one and 400 the compact one. After
 * an action the test moves the rig's clock or settles the rig, and looks the card, grid or view up
 * again, since a change may have replaced it.
 */
#include "features/knowledge_base/presentation/knowledge_page_rig.h"
#include "features/knowledge_base/presentation/widgets/knowledge_card.h"
#include "features/knowledge_base/presentation/widgets/shell/mobile_shell.h"
#include "shared/widgets/add_content_card.h"
#include "shared/widgets/controls/tag_chip.h"
#include "shared/widgets/empty_state.h"
#include "support/platform_wheel.h"

#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace test_support;

namespace {

// The order matters, as tests address B as stored()[1]. C alone starts as a favourite, so a flip
// can be checked in both directions.
QList<KnowledgeItem> fourPages() {
    return {knowledgePage("A"), knowledgePage("B"), knowledgePage("C", {.id = {}, .isFavorite = true}),
            knowledgePage("D")};
}

// Null means either that the shell shows no grid or that the grid has no card for this id, which
// includes a page scrolled off screen. Callers that dereference the result need the page's card to
// be live.
ReorderableGridCard *cardOf(KnowledgeBasePage &page, const QString &id) {
    return page.shell()->grid() ? page.shell()->grid()->cardFor(id) : nullptr;
}

// What a user does with the mouse on a card: click it, or hold it 500 ms and release it over
// another card (or where it is).
void click(KnowledgePageRig &rig, QWidget *target) {
    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    rig.clock.advance(200ms);
    processPendingEvents();
}

// The press goes to the card drawn inside, while the move and the release go to the grid card
// around it, which is the one that reports the drag. A null over means a release in place. A
// failed ASSERT here leaves this helper only, and the calling test runs on.
void holdAndDrop(KnowledgePageRig &rig, ReorderableGridCard *card, ReorderableGridCard *over) {
    auto *inner = static_cast<KnowledgeCard *>(card->child())->card();
    QTest::mousePress(inner, Qt::LeftButton, {}, inner->rect().center());
    rig.clock.advance(500ms);
    ASSERT_TRUE(card->isDragging());
    // The drop point is taken in global coordinates because the two cards have different local
    // ones. It is mapped back into the dragged card's coordinates for both the move and the
    // release.
    const QPoint global = (over ? over : card)->mapToGlobal((over ? over : card)->rect().center());
    // A move has no button that caused it, so the left button stands only in the set of held
    // buttons. sendEvent delivers at once, which lets the drop target be checked before the
    // release.
    QMouseEvent move(QEvent::MouseMove, QPointF(card->mapFromGlobal(global)), QPointF(global), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(card, &move);
    if (over) {
        EXPECT_TRUE(over->isDropTarget());
    }
    QTest::mouseRelease(card, Qt::LeftButton, {}, card->mapFromGlobal(global));
    rig.settle();
}

} // namespace

// A missing setting and "list" open the list, while "graph" and a name the page does not know open
// the graph. The second half changes the setting under an open page and expects no switch.
TEST(KnowledgeBasePageTest, OpensOnTheViewTheSettingsNameAndKeepsItWhenTheSettingChanges) {
    struct Case {
        const char *name;
        std::optional<QString> defaultView;
        bool list;
    };
    const Case cases[] = {
        {"settings not loaded", std::nullopt, true},
        {"list", QStringLiteral("list"), true},
        {"graph", QStringLiteral("graph"), false},
        {"unknown name", QStringLiteral("board"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KnowledgePageRig rig(fourPages(), c.defaultView);
        KnowledgeBasePage &page = rig.page(900);
        EXPECT_EQ(page.isListView(), c.list);
        // The grid and the graph view exclude each other: the shell returns null for the one that
        // is not shown.
        EXPECT_EQ(page.shell()->grid() != nullptr, c.list);
        EXPECT_EQ(page.shell()->graphView() != nullptr, !c.list);
        if (!c.defaultView) continue;
        // The setting is changed to the opposite of the view on screen, so a page that followed it
        // would be caught in either direction. The case without loaded settings has ended above.
        rig.settings.add(UpdateSettingsEvent{{.knowledgeDefaultView = c.list ? "graph" : "list"}});
        rig.settle();
        EXPECT_EQ(page.isListView(), c.list) << "an open page keeps its view";
    }
}

// Covers which pages reach the grid, which cell they take and which tag they show. A page with a
// parent stays out, while one whose parent id is empty counts as top level.
TEST(KnowledgeBasePageTest, TheDesktopGridShowsTopLevelPagesAfterTheAddCardWithTheirFirstTag) {
    KnowledgePageRig rig(
        QList<KnowledgeItem>{
            knowledgePage("tagged", {.id = {}, .tagIds = {"work", "home"}}),
            knowledgePage("unknownFirst", {.id = {}, .tagIds = {"gone", "work"}}),
            knowledgePage("child", {.id = {}, .parentId = QString("tagged")}),
            knowledgePage("emptyParent", {.id = {}, .parentId = QString()}),
        },
        std::nullopt, QList<Tag>{knowledgeTag("work", "Work"), knowledgeTag("home", "Home")});
    KnowledgeBasePage &page = rig.page(900);
    KnowledgeCardGrid *grid = page.shell()->grid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(pageIds(grid->items()), (QStringList{"tagged", "unknownFirst", "emptyParent"}));
    // The add card takes cell 0, so the page at index n of the grid's items sits in cell n + 1:
    // "tagged", at index 0, is in cell 1.
    EXPECT_EQ(grid->addCard()->geometry(), grid->cellRect(0));
    EXPECT_EQ(cardOf(page, "tagged")->geometry(), grid->cellRect(1));
    EXPECT_EQ(cardOf(page, "child"), nullptr);

    // Gives an empty string when the card has no chip, so a page without tags and one whose tag is
    // unknown read the same. The card itself must be live, as it is not checked for null.
    auto chipOf = [&](const QString &id) {
        auto *chip = cardOf(page, id)->findChild<TagChip *>();
        return chip ? chip->tag().name() : QString();
    };
    EXPECT_EQ(chipOf("tagged"), "Work");
    // The page's tags are "gone" and "work", and only "work" exists. An empty result shows that
    // the card does not fall through to the second id.
    EXPECT_EQ(chipOf("unknownFirst"), "") << "the first id decides, even when unknown";
    EXPECT_EQ(chipOf("emptyParent"), "");
}

TEST(KnowledgeBasePageTest, OpeningACardAndTheAddCardPushTheEditorRoute) {
    for (int width : {900, 400}) {
        SCOPED_TRACE(width);
        KnowledgePageRig rig(fourPages());
        KnowledgeBasePage &page = rig.page(width);
        click(rig, static_cast<KnowledgeCard *>(cardOf(page, "B")->child())->card());
        // Depth 2 is the knowledge base page with the editor above it.
        ASSERT_EQ(rig.navigator->depth(), 2);
        EXPECT_EQ(rig.navigator->routes().last(), (RouteSettings{"knowledgeEditor", QStringLiteral("B")}));
        EXPECT_EQ(rig.navigator->currentPage()->objectName(), "KnowledgeEditorPage");
        // The editor has to be off the stack before the add card is clicked, or the second push
        // would give depth 3 and the check below would fail.
        rig.navigator->pop();
        rig.clock.advance(1s);
        processPendingEvents();

        click(rig, page.shell()->grid()->addCard());
        ASSERT_EQ(rig.navigator->depth(), 2);
        EXPECT_EQ(rig.navigator->routes().last(), (RouteSettings{"knowledgeEditor", QVariant()}))
            << "a new page has no id yet";
    }
}

// Runs a hold and a release on both shells. A drop on another card changes the order and leaves
// the star alone; a release in place flips the star on desktop and changes nothing on the compact
// shell.
TEST(KnowledgeBasePageTest, HoldingACardReordersOnADropAndFlipsTheFavouriteOnlyWhenReleasedOnDesktop) {
    struct Case {
        const char *name;
        int width;
        const char *dragged;
        const char *over;
        QStringList order;
        bool draggedFavourite;
    };
    // The dragged page takes the index of the card it is dropped on. A onto C: without A the list
    // is B C D, and A goes in at C's old index 2, giving B C A D. D onto B goes in at index 1,
    // giving A D B C. So a page moved down lands after its target and one moved up lands before
    // it.
    const Case cases[] = {
        {"desktop: A onto C", 900, "A", "C", {"B", "C", "A", "D"}, false},
        {"desktop: D onto B", 900, "D", "B", {"A", "D", "B", "C"}, false},
        {"desktop: released in place", 900, "A", nullptr, {"A", "B", "C", "D"}, true},
        {"desktop: favourite released in place", 900, "C", nullptr, {"A", "B", "C", "D"}, false},
        {"compact: A onto C", 400, "A", "C", {"B", "C", "A", "D"}, false},
        {"compact: released in place", 400, "A", nullptr, {"A", "B", "C", "D"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KnowledgePageRig rig(fourPages());
        KnowledgeBasePage &page = rig.page(c.width);
        holdAndDrop(rig, cardOf(page, c.dragged), c.over ? cardOf(page, c.over) : nullptr);
        QList<KnowledgeItem> byOrder = rig.stored();
        // The order under test is the one the sort order fields describe, not the one the
        // repository happens to list. A page without a sort order counts as 0, and the stable sort
        // leaves equal values as they were stored.
        std::stable_sort(byOrder.begin(), byOrder.end(), [](const KnowledgeItem &a, const KnowledgeItem &b) {
            return a.sortOrder().value_or(0) < b.sortOrder().value_or(0);
        });
        EXPECT_EQ(pageIds(byOrder), c.order);
        for (const KnowledgeItem &item : rig.stored()) {
            if (item.id() == c.dragged) {
                EXPECT_EQ(item.isFavorite(), c.draggedFavourite);
            }
        }
        // The condition groups as (over or narrow) ? 0 : 1. One changeItem call is expected for a
        // desktop release in place, and none for a drop or for the 400 wide shell, so a reorder
        // must not write through changeItem.
        EXPECT_EQ(rig.knowledgeRepository.callCount("changeItem"), c.over || c.width < 600 ? 0 : 1);
    }
}

// B starts without a star, so a true flag at the end comes from the key press.
TEST(KnowledgeBasePageTest, FOnAFocusedDesktopCardFlipsItsFavouriteAsALongPressDoes) {
    KnowledgePageRig rig(fourPages());
    KnowledgeBasePage &page = rig.page(900);
    QWidget *card = static_cast<KnowledgeCard *>(cardOf(page, "B")->child())->card();
    card->setFocus();
    QTest::keyClick(card, Qt::Key_F);
    rig.settle();
    EXPECT_TRUE(rig.stored()[1].isFavorite());
}

// A card flips the flag of the page as stored when the write runs: a card drawn before the editor
// stored a sentence does not take the sentence back.
TEST(KnowledgeBasePageTest, AStarFlippedOnACardKeepsWhatWasStoredSinceTheCardWasDrawn) {
    KnowledgePageRig rig(fourPages());
    KnowledgeBasePage &page = rig.page(900);
    // This copy is taken before the store changes and keeps the old content, as a card drawn
    // earlier would.
    const KnowledgeItem drawn = rig.stored()[1];
    ASSERT_FALSE(drawn.isFavorite());
    QList<KnowledgeItem> saved = rig.stored();
    KnowledgeItem::Fields typed = drawn.fields();
    typed.content = "{\"typed\":true}";
    saved[1] = KnowledgeItem(typed);
    rig.knowledgeRepository.replaceAll(saved);
    // The page gets the outdated copy with no settle since the store changed. Writing that copy
    // back whole would set the star but lose the typed content, so both are checked below.
    page.toggleFavorite(drawn);
    rig.settle();
    EXPECT_TRUE(rig.stored()[1].isFavorite());
    EXPECT_EQ(rig.stored()[1].content(), "{\"typed\":true}");
}

TEST(KnowledgeBasePageTest, ADropWhileThePagesAreNotLoadedDoesNothing) {
    KnowledgePageRig rig(fourPages());
    KnowledgeBasePage &page = rig.page(900);
    // Watching again puts the bloc back into the loading state at once. The drop has to come
    // before the rig settles, while that state still holds.
    rig.knowledge.add(WatchKnowledgeItemsEvent{});
    ASSERT_TRUE(std::holds_alternative<KnowledgeLoading>(rig.knowledge.state()));
    page.reorderItems("A", "C");
    rig.settle();
    // Counts calls instead of comparing the order, so a write that left the order as it was would
    // fail too.
    EXPECT_EQ(rig.knowledgeRepository.callCount("reorderItems"), 0);
}

// The expected plate counts run 1 after the first failure, still 1 after the same failure again,
// and 2 when it returns after a successful change.
TEST(KnowledgeBasePageTest, EachFailureShowsOnceInAWindowHoweverManyPagesHearIt) {
    KnowledgePageRig rig(fourPages());
    KnowledgeBasePage &page = rig.page(900);
    // A second page now hears the same failures, so a plate shown by each page would make the
    // first count 2.
    rig.secondPage();
    const KnowledgeItem a = rig.stored().first();

    rig.knowledgeRepository.failNext(DatabaseFailure("knowledge.db.updateFailed"), "changeItem");
    page.toggleFavorite(a);
    rig.settle();
    EXPECT_EQ(rig.plates(), 1);

    rig.knowledgeRepository.failNext(DatabaseFailure("knowledge.db.updateFailed"), "changeItem");
    page.toggleFavorite(a);
    rig.settle();
    EXPECT_EQ(rig.plates(), 1) << "the same failure again while nothing changed";

    // No failure is set up for this call, so it succeeds and updates the list. That update is what
    // lets the same failure show again.
    page.toggleFavorite(a);
    rig.settle();
    rig.knowledgeRepository.failNext(DatabaseFailure("knowledge.db.updateFailed"), "changeItem");
    page.toggleFavorite(a);
    rig.settle();
    EXPECT_EQ(rig.plates(), 2) << "after a successful list update it is news again";
}

TEST(KnowledgeBasePageTest, EverySwitchReplacesTheViewAndReplaysTheScaleIn) {
    KnowledgePageRig rig(fourPages());
    KnowledgeBasePage &page = rig.page(900);
    EXPECT_EQ(page.shell()->viewKey(), "kb_desktop_view_list");
    page.toggleView();
    EXPECT_EQ(page.shell()->viewKey(), "kb_desktop_view_graph");
    // The QPointer turns null when the graph is destroyed, which is how the end of the test sees
    // that the old view went.
    QPointer<KnowledgeGraphView> first = page.shell()->graphView();
    ASSERT_TRUE(first);
    // Running the first graph's frames by hand cools its layout. The high temperature checked at
    // the end can then not come from this graph being kept.
    for (int i = 0; i < 100; ++i)
        first->tickFrame();
    // The clock has not moved since the switch, so the scale-in is still at its start; 460 ms
    // later it has ended at exactly 1.0.
    EXPECT_TRUE(page.shell()->isScalingIn());
    EXPECT_LT(page.shell()->currentScale(), 0.97);
    rig.clock.advance(460ms);
    processPendingEvents();
    EXPECT_FALSE(page.shell()->isScalingIn());
    EXPECT_DOUBLE_EQ(page.shell()->currentScale(), 1.0);

    page.toggleView();
    EXPECT_TRUE(page.shell()->grid());
    EXPECT_TRUE(page.shell()->isScalingIn());
    rig.clock.advance(460ms);
    page.toggleView();
    // An object given to deleteLater goes when its DeferredDelete event is handled, and ordinary
    // event processing may leave that event queued. Sending it explicitly makes the null check
    // below reliable.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first) << "the old graph is gone";
    EXPECT_TRUE(page.shell()->graphView());
    EXPECT_GT(page.shell()->graphView()->cooling().temperature(), 100) << "a fresh, hot layout";
}

// The first view scales in as every switch's does, in both shells and when a new width makes the
// other shell; and what changes in the view meanwhile shows in the scale-in at once.
TEST(KnowledgeBasePageTest, TheFirstViewScalesInAndTheScaleInDrawsTheViewAsItIsNow) {
    for (const int width : {900, 400}) {
        SCOPED_TRACE(width);
        KnowledgePageRig rig(fourPages());
        KnowledgeBasePage &page = rig.page(width);
        EXPECT_TRUE(page.shell()->isScalingIn());
        EXPECT_LT(page.shell()->currentScale(), 0.97);
        // 120 ms is inside the scale-in, which is over after 460 ms, so the rename below happens
        // while it still runs.
        rig.clock.advance(120ms);
        processPendingEvents();
        ASSERT_TRUE(page.shell()->isScalingIn());

        // A renamed page reaches the picture of the running scale-in without the clock moving.
        const QImage before = rig.scope->grab().toImage();
        QList<KnowledgeItem> renamed = rig.stored();
        renamed[0] = renamed[0].copyWith({.title = QString("A title long enough to be seen")});
        rig.knowledgeRepository.replaceAll(renamed);
        rig.settle();
        ASSERT_TRUE(page.shell()->isScalingIn());
        EXPECT_TRUE(rig.scope->grab().toImage() != before)
            << "the scale-in shows a picture of the view before";

        rig.clock.advance(460ms);
        processPendingEvents();
        EXPECT_FALSE(page.shell()->isScalingIn());
        EXPECT_DOUBLE_EQ(page.shell()->currentScale(), 1.0);

        // The new width falls on the other side of 600, which replaces the shell. For this reason
        // page.shell() is asked for again and no pointer to it is kept.
        rig.scope->resize(width >= 600 ? 400 : 900, 700);
        processPendingEvents();
        EXPECT_TRUE(page.shell()->isScalingIn()) << "the other shell's first view";
    }
}

// The one stored page names a parent that is not in the list, so it is not top level. The empty
// state must therefore follow from the pages the grid would show, not from an empty store.
TEST(KnowledgeBasePageTest, ACompactPageWithoutTopLevelPagesShowsTheEmptyStateWhoseButtonCreates) {
    KnowledgePageRig rig(
        QList<KnowledgeItem>{knowledgePage("child", {.id = {}, .parentId = QString("gone")})});
    KnowledgeBasePage &page = rig.page(400);
    // This pointer is used again at the end, so the shell has to survive both the change of
    // language and the arrival of the first page.
    auto *shell = qobject_cast<knowledge::MobileShell *>(page.shell());
    ASSERT_NE(shell, nullptr);
    EXPECT_TRUE(shell->showsEmptyState());
    auto *empty = page.findChild<EmptyState *>();
    ASSERT_NE(empty, nullptr);
    // It holds its texts, so a new language makes it again.
    QPointer<EmptyState> english = empty;
    rig.scope->setLocale(QLocale(QLocale::Russian));
    processPendingEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(english);
    empty = page.findChild<EmptyState *>();
    ASSERT_NE(empty, nullptr);
    // The button is an area within the empty state widget, so the click goes to that widget at the
    // centre of the area.
    QTest::mouseClick(empty, Qt::LeftButton, {}, empty->actionRect().center().toPoint());
    processPendingEvents();
    EXPECT_EQ(rig.navigator->routes().last(), (RouteSettings{"knowledgeEditor", QVariant()}));

    rig.knowledgeRepository.replaceAll(QList<KnowledgeItem>{knowledgePage("root")});
    rig.settle();
    EXPECT_FALSE(shell->showsEmptyState());
    EXPECT_NE(cardOf(page, "root"), nullptr);
}

// With 400 pages, fewer than 40 may be live as widgets at either end of the scroll range. A page's
// card therefore comes and goes with scrolling.
TEST(KnowledgeBasePageTest, OnlyCardsOnScreenAreWidgetsEachWithItsPreview) {
    QList<KnowledgeItem> pages;
    for (int i = 0; i < 400; ++i)
        pages << knowledgePage(QString("p%1").arg(i),
                               {.id = {}, .content = QString("Plain note number %1").arg(i)});
    KnowledgePageRig rig(pages);
    KnowledgeBasePage &page = rig.page(900, 700);
    KnowledgeCardGrid *grid = page.shell()->grid();
    rig.paint();
    const int live = grid->liveCardCount();
    EXPECT_GT(live, 0);
    EXPECT_LT(live, 40);
    auto *first = static_cast<KnowledgeCard *>(cardOf(page, "p0")->child());
    EXPECT_EQ(first->preview(), "Plain note number 0");

    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    rig.paint();
    EXPECT_EQ(static_cast<KnowledgeCard *>(cardOf(page, "p399")->child())->preview(),
              "Plain note number 399");
    EXPECT_EQ(cardOf(page, "p0"), nullptr);
    ASSERT_NE(cardOf(page, "p399"), nullptr);
    // The add card holds cell 0, so p399, the page at index 399, belongs in cell 400.
    EXPECT_EQ(cardOf(page, "p399")->geometry(), grid->cellRect(400));
    EXPECT_LT(grid->liveCardCount(), 40);
}

// The event is sent to the rig's outer widget at a point over a card, so it has to find its way
// from the card to the grid that scrolls.
TEST(KnowledgeBasePageTest, AWheelOrTrackpadOverACardScrollsTheGrid) {
    struct Case {
        const char *name;
        int width;
        QPoint angle;
        QPoint pixels;
    };
    // Qt counts wheel angles in eighths of a degree, so -120 is one 15 degree notch, and a
    // negative y scrolls down. A trackpad also reports a distance in pixels; an empty point there
    // stands for a plain wheel.
    const Case cases[] = {
        {"desktop, a wheel notch", 900, {0, -120}, {}},
        {"desktop, a trackpad stroke", 900, {0, -120}, {0, -60}},
        {"compact, a wheel notch", 400, {0, -120}, {}},
    };
    QList<KnowledgeItem> pages;
    for (int i = 0; i < 200; ++i)
        pages << knowledgePage(QString("p%1").arg(i), {.id = {}, .content = QString("Note %1").arg(i)});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KnowledgePageRig rig(pages);
        KnowledgeBasePage &page = rig.page(c.width, 700);
        KnowledgeCardGrid *grid = page.shell()->grid();
        rig.paint();
        ReorderableGridCard *card = cardOf(page, "p1");
        ASSERT_TRUE(card && card->isVisible());
        const QPoint over = card->mapTo(rig.scope.get(), card->rect().center());
        // childAt gives the deepest widget at the point. If that were not inside the card, the
        // grid could scroll without the card having any part in it.
        ASSERT_TRUE(card->isAncestorOf(rig.scope->childAt(over))) << "the pointer rests on the card";
        EXPECT_TRUE(platformWheel(rig.scope.get(), over, c.angle, c.pixels));
        rig.clock.advance(400ms);
        rig.settle();
        EXPECT_GT(grid->verticalScrollBar()->value(), 0);
    }
}

TEST(KnowledgeBasePageTest, AnotherPagesChangeKeepsTheUnchangedCardsAndRebuildsTheChangedOne) {
    KnowledgePageRig rig(fourPages());
    KnowledgeBasePage &page = rig.page(900);
    // Guarded pointers tell a kept card from a replaced one: A must be the same object afterwards,
    // while B's old card must be destroyed and a new one stand under the same id.
    QPointer<ReorderableGridCard> a = cardOf(page, "A");
    QPointer<ReorderableGridCard> b = cardOf(page, "B");
    QList<KnowledgeItem> changed = rig.stored();
    changed[1] = changed[1].copyWith({.title = QString("Renamed")});
    rig.knowledgeRepository.replaceAll(changed);
    rig.settle();
    EXPECT_EQ(cardOf(page, "A"), a.data());
    EXPECT_FALSE(b);
    EXPECT_EQ(static_cast<KnowledgeCard *>(cardOf(page, "B")->child())->item().title(), "Renamed");
}
