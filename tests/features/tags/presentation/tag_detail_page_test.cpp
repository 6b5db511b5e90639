/*
 * Drives a tag's detail page inside a TagsRig and checks it from the outside: through widget
 * getters, synthetic mouse, key and wheel events, painted pixels, and the pages left in the rig's
 * repositories. A test builds the rig with its tags, activities and pages first, then a
 * DetailHarness that opens the page at a chosen width, since the width decides between the compact
 * and the desktop layout. Time runs on the rig's clock, so holds and animations are stepped by
 * advancing it or by the rig's pass and settle calls, and expectations are read after those.
 * Results of reordering and marking are compared with what is stored, not just with what the grid
 * shows.
 */
#include "features/tags/presentation/pages/tag_detail_page.h"

#include "app/theme/app_typography.h"
#include "features/activities/presentation/widgets/activities_page/days/days_time_grid.h"
#include "features/activities/presentation/widgets/activities_page/days/desktop_days_mode.h"
#include "features/activities/presentation/widgets/activities_page/desktop_list_panel.h"
#include "features/activities/presentation/widgets/activities_page/desktop_mode_bar.h"
#include "features/activities/presentation/widgets/activities_page/mobile_shell.h"
#include "features/knowledge_base/presentation/graph/knowledge_graph_view.h"
#include "features/knowledge_base/presentation/widgets/favorites/favorite_swipe_entry.h"
#include "features/knowledge_base/presentation/widgets/favorites/favorites_content.h"
#include "features/knowledge_base/presentation/widgets/knowledge_card.h"
#include "features/tags/presentation/tags_rig.h"
#include "features/tags/presentation/widgets/tag_activities_desktop.h"
#include "features/tags/presentation/widgets/tag_detail_header.h"
#include "features/tags/presentation/widgets/tag_detail_shell.h"
#include "features/tags/presentation/widgets/tag_editor/tag_editor_content.h"
#include "features/tags/presentation/widgets/tag_knowledge_grid.h"
#include "shared/widgets/add_content_card.h"
#include "shared/widgets/circle_icon_button.h"
#include "shared/widgets/reorderable_grid_card.h"
#include "shared/widgets/ui_scope.h"
#include "support/platform_wheel.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace test_support;

namespace {

// Opens the page for `tag` in the rig and lets the first frames pass. With a root, a blank widget
// is shown first and the page is pushed over it, which gives the page something to go back to;
// without one the page itself is shown as the root. The harness keeps a reference to the rig, so
// the rig has to be declared before it and outlive it.
struct DetailHarness {
    DetailHarness(TagsRig &rig, int width, const Tag &tag, bool withRoot = true) : rig(rig) {
        page = new TagDetailPage({.tags = rig.tags(),
                                  .activities = rig.activities.bloc,
                                  .knowledge = rig.knowledge.knowledge,
                                  .clock = rig.knowledge.clock},
                                 tag);
        if (withRoot) {
            rig.show(new QWidget, width);
            rig.navigator->push(page, RouteSettings{"tagDetail", tag.id()}, RouteTransition::swipeBack);
        } else {
            rig.show(page, width);
        }
        rig.pass();
    }
    TagDetailShell *shell() const { return page->shell(); }

