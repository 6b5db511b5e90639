/*
 * Drives the favourites panel through a whole knowledge page: opened from the page, it appears as
 * a dialog on a wide page and as a bottom sheet on a narrow one, with the same content inside.
 * Swipes, keys and clicks go to the entries as real Qt events, and their effect is read back from
 * the stored pages, the navigator and the entries themselves. Time is the rig's clock, moved by
 * hand, so an animation gets no further until a test advances it and lets pending events run. Each
 * case builds its own rig, because a swipe changes what is stored.
 */
#include "features/knowledge_base/presentation/knowledge_page_rig.h"
#include "features/knowledge_base/presentation/widgets/favorites/favorite_swipe_entry.h"
#include "features/knowledge_base/presentation/widgets/favorites/favorites_bottom_sheet.h"
#include "features/knowledge_base/presentation/widgets/favorites/favorites_dialog.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/widgets/bottom_sheet_handle.h"
#include "shared/widgets/overlays/modal_bottom_sheet.h"
#include "shared/widgets/overlays/overlay_host.h"

#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace test_support;

namespace {

// Tests rely on this order: plain comes first, so fav1 is at 1 among the stored pages but at 0
// among the panel's entries, and childFav is at entry 1.
QList<KnowledgeItem> pagesWithFavourites() {
    return {
        knowledgePage("plain"),
        knowledgePage("fav1", {.id = {}, .isFavorite = true}),
        knowledgePage("childFav", {.id = {}, .parentId = QString("fav1"), .isFavorite = true}),
        knowledgePage("hiddenFav", {.id = {}, .isFavorite = true, .hideFromGraph = true}),
    };
}

// The clock is moved past the opening before the content is looked up. The result is null if no
// panel came up, so callers assert on it first.
FavoritesContent *openPanel(KnowledgePageRig &rig, KnowledgeBasePage &page) {
    page.showFavorites();
    rig.clock.advance(400ms);
    processPendingEvents();
    return rig.scope->findChild<FavoritesContent *>();
}

// Presses at 70% of the width, which leaves room for a long drag to the left, then moves in four
// equal steps. On an entry 200 wide with dx -100, the press is at 140 and the moves are at 115,
// 90, 65 and 40, where the button is released.
void drag(QWidget *entry, double dx) {
    const QPointF from(entry->width() * 0.7, entry->height() / 2.0);
    QTest::mousePress(entry, Qt::LeftButton, {}, from.toPoint());
    for (int step = 1; step <= 4; ++step) {
        const QPointF at = from + QPointF(dx * step / 4, 0);
        // The event names the left button as held, which tells a drag from a plain hover. It is
        // sent straight to the entry, so a drag to the right still reaches it after the point has
        // left its bounds.
        QMouseEvent move(QEvent::MouseMove, at, entry->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(entry, &move);
    }
    QTest::mouseRelease(entry, Qt::LeftButton, {}, (from + QPointF(dx, 0)).toPoint());
}

// An unknown id gives false as well, so a false answer alone doesn't prove that the page is still
// stored.
bool storedFavourite(const KnowledgePageRig &rig, const QString &id) {
    for (const KnowledgeItem &item : rig.stored())
        if (item.id() == id) return item.isFavorite();
    return false;
}

} // namespace

TEST(FavoritesPanelTest, ListsTheLoadedFavouritesInStoredOrderInADialogOrASheet) {
    for (int width : {900, 400}) {
        SCOPED_TRACE(width);
        KnowledgePageRig rig(pagesWithFavourites());
        KnowledgeBasePage &page = rig.page(width);
        FavoritesContent *content = openPanel(rig, page);
        ASSERT_NE(content, nullptr);
        QStringList ids;
        for (FavoriteSwipeEntry *entry : content->entries())
            ids << entry->item().id();
        // A child page and one hidden from the graph are listed like any other favourite.
        EXPECT_EQ(ids, (QStringList{"fav1", "childFav", "hiddenFav"}));
        EXPECT_EQ(content->count(), 3);
        // The two widths lie on either side of the switch from sheet to dialog. The height limits
        // come to 560 for the dialog and 455 for the sheet, each with one pixel to spare for
        // rounding.
        if (width >= 600) {
            auto *dialog = rig.scope->findChild<FavoritesDialog *>();
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->width(), 380);
            EXPECT_LE(dialog->height(), 700 * 0.8 + 1);
            EXPECT_EQ(rig.scope->findChild<FavoritesBottomSheet *>(), nullptr);
        } else {
            auto *sheet = rig.scope->findChild<FavoritesBottomSheet *>();
            ASSERT_NE(sheet, nullptr);
            EXPECT_LE(sheet->height(), 700 * 0.65 + 1);
        }
    }
}