    TagsRig &rig;
    // Guarded, because the page can close itself during a test; the pointer then turns null
    // instead of dangling once the page is destroyed.
    QPointer<TagDetailPage> page;
};

// Five pages that all carry the tag "t", so a test has to open a tag with exactly that id to see
// them in the grid.
QList<KnowledgeItem> pagesAtoE() {
    QList<KnowledgeItem> pages;
    for (const char *id : {"A", "B", "C", "D", "E"})
        pages << knowledgePage(id, {.id = {}, .tagIds = {"t"}});
    return pages;
}

// Pages p0000, p0001 and so on, with the sort order equal to the number in the id. The padding to
// four digits keeps the ids the same length, so index 7 gives p0007 and index 1000 gives p1000.
QList<KnowledgeItem> manyPages(int count) {
    QList<KnowledgeItem> pages;
    for (int i = 0; i < count; ++i)
        pages << knowledgePage(QString("p%1").arg(i, 4, 10, QChar('0')),
                               {.id = {}, .tagIds = {"t"}, .sortOrder = i});
    return pages;
}

// Reads the order the user would see out of the stored list, whose own sequence need not follow
// the sort order. A page without a sort order counts as 0, and the stable sort leaves equal ones
// in their stored sequence. The list is taken by value, so sorting does not disturb the caller's
// copy.
QStringList idsBySortOrder(QList<KnowledgeItem> pages) {
    std::stable_sort(pages.begin(), pages.end(), [](const KnowledgeItem &a, const KnowledgeItem &b) {
        return a.sortOrder().value_or(0) < b.sortOrder().value_or(0);
    });
    return pageIds(pages);
}

// Holds the card past the long press; returns whether it was picked up.
bool pickUp(TagsRig &rig, ReorderableGridCard *card) {
    // The press goes to the innermost card widget, where a real pointer would land, and not to the
    // reorderable wrapper around it. The cast relies on the wrapper's child being a KnowledgeCard.
    auto *inner = static_cast<KnowledgeCard *>(card->child())->card();
    QTest::mousePress(inner, Qt::LeftButton, {}, inner->rect().center());
    // The hold is timed by the rig's clock, so advancing it replaces a real wait of half a second.
    rig.knowledge.clock.advance(500ms);
    return card->isDragging();
}

// Moves a held card over `target` (or leaves it where it is) and lets go.
void release(TagsRig &rig, ReorderableGridCard *card, QWidget *target) {
    // The target's centre goes through global coordinates because the events are sent to the held
    // card, which expects positions in its own system even when the pointer is far outside it.
    const QPoint global = target->mapToGlobal(target->rect().center());
    // Built by hand so that the left button is reported as still down: a move has no button of its
    // own, hence NoButton first and LeftButton in the set of held buttons. When `target` is the
    // card itself, the move ends at the card's own centre.
    QMouseEvent move(QEvent::MouseMove, QPointF(card->mapFromGlobal(global)), QPointF(global), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(card, &move);
    QTest::mouseRelease(card, Qt::LeftButton, {}, card->mapFromGlobal(global));
    rig.settle();
}

// What a text painted in one colour left on a plain background: the box of the pixels clearly
// away from the background, and the one farthest from it.
struct Ink {
    // Starts as a null rectangle and stays empty if no pixel qualifies, which callers use to
    // detect that nothing was painted.
    QRect box;
    QColor strongest;
};

Ink inkOf(const QImage &image, QColor background) {
    Ink ink;
    int strongest = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const int distance = std::abs(pixel.red() - background.red()) +
                                 std::abs(pixel.green() - background.green()) +
                                 std::abs(pixel.blue() - background.blue());
            // The distance is the sum of the three channel differences, 765 at most. The cut drops
            // faint antialiased edges: on white, a pixel of (200, 200, 200) is 165 away and
            // skipped, while (180, 180, 180) is 225 away and counted.
            if (distance < 200) continue;
            // Uniting with a null rectangle yields the other one, so the first pixel found needs
            // no special case.
            ink.box |= QRect(x, y, 1, 1);
            if (distance > strongest) {
                strongest = distance;
                ink.strongest = pixel;
            }
        }
    }
    return ink;
}

// Scrolls the page so that the grid's `cell` is at the top of the view.
void scrollToCell(TagsRig &rig, TagDetailShell *shell, int cell) {
    TagKnowledgeGrid *grid = shell->grid();
    // The cell's rectangle is relative to the grid, so the grid's own offset is added to get a
    // scroll position. The scroll bar clamps the value to its range, so a cell near the end may
    // stay below the top. Cell 0 belongs to the add card, which puts the page at index i in cell i
    // + 1.
    shell->scrollArea()->verticalScrollBar()->setValue(grid->y() + grid->cellRect(cell).top());
    rig.settle();
}

} // namespace

// The rename goes in through the tags bloc and not through the page, so the heading and the editor
// can only show it if the page follows the bloc's state instead of the tag it was opened with.
TEST(TagDetailPageTest, HeadingAndEditorFollowARenameAndDeletingClosesThePage) {
    const Tag opened = knowledgeTag("t", "Work");
    TagsRig rig({opened});
    DetailHarness detail(rig, 900, opened);
    ASSERT_NE(detail.shell(), nullptr);
    EXPECT_EQ(detail.shell()->header()->name(), "Work");
    ASSERT_NE(detail.shell()->header()->backButton(), nullptr);

    rig.tags().add(TagUpdated{opened.id(), {.name = "Job", .sortOrder = 3}});
    rig.settle();
    EXPECT_EQ(detail.shell()->header()->name(), "Job");
    EXPECT_EQ(detail.page->tag().sortOrder(), 3);

    QTest::mouseClick(detail.shell()->header()->editButton(), Qt::LeftButton);
    rig.pass();
    auto *editor = rig.scope->findChild<TagEditorContent *>();
    ASSERT_NE(editor, nullptr);
    // `opened` still says "Work" here, so a draft of "Job" proves that the editor was given the
    // current tag.
    EXPECT_EQ(editor->draft().name, "Job");
    ASSERT_NE(editor->deleteRow(), nullptr);
    editor->confirmDelete();
    rig.pass();
    // The confirming button is found by its caption among all push buttons in the scope; if
    // several matched, the last one would be used.
    auto buttons = rig.scope->findChildren<QPushButton *>();
    QPushButton *confirm = nullptr;
    for (QPushButton *button : buttons)
        if (button->text() == "Delete") confirm = button;
    ASSERT_NE(confirm, nullptr);
    confirm->click();
    // A full second on the rig, to let the dialog, the editor and the page finish closing before
    // the state is read.
    rig.pass(1s);
    EXPECT_TRUE(rig.tags().state().tags().isEmpty());
    // The harness pushed the page over a blank root, so a depth of 1 means that only the root is
    // left.
    EXPECT_EQ(rig.navigator->depth(), 1) << "the page closed itself";
}

// Shown as the root instead of being pushed, the page has nothing beneath it and the header must
// leave its back button out. The width of 400 also covers the compact header.
TEST(TagDetailPageTest, AsTheFirstPageThereIsNoWayBack) {
    const Tag opened = knowledgeTag("t", "Work");
    TagsRig rig({opened});
    DetailHarness detail(rig, 400, opened, false);
    ASSERT_NE(detail.shell(), nullptr);
    EXPECT_TRUE(detail.shell()->isCompact());
    EXPECT_EQ(detail.shell()->header()->backButton(), nullptr);
}

// Dropping B on D puts it behind D: A, B, C, D, E becomes A, C, D, B, E. Letting go of a held card
// without moving it marks the page as a favourite, so the test also checks that a real move does
// not count as such a hold.
TEST(TagDetailPageTest, ReorderingMovesThePageAmongAllPagesWithoutMarkingIt) {
    const Tag opened = knowledgeTag("t", "Work");
    TagsRig rig({opened}, {}, pagesAtoE());
    DetailHarness detail(rig, 900, opened);
    TagKnowledgeGrid *grid = detail.shell()->grid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(pageIds(grid->items()), (QStringList{"A", "B", "C", "D", "E"}));

    ReorderableGridCard *card = grid->cardFor("B");
    ASSERT_TRUE(pickUp(rig, card));
    release(rig, card, grid->cardFor("D"));
    EXPECT_EQ(idsBySortOrder(rig.knowledge.stored()), (QStringList{"A", "C", "D", "B", "E"}));
    for (const KnowledgeItem &page : rig.knowledge.stored())
        EXPECT_FALSE(page.isFavorite()) << page.id().toStdString();
}