// The handle stands 8 px below the sheet's top edge, as on every sheet of the app.
TEST(FavoritesPanelTest, TheSheetsHandleStandsEightPixelsBelowItsTopEdge) {
    for (const double scale : {1.0, 1.25}) {
        SCOPED_TRACE(scale);
        KnowledgePageRig rig(pagesWithFavourites());
        KnowledgeBasePage &page = rig.page(400);
        // The scale is set before the panel opens, so the sheet is laid out with it from the
        // start.
        OverlayHost::of(&page)->setScale(scale);
        ASSERT_NE(openPanel(rig, page), nullptr);
        auto *sheet = rig.scope->findChild<ModalBottomSheet *>();
        ASSERT_NE(sheet, nullptr);
        const auto *handle = sheet->findChild<BottomSheetHandle *>();
        ASSERT_NE(handle, nullptr);
        // Measured from the rectangle of the sheet, not from the top of the widget that holds it.
        // At scale 1.25 the 8 px become 10.
        EXPECT_EQ(handle->mapTo(sheet, QPoint()).y() - sheet->sheetRect().top(), qRound(8 * scale));
    }
}

TEST(FavoritesPanelTest, OnlyASwipeTowardsTheStartPastTheThresholdTakesAPageOut) {
    struct Case {
        const char *name;
        std::function<void(FavoriteSwipeEntry *, KnowledgePageRig &)> act;
        bool removed;
    };
    // The mouse cases put the threshold between a quarter and half of the width, and show that a
    // longer drag to the right doesn't count.
    const Case cases[] = {
        {"mouse drag left over half",
         [](FavoriteSwipeEntry *e, KnowledgePageRig &) { drag(e, -e->width() * 0.5); }, true},
        {"mouse drag left a quarter",
         [](FavoriteSwipeEntry *e, KnowledgePageRig &) { drag(e, -e->width() * 0.25); }, false},
        {"mouse drag right", [](FavoriteSwipeEntry *e, KnowledgePageRig &) { drag(e, e->width() * 0.6); },
         false},
        {"trackpad scroll left",
         [](FavoriteSwipeEntry *e, KnowledgePageRig &rig) {
             // Five scrolls of an eighth of the width add up to about 62% of it. No event marks
             // the end of the scroll, so the clock is moved on afterwards to let the entry come to
             // rest.
             for (int i = 0; i < 5; ++i) {
                 QWheelEvent wheel(QPointF(20, 20), e->mapToGlobal(QPointF(20, 20)),
                                   QPoint(-e->width() / 8, 0), QPoint(-120, 0), Qt::NoButton, {},
                                   Qt::ScrollUpdate, false);
                 QApplication::sendEvent(e, &wheel);
             }
             rig.clock.advance(300ms);
         },
         true},
        {"Delete key",
         [](FavoriteSwipeEntry *e, KnowledgePageRig &) {
             e->setFocus();
             QTest::keyClick(e, Qt::Key_Delete);
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KnowledgePageRig rig(pagesWithFavourites());
        KnowledgeBasePage &page = rig.page(900);
        FavoritesContent *content = openPanel(rig, page);
        ASSERT_NE(content, nullptr);
        // The middle entry, childFav, so that a neighbour on each side would show a wrong removal.
        // The pointer is used again after the swipe: a removed entry is hidden, not deleted at
        // once.
        FavoriteSwipeEntry *entry = content->entries()[1];
        c.act(entry, rig);
        // The write has to reach the store before the flag is read back.
        rig.settle();
        EXPECT_EQ(storedFavourite(rig, "childFav"), !c.removed);
        EXPECT_EQ(rig.navigator->depth(), 1) << "a swipe opens nothing";
        // The slide and the collapse run on the clock; only after this does the entry stand at its
        // final offset, minus its full width if removed and 0 if it sprang back.
        rig.clock.advance(300ms);
        processPendingEvents();
        EXPECT_EQ(entry->isHidden(), c.removed) << "a removed entry collapses out of the list";
        EXPECT_DOUBLE_EQ(entry->offset(), c.removed ? -entry->width() : 0.0);
        EXPECT_EQ(content->count(), c.removed ? 2 : 3) << "the count follows the swipe";
        EXPECT_TRUE(storedFavourite(rig, "fav1"));
    }
}

TEST(FavoritesPanelTest, ClickingAnEntryClosesThePanelThenOpensThePage) {
    KnowledgePageRig rig(pagesWithFavourites());
    KnowledgeBasePage &page = rig.page(900);
    FavoritesContent *content = openPanel(rig, page);
    ASSERT_NE(content, nullptr);
    // A guarded pointer, since closing may delete the dialog; it then reads as null instead of
    // dangling.
    QPointer<FadeScaleDialog> dialog = rig.scope->findChild<FadeScaleDialog *>();
    ASSERT_TRUE(dialog);
    QTest::mouseClick(content->entries()[0], Qt::LeftButton, {}, QPoint(30, 30));
    // The page's route is already there before the clock moves; the closing of the panel is
    // checked once its time has passed.
    ASSERT_EQ(rig.navigator->depth(), 2);
    rig.clock.advance(400ms);
    processPendingEvents();
    // Deferred deletes are not carried out by processing events outside a running event loop, so
    // they are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!dialog || dialog->isHidden()) << "the panel is closed";
    EXPECT_EQ(rig.navigator->routes().last(), (RouteSettings{"knowledgeEditor", QStringLiteral("fav1")}));
}

TEST(FavoritesPanelTest, WithoutFavouritesThePanelShowsNoList) {
    KnowledgePageRig rig(QList<KnowledgeItem>{knowledgePage("plain")});
    KnowledgeBasePage &page = rig.page(400);
    FavoritesContent *content = openPanel(rig, page);
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(content->entries().isEmpty());
    EXPECT_EQ(content->count(), 0);
    // The sheet opens even with nothing to list.
    EXPECT_NE(rig.scope->findChild<ModalBottomSheet *>(), nullptr);
}

// The panel holds the pages as they were when it opened: a swipe takes only the flag off the page
// as stored now, so what the editor stored meanwhile stays; the count follows.
TEST(FavoritesPanelTest, ASwipeTakesOnlyTheFlagOffThePageAsStoredNow) {
    for (int width : {900, 400}) {
        SCOPED_TRACE(width);
        KnowledgePageRig rig(pagesWithFavourites());
        KnowledgeBasePage &page = rig.page(width);
        FavoritesContent *content = openPanel(rig, page);
        ASSERT_NE(content, nullptr);
        // Stands in for an edit made while the panel is open: fav1 gets a new title and content in
        // the repository, while the panel was opened with the old ones. Writing the panel's own
        // copy back would lose both.
        QList<KnowledgeItem> saved = rig.stored();
        ASSERT_EQ(saved[1].id(), "fav1");
        KnowledgeItem::Fields typed = saved[1].fields();
        typed.title = "Typed title";
        typed.content = "{\"typed\":true}";
        saved[1] = KnowledgeItem(typed);
        rig.knowledgeRepository.replaceAll(saved);
        rig.settle();

        FavoriteSwipeEntry *entry = content->entries()[0];
        ASSERT_EQ(entry->item().id(), "fav1");
        drag(entry, -entry->width() * 0.6);
        rig.settle();
        // Index 1 is still fav1, as the swipe changes a flag and not the order.
        const KnowledgeItem stored = rig.stored()[1];
        EXPECT_FALSE(stored.isFavorite());
        EXPECT_EQ(stored.title(), "Typed title");
        EXPECT_EQ(stored.content(), "{\"typed\":true}");
        EXPECT_EQ(content->count(), 2);
    }
}

TEST(FavoritesPanelTest, OnceTheLastPageIsSwipedOutThePanelShowsItHasNone) {
    for (int width : {900, 400}) {
        SCOPED_TRACE(width);
        KnowledgePageRig rig(QList<KnowledgeItem>{knowledgePage("plain"),
                                                  knowledgePage("fav1", {.id = {}, .isFavorite = true})});
        KnowledgeBasePage &page = rig.page(width);
        FavoritesContent *content = openPanel(rig, page);
        ASSERT_NE(content, nullptr);
        // Taken while one entry is listed, to compare with the height once the hint has replaced
        // it.
        const int openedHeight = content->height();
        for (FavoriteSwipeEntry *entry : content->entries()) {
            entry->setFocus();
            QTest::keyClick(entry, Qt::Key_Delete);
        }
        // One advance covers both the entry's collapse and the panel's growth, so the heights
        // below are final.
        rig.clock.advance(400ms);
        rig.settle();
        EXPECT_EQ(content->count(), 0);
        for (const KnowledgeItem &item : rig.stored())
            EXPECT_FALSE(item.isFavorite()) << item.id().toStdString();
        auto *list = content->findChild<QScrollArea *>();
        ASSERT_NE(list, nullptr);
        EXPECT_FALSE(list->isVisible()) << "the hint shows in place of the list";
        EXPECT_GT(content->height(), openedHeight);
        EXPECT_EQ(content->height(), content->wantedHeight()) << "the panel grew to hold the hint";
    }
}

// The entry swiped out goes; the keyboard stays in the panel (on the next entry, else the one
// before, else the panel), so that Escape still closes it.
TEST(FavoritesPanelTest, AfterASwipeTheKeyboardStaysInThePanelAndEscapeClosesIt) {
    struct Case {
        const char *name;
        QList<int> swiped;
        int focused; // the entry that has the keyboard after, or -1 for the panel
    };
    // The indices are those the entries had when the panel opened. Swiped-out entries keep their
    // place in the list, so 0, 1, 2 names three different entries, and after the first is gone the
    // next one is still at 1.
    const Case cases[] = {
        {"the first: the next", {0}, 1},
        {"the last: the one before", {2}, 1},
        {"all of them: the panel", {0, 1, 2}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KnowledgePageRig rig(pagesWithFavourites());
        KnowledgeBasePage &page = rig.page(900);
        FavoritesContent *content = openPanel(rig, page);
        ASSERT_NE(content, nullptr);
        QPointer<FadeScaleDialog> dialog = rig.scope->findChild<FadeScaleDialog *>();
        ASSERT_TRUE(dialog);
        for (int index : c.swiped) {
            FavoriteSwipeEntry *entry = content->entries()[index];
            drag(entry, -entry->width() * 0.6);
            // Each removal is finished before the next drag, so the keyboard has moved on by then.
            rig.clock.advance(400ms);
            processPendingEvents();
        }
        // Asked of the window rather than the application, whose focus widget is null while the
        // window is not active.
        QWidget *focused = content->window()->focusWidget();
        ASSERT_NE(focused, nullptr);
        if (c.focused >= 0)
            EXPECT_EQ(focused, content->entries()[c.focused]);
        else
            EXPECT_EQ(focused, dialog.data());
        // The key goes to whichever widget has the keyboard, so an entry must let Escape through
        // to the panel.
        QTest::keyClick(focused, Qt::Key_Escape);
        rig.clock.advance(400ms);
        rig.settle();
        // The dialog may be deleted by now or still exist; in the second case it must no longer
        // take input.
        EXPECT_TRUE(!dialog || !dialog->takesInput()) << "Escape closed the panel";
    }
}