// The grid knows all 2000 pages but builds widgets just for the cells around the viewport. The
// limit of 40 is a loose bound for a screenful, not an exact count, so modest layout changes do
// not break it.
TEST(TagDetailPageTest, OfThousandsOfPagesOnlyTheCardsInViewAreWidgetsAndScrollingBringsTheRightOnes) {
    const Tag opened = knowledgeTag("t", "Work");
    TagsRig rig({opened}, {}, manyPages(2000));
    DetailHarness detail(rig, 900, opened);
    TagKnowledgeGrid *grid = detail.shell()->grid();
    ASSERT_EQ(grid->items().size(), 2000);
    EXPECT_LT(grid->liveCardCount(), 40) << "a screenful at most, the grid starting below the activities";

    scrollToCell(rig, detail.shell(), 1001);
    EXPECT_GT(grid->liveCardCount(), 0);
    EXPECT_LT(grid->liveCardCount(), 40);
    // The first page is far above the view by now, and asking for its card must give null instead
    // of creating one.
    EXPECT_EQ(grid->cardFor("p0000"), nullptr);
    // The add card sits in cell 0 and is therefore scrolled out of view as well.
    EXPECT_FALSE(grid->addCard()->isVisible());
    // Cells are one ahead of page indexes because of the add card: cell 1001 holds p1000 and cell
    // 1002 holds p1001. Comparing the geometry with the cell catches a card that is reused for the
    // right page but left in the wrong place.
    for (const int cell : {1001, 1002}) {
        const QString id = QString("p%1").arg(cell - 1, 4, 10, QChar('0'));
        ReorderableGridCard *card = grid->cardFor(id);
        ASSERT_NE(card, nullptr) << id.toStdString();
        EXPECT_EQ(card->geometry(), grid->cellRect(cell));
        EXPECT_TRUE(card->isVisible());
    }

    // The very end is checked separately, as an off-by-one in the cell count would show there: the
    // last page, p1999, belongs in cell 2000.
    detail.shell()->scrollArea()->verticalScrollBar()->setValue(
        detail.shell()->scrollArea()->verticalScrollBar()->maximum());
    rig.settle();
    EXPECT_EQ(grid->cardFor("p1000"), nullptr);
    ASSERT_NE(grid->cardFor("p1999"), nullptr);
    EXPECT_EQ(grid->cardFor("p1999")->geometry(), grid->cellRect(2000));
    EXPECT_LT(grid->liveCardCount(), 40);
}

// Cards are dropped when they leave the view, which would cut off a drag in progress. The held one
// must be exempt, and the indexes used for the drop have to be those of the whole list and not of
// the live cards.
TEST(TagDetailPageTest, FarDownALongGridAHeldCardOutlivesScrollingAndReorderAndFavouriteStillWork) {
    const Tag opened = knowledgeTag("t", "Work");
    TagsRig rig({opened}, {}, manyPages(2000));
    DetailHarness detail(rig, 900, opened);
    TagKnowledgeGrid *grid = detail.shell()->grid();
    scrollToCell(rig, detail.shell(), 1001);

    // The guarded pointer turns null if the grid destroys the card, so the later checks fail
    // cleanly instead of touching freed memory.
    QPointer<ReorderableGridCard> held = grid->cardFor("p1000");
    ASSERT_TRUE(held && pickUp(rig, held));
    scrollToCell(rig, detail.shell(), 0);
    ASSERT_TRUE(held) << "the held card stays while it is out of view";
    EXPECT_TRUE(held->isDragging());
    EXPECT_EQ(grid->cardFor("p1000"), held.data());
    // Its neighbour did lose its widget, which shows that the grid really recycled this region and
    // the held card survived as an exception.
    EXPECT_EQ(grid->cardFor("p1002"), nullptr);
    scrollToCell(rig, detail.shell(), 1001);
    // The target's card has to be asked for again after scrolling back, since the earlier widget
    // no longer exists.
    ASSERT_NE(grid->cardFor("p1002"), nullptr);
    release(rig, held, grid->cardFor("p1002"));
    // Four entries from index 999 show the spot of the drop: p1000 left its place after p0999 and
    // now follows p1002.
    EXPECT_EQ(idsBySortOrder(rig.knowledge.stored()).mid(999, 4),
              (QStringList{"p0999", "p1001", "p1002", "p1000"}));

    ReorderableGridCard *marked = grid->cardFor("p1003");
    ASSERT_TRUE(marked && pickUp(rig, marked));
    // Released over itself, the held card has not moved, and that gesture marks the page. The loop
    // then expects p1003 to be the one favourite, so the earlier drag of p1000 must have left no
    // mark.
    release(rig, marked, marked);
    for (const KnowledgeItem &page : rig.knowledge.stored())
        EXPECT_EQ(page.isFavorite(), page.id() == "p1003") << page.id().toStdString();
}

// The wheel event enters at the scope and has to find its way through the card to the page's
// scroll area; a card that swallowed it would leave the scroll bar where it was.
TEST(TagDetailPageTest, AWheelOverACardOfThePagesScrollsThePage) {
    const Tag opened = knowledgeTag("t", "Work");
    TagsRig rig({opened}, {}, manyPages(200));
    DetailHarness detail(rig, 900, opened);
    QScrollBar *bar = detail.shell()->scrollArea()->verticalScrollBar();
    scrollToCell(rig, detail.shell(), 11);
    const int before = bar->value();
    ReorderableGridCard *card = detail.shell()->grid()->cardFor("p0010");
    ASSERT_TRUE(card && card->isVisible());
    const QPoint over = card->mapTo(rig.scope.get(), card->rect().center());
    // Makes sure the card is really what lies under the point, since a wheel over some other
    // widget would prove nothing about cards.
    ASSERT_TRUE(card->isAncestorOf(rig.scope->childAt(over)));
    // A negative vertical delta of 120 is one notch of a usual wheel turned towards the user,
    // which scrolls down and raises the bar's value.
    EXPECT_TRUE(platformWheel(rig.scope.get(), over, {0, -120}));
    rig.pass();
    EXPECT_GT(bar->value(), before);
}

// The graph leaves out the pages their owner left out of it, as the knowledge page's graph does.
TEST(TagDetailPageTest, TheGraphShowsThePagesNotLeftOutOfIt) {
    const Tag opened = knowledgeTag("t", "Work");
    QList<KnowledgeItem> pages = pagesAtoE();
    // C keeps the tag and differs in the graph flag alone, so the grid must still list it while
    // the graph skips it.
    pages[2] = knowledgePage("C", {.id = {}, .tagIds = {"t"}, .hideFromGraph = true});
    TagsRig rig({opened}, {}, pages);
    // Both layouts run against the same rig, each with a page of its own.
    for (const int width : {900, 400}) {
        SCOPED_TRACE(width);
        DetailHarness detail(rig, width, opened);
        TagDetailShell *shell = detail.shell();
        EXPECT_EQ(pageIds(shell->grid()->items()), (QStringList{"A", "B", "C", "D", "E"}));
        shell->toggleView();
        ASSERT_NE(shell->graph(), nullptr);
        EXPECT_EQ(pageIds(shell->graph()->items()), (QStringList{"A", "B", "D", "E"}));
    }
}

// On a compact window the grid reorders nothing, so a held card is not lifted: the hold ends as
// a press and nothing is stored.
TEST(TagDetailPageTest, OnCompactWindowsAHeldCardIsNotLifted) {
    const Tag opened = knowledgeTag("t", "Work");
    TagsRig rig({opened}, {}, pagesAtoE());
    DetailHarness detail(rig, 400, opened);
    ASSERT_TRUE(detail.shell()->isCompact());
    // B is in cell 2, after the add card and A; the compact page has to scroll to it before its
    // card is sure to exist.
    scrollToCell(rig, detail.shell(), 2);
    ReorderableGridCard *card = detail.shell()->grid()->cardFor("B");
    ASSERT_TRUE(card && card->isVisible());
    EXPECT_FALSE(pickUp(rig, card));
    // The pointer still travels to D and lets go there, so an unlifted card must ignore the move
    // as well as the hold.
    release(rig, card, detail.shell()->grid()->cardFor("D"));
    rig.pass();
    EXPECT_EQ(idsBySortOrder(rig.knowledge.stored()), (QStringList{"A", "B", "C", "D", "E"}));
    for (const KnowledgeItem &page : rig.knowledge.stored())
        EXPECT_FALSE(page.isFavorite()) << page.id().toStdString();
}

// Wheel turns over the graph are meant for the graph, so the page's scrolling is locked while the
// pointer is inside it. Enter and leave are sent straight to the widgets, which makes the test
// independent of where the real pointer is.
TEST(TagDetailPageTest, TheGraphTakesTheWheelOnlyWhileThePointerIsOverIt) {
    const Tag opened = knowledgeTag("t", "Work");
    TagsRig rig({opened}, {}, pagesAtoE());
    DetailHarness detail(rig, 900, opened);
    TagDetailShell *shell = detail.shell();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(shell->grid(), &enter);
    EXPECT_FALSE(shell->isScrollLocked()) << "the grid leaves the page scrolling";
    shell->toggleView();
    ASSERT_NE(shell->graph(), nullptr);
    QApplication::sendEvent(shell->graph(), &enter);
    EXPECT_TRUE(shell->isScrollLocked());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(shell->graph(), &leave);
    EXPECT_FALSE(shell->isScrollLocked());
}

// The compact layout ties the lock to the press instead of to hovering: enter changes nothing, the
// press locks and the release unlocks.
TEST(TagDetailPageTest, OnCompactWindowsAPressOnTheGraphHoldsThePageUntilReleased) {
    const Tag opened = knowledgeTag("t", "Work");
    TagsRig rig({opened}, {}, pagesAtoE());
    DetailHarness detail(rig, 400, opened);
    TagDetailShell *shell = detail.shell();
    ASSERT_TRUE(shell->isCompact());
    shell->toggleView();
    ASSERT_NE(shell->graph(), nullptr);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(shell->graph(), &enter);
    EXPECT_FALSE(shell->isScrollLocked()) << "hovering means nothing without a pointer pressed";
    const QPointF centre = QRectF(shell->graph()->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, centre, shell->graph()->mapToGlobal(centre), Qt::LeftButton,
                      Qt::LeftButton, {});
    QApplication::sendEvent(shell->graph(), &press);
    EXPECT_TRUE(shell->isScrollLocked());
    QMouseEvent release(QEvent::MouseButtonRelease, centre, shell->graph()->mapToGlobal(centre),
                        Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(shell->graph(), &release);
    EXPECT_FALSE(shell->isScrollLocked());
}

// Applying a state with an unchanged view must not replay the scale-in; choosing another view
// must. The test walks through the first showing, the same view again, and then the switch from
// list to calendar.
TEST(TagDetailPageTest, TheActivitiesSectionScalesInOnlyWhenTheViewOrTheDaysChange) {
    const Tag opened = knowledgeTag("t", "Work");
    TagsRig rig({opened}, {taggedActivity("a", "Run", {"t"})});
    DetailHarness detail(rig, 1100, opened);
    TagActivitiesDesktop *section = detail.shell()->desktopActivities();
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->viewState().mode, DesktopDisplayMode::list);
    EXPECT_FALSE(section->isScalingIn()) << "not on the first showing";
    EXPECT_EQ(section->activities().size(), 1);

    // The view state is copied, changed and handed back through apply, which leaves the section to
    // compare it with the state it already has.
    TagActivitiesViewState same = section->viewState();
    same.chooseView(DesktopDisplayMode::list);
    section->apply(same);
    EXPECT_FALSE(section->isScalingIn());

    TagActivitiesViewState calendar = section->viewState();
    calendar.chooseView(DesktopDisplayMode::calendar);
    section->apply(calendar);
    EXPECT_TRUE(section->isScalingIn());
    // The list goes at once, though deleted later: it is neither fed nor measured meanwhile.
    EXPECT_EQ(section->listPanel(), nullptr);
    EXPECT_NE(section->calendarMode(), nullptr);
    rig.pass();
    EXPECT_FALSE(section->isScalingIn());
}

// The rig is told not to start the activities, so the section first lays itself out with none.
// Starting them afterwards shows whether the height follows the content or stays as first
// measured.
TEST(TagDetailPageTest, OnCompactWindowsTheActivitiesSectionGrowsWithActivitiesThatArriveLater) {
    const Tag opened = knowledgeTag("t", "Work");
    QList<Activity> activities;
    for (int i = 0; i < 40; ++i)
        activities << taggedActivity(QString("a%1").arg(i), QString("Task %1").arg(i), {"t"});
    TagsRig rig({opened}, activities, {}, false);
    DetailHarness detail(rig, 400, opened, false);
    MobileShell *section = detail.shell()->mobileActivities();
    ASSERT_NE(section, nullptr);
    const int before = section->height();
    rig.activities.start();
    rig.settle();
    QWidget *inner = section->scrollArea()->widget();
    EXPECT_GT(inner->sizeHint().height(), before) << "forty rows need more than the first height";
    // The section must be at least as tall as its content wants to be, so that the page scrolls
    // and not the list inside it.
    EXPECT_GE(section->height(), inner->sizeHint().height());
}

// The days grid does not scroll on the tag's page: the section gives it the height of its grid.
TEST(TagDetailPageTest, TheDaysViewOfTheActivitiesSectionIsAsHighAsItsGrid) {
    const Tag opened = knowledgeTag("t", "Work");
    const QDateTime due(QDate(2026, 3, 2), QTime(9, 0));
    Activity::Fields fields = taggedActivity("a", "Run", {"t"}).fields();
    // The day and the time of day are separate fields that take the same moment here; with the end
    // an hour later the activity fills 9:00 to 10:00.
    fields.dueDate = due;
    fields.dueTime = due;
    fields.endTime = due.addSecs(3600);
    TagsRig rig({opened}, {Activity(fields)});
    DetailHarness detail(rig, 1100, opened);
    TagActivitiesDesktop *section = detail.shell()->desktopActivities();
    ASSERT_NE(section, nullptr);
    TagActivitiesViewState days = section->viewState();
    days.chooseView(DesktopDisplayMode::days);
    section->apply(days);
    rig.pass();
    DesktopDaysMode *view = section->daysMode();
    ASSERT_NE(view, nullptr);
    EXPECT_GE(view->height(), view->grid()->height());
    EXPECT_GE(section->height(), view->geometry().bottom());
    ASSERT_FALSE(view->grid()->blocksOfDay(0).empty());
    // The centre of the activity's block is carried from grid to view coordinates and must fall
    // inside the view, which means it can be seen without any inner scrolling.
    EXPECT_TRUE(view->rect().contains(
        view->grid()
            ->mapTo(view, view->grid()->widgetPointAt(view->grid()->blocksOfDay(0).front().rect.center()))
            .toPoint()));
}

// Above the mode bar the section carries its title in the page-title look: 38 px bold in the
// primary text colour, 32 px from its top and 45 px in, with 16 px down to the bar and 20 px from
// the bar to the view. The painted ink is held against the same text drawn apart in that font.
TEST(TagDetailPageTest, TheActivitiesSectionIsHeadedByItsTitle) {
    struct Case {
        const char *locale;
        double scale;
        QString title;
    };
    // The Cyrillic cases show that the title follows the locale, and the 1.2 scale that lengths
    // and font grow together: 38 px becomes 46, 45 becomes 54 and 32 becomes 38 after rounding.
    const Case cases[] = {
        {"en", 1.0, QStringLiteral("Activities")},
        {"ru", 1.0, QStringLiteral("Активности")},
        {"ru", 1.2, QStringLiteral("Активности")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " at " + std::to_string(c.scale));
        const Tag opened = knowledgeTag("t", "Work");
        TagsRig rig({opened}, {taggedActivity("a", "Run", {"t"})});
        DetailHarness detail(rig, 1200, opened);
        rig.scope->setLocale(QLocale(QString::fromLatin1(c.locale)));
        rig.scope->setScale(c.scale);
        rig.pass();
        TagActivitiesDesktop *section = detail.shell()->desktopActivities();
        ASSERT_NE(section, nullptr);
        const AppColors &colors = UiScope::themeFor(section).colors;
        const auto px = [&](double length) { return qRound(length * c.scale); };

        QFont font(AppTypography::kTextFamily);
        font.setPixelSize(px(38));
        font.setWeight(QFont::Bold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, -0.8 * c.scale);
        font.setHintingPreference(QFont::PreferNoHinting);
        const QFontMetricsF metrics(font);
        // Twenty spare pixels on the right keep the last glyph from being cut off, which would
        // falsify the expected width.
        QImage drawn(qCeil(metrics.horizontalAdvance(c.title)) + 20, qCeil(metrics.height()),
                     QImage::Format_ARGB32_Premultiplied);
        drawn.fill(colors.background);
        {
            QPainter painter(&drawn);
            painter.setFont(font);
            painter.setPen(colors.textPrimary);
            painter.drawText(QRectF(drawn.rect()), Qt::AlignLeft | Qt::AlignVCenter, c.title);
        }
        const Ink expected = inkOf(drawn, colors.background);
        ASSERT_FALSE(expected.box.isEmpty());

        const int barTop = section->modeBar()->y();
        // The band reaches from the section's top to the mode bar, so the title is the text
        // expected in it. It is grabbed from the scope and therefore given in the scope's
        // coordinates, which includes the background painted behind the section.
        const QRect band(section->mapTo(rig.scope.get(), QPoint(0, 0)), QSize(section->width(), barTop));
        const Ink painted = inkOf(rig.scope->grab(band).toImage(), colors.background);
        ASSERT_FALSE(painted.box.isEmpty()) << "no title above the mode bar";
        // The reference ink does not start at the edge of its image, as glyphs have bearings and
        // room above them. Adding that offset to the margin compares text boxes instead of bare
        // pixels; the small tolerances absorb rounding and antialiasing.
        EXPECT_NEAR(painted.box.left(), px(45) + expected.box.left(), 2);
        EXPECT_NEAR(painted.box.top(), px(32) + expected.box.top(), 2);
        EXPECT_NEAR(painted.box.width(), expected.box.width(), 3) << "size, weight and text";
        EXPECT_NEAR(painted.box.height(), expected.box.height(), 2);
        // The darkest or lightest pixel stands for the pen colour, because edge pixels are blends
        // with the background. A summed difference of 12 is allowed over the three channels.
        EXPECT_LE(std::abs(painted.strongest.red() - colors.textPrimary.red()) +
                      std::abs(painted.strongest.green() - colors.textPrimary.green()) +
                      std::abs(painted.strongest.blue() - colors.textPrimary.blue()),
                  12);
        EXPECT_NEAR(barTop, px(32) + drawn.height() + px(16), 2);
        QWidget *list = section->listPanel();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->y(), barTop + section->modeBar()->height() + px(20));
    }
}

// The favourites panel and the cards hold the pages as they were drawn; a swipe or a star sets
// only the flag on the page as stored when the write runs, keeping what the editor stored since.
TEST(TagDetailPageTest, FavouritesChangedFromThePageKeepWhatWasStoredSinceTheyWereDrawn) {
    const Tag opened = knowledgeTag("t", "Work");
    QList<KnowledgeItem> pages = pagesAtoE();
    pages[0] = knowledgePage("A", {.id = {}, .tagIds = {"t"}, .isFavorite = true});
    TagsRig rig({opened}, {}, pages);
    DetailHarness detail(rig, 900, opened);
    // Taken before the content is changed below, so this copy of B is deliberately out of date
    // when it is passed to toggleFavorite.
    const KnowledgeItem drawnB = rig.knowledge.stored()[1];
    detail.page->showFavorites();
    rig.pass();
    auto *content = rig.scope->findChild<FavoritesContent *>();
    ASSERT_NE(content, nullptr);
    ASSERT_EQ(content->entries().size(), 1);

    // A and B get new content directly in the repository, as a save from elsewhere would do, while
    // the open panel still holds the earlier A.
    QList<KnowledgeItem> saved = rig.knowledge.stored();
    for (int i : {0, 1}) {
        KnowledgeItem::Fields typed = saved[i].fields();
        typed.content = "{\"typed\":true}";
        saved[i] = KnowledgeItem(typed);
    }
    rig.knowledge.knowledgeRepository.replaceAll(saved);
    rig.settle();

    FavoriteSwipeEntry *entry = content->entries()[0];
    entry->setFocus();
    // The Delete key on a focused entry takes A out of the favourites without having to simulate
    // the swipe.
    QTest::keyClick(entry, Qt::Key_Delete);
    detail.page->toggleFavorite(drawnB);
    rig.settle();
    const QList<KnowledgeItem> stored = rig.knowledge.stored();
    EXPECT_FALSE(stored[0].isFavorite());
    EXPECT_TRUE(stored[1].isFavorite());
    for (int i : {0, 1})
        EXPECT_EQ(stored[i].content(), "{\"typed\":true}") << stored[i].id().toStdString();
    // The panel has lost A and has not taken in B, although B is a favourite by now.
    EXPECT_EQ(content->count(), 0);
}
