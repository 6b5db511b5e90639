/*
 * Drives a tags page inside a hidden window and checks its layout, counts, taps, wheel scrolling,
 * reordering and loading state. A rig supplies in-memory stores and a manual clock, and the
 * harness builds the page over them and records what its callbacks are asked to open. Delays and
 * transitions move on only when a test advances that clock, so timings can be checked to the
 * millisecond. Changes made through a store or an event need a settle before the page is read
 * again. The rig has to be declared before the harness, which keeps a reference to it.
 */
#include "features/tags/presentation/pages/tags_page.h"

#include "features/tags/presentation/tags_rig.h"
#include "features/tags/presentation/widgets/tag_card_grid.h"
#include "features/tags/presentation/widgets/tag_editor/tag_editor_content.h"
#include "features/tags/presentation/widgets/tag_grid_card.h"
#include "shared/widgets/add_content_card.h"
#include "shared/widgets/busy_ring.h"
#include "shared/widgets/content_card.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/settings_avatar_button.h"
#include "support/platform_wheel.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace test_support;

namespace {

QList<Tag> abcd() {
    return {knowledgeTag("A", "Alpha"), knowledgeTag("B", "Beta"), knowledgeTag("C", "Gamma"),
            knowledgeTag("D", "Delta")};
}

// Reads the order the grid holds, not the positions of its cards, so a reorder shows here without
// waiting for any movement on screen.
QStringList shownIds(const TagCardGrid &grid) {
    QStringList ids;
    for (const Tag &tag : grid.tags())
        ids << tag.id();
    return ids;
}

// The page's callbacks capture this object, so it must stay at one address while the page can
// still be clicked. It never deletes the page, which is handed to the rig's window.
struct PageHarness {
    explicit PageHarness(TagsRig &rig, int width) : rig(rig) {
        page = new TagsPage({.tags = rig.tags(),
                             .activities = rig.activities.bloc,
                             .knowledge = rig.knowledge.knowledge,
                             .clock = &rig.knowledge.clock,
                             .makeTagDetailPage =
                                 [this](const Tag &tag) {
                                     // Records the id and returns a bare widget, so opening a tag
                                     // can be checked without building a real detail page.
                                     opened << tag.id();
                                     auto *detail = new QWidget;
                                     detail->setObjectName("detail_" + tag.id());
                                     return detail;
                                 }},
                            [this] { ++settingsOpened; });
        rig.show(page, width);
    }
    // Searches from the window's root, not from the page, so an editor shown in an overlay is
    // found too. Null means that no editor is open.
    TagEditorContent *editor() const { return rig.scope->findChild<TagEditorContent *>(); }

    TagsRig &rig;
    TagsPage *page;
    QStringList opened;
    int settingsOpened = 0;
};

// Drags one card onto another: press, hold, move, release. A failed ASSERT leaves only this
// helper, so the calling test still goes on to its own order check.
void holdAndDrop(TagsRig &rig, ReorderableGridCard *card, ReorderableGridCard *over) {
    QWidget *inner = card->child();
    QTest::mousePress(inner, Qt::LeftButton, {}, inner->rect().center());
    rig.knowledge.clock.advance(500ms);
    ASSERT_TRUE(card->isDragging());
    const QPoint global = over->mapToGlobal(over->rect().center());
    // The move names no button as its cause but the left one as held, which is how Qt reports a
    // drag. It goes to the dragged card, not the target, so its local position may lie outside
    // that card.
    QMouseEvent move(QEvent::MouseMove, QPointF(card->mapFromGlobal(global)), QPointF(global), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(card, &move);
    EXPECT_TRUE(over->isDropTarget());
    QTest::mouseRelease(card, Qt::LeftButton, {}, card->mapFromGlobal(global));
    rig.settle();
}

} // namespace

TEST(TagsPageTest, WithoutTagsCompactShowsTheEmptyStateAndWideKeepsTheAddCard) {
    TagsRig compactRig({});
    PageHarness compact(compactRig, 400);
    ASSERT_NE(compact.page->emptyState(), nullptr);
    EXPECT_EQ(compact.page->grid(), nullptr);
    ASSERT_NE(compact.page->header()->settingsButton(), nullptr);
    EXPECT_TRUE(compact.page->header()->settingsButton()->isVisible());
    // Its button opens the editor of a new tag.
    compact.page->emptyState()->setFocus();
    QTest::keyClick(compact.page->emptyState(), Qt::Key_Return);
    compactRig.pass();
    ASSERT_NE(compact.editor(), nullptr);
    EXPECT_FALSE(compact.editor()->draft().isEditing());
    EXPECT_EQ(compact.editor()->deleteRow(), nullptr);

    TagsRig wideRig({});
    PageHarness wide(wideRig, 900);
    EXPECT_EQ(wide.page->emptyState(), nullptr);
    ASSERT_NE(wide.page->grid(), nullptr);
    EXPECT_TRUE(wide.page->grid()->addCard()->isVisible());
    // The add card is not counted among the live cards, so an empty grid gives 0 while that card
    // is visible.
    EXPECT_EQ(wide.page->grid()->liveCardCount(), 0);
}

TEST(TagsPageTest, TheGridStartsWithTheAddCardAndPreviewsWhatCarriesEachTag) {
    // Tag A is carried by a1, a2 and p1, which gives 2 activities and 1 page. Nothing carries C,
    // so it has no summary at all rather than one with zero counts.
    TagsRig rig(abcd(), {taggedActivity("a1", "Run", {"A"}), taggedActivity("a2", "Read", {"A", "B"})},
                {knowledgePage("p1", {.id = {}, .tagIds = {"A"}})});
    PageHarness harness(rig, 900);
    TagCardGrid *grid = harness.page->grid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(shownIds(*grid), (QStringList{"A", "B", "C", "D"}));
    // The add card takes cell 0, so the tag at index i sits in cell i + 1.
    EXPECT_EQ(grid->addCard()->geometry(), grid->cellRect(0));
    EXPECT_EQ(grid->cardFor("A")->geometry(), grid->cellRect(1));
    auto summaryOf = [&](const QString &id) {
        return static_cast<TagGridCard *>(grid->cardFor(id)->child())->summary();
    };
    ASSERT_TRUE(summaryOf("A"));
    EXPECT_EQ(summaryOf("A")->activityCount, 2);
    EXPECT_EQ(summaryOf("A")->knowledgeCount, 1);
    EXPECT_FALSE(summaryOf("C").has_value());

    // An activity edited elsewhere shows on the card at once.
    (void)runTask(rig.activities.repository.updateActivity(taggedActivity("a1", "Run", {"C"})));
    rig.activities.settle();
    rig.settle();
    ASSERT_TRUE(summaryOf("C"));
    EXPECT_EQ(summaryOf("C")->activityCount, 1);

    // A click opens the tag's page under its restorable name.
    QTest::mouseClick(grid->cardFor("B")->child(), Qt::LeftButton);
    rig.pass();
    EXPECT_EQ(harness.opened, QStringList{"B"});
    EXPECT_EQ(rig.navigator->routes().last(), (RouteSettings{"tagDetail", QStringLiteral("B")}));
}

// A tag card reacts as every card does: the highlight the moment the button goes down, kept at
// least 110 ms, and the tag's page 40 ms after the release; Enter on the focused card is the same
// tap.
TEST(TagsPageTest, ATagCardLightsUpAtThePressAndOpensFortyMillisecondsAfterTheTap) {
    enum class Way { click, enter };
    for (const Way way : {Way::click, Way::enter}) {
        SCOPED_TRACE(way == Way::click ? "a 20 ms click" : "Enter");
        TagsRig rig(abcd());
        PageHarness harness(rig, 900);
        TagCardGrid *grid = harness.page->grid();
        ASSERT_NE(grid, nullptr);
        ReorderableGridCard *card = grid->cardFor("B");
        QWidget *inner = card->child();
        const QPoint centre = inner->rect().center();
        // Samples the pixel at the card's centre from a fresh rendering. A highlight shows as a
        // lower lightness than the resting colour.
        const auto shade = [&] { return card->grab().toImage().pixelColor(inner->mapTo(card, centre)); };
        const QColor resting = shade();
        ManualClock &clock = rig.knowledge.clock;
        if (way == Way::click) {
            QTest::mousePress(inner, Qt::LeftButton, {}, centre);
            EXPECT_LT(shade().lightness(), resting.lightness()) << "no highlight at the press";
            clock.advance(20ms);
            QTest::mouseRelease(inner, Qt::LeftButton, {}, centre);
        } else {
            inner->setFocus();
            QTest::keyClick(inner, Qt::Key_Return);
        }
        EXPECT_LT(shade().lightness(), resting.lightness()) << "the highlight went with the release";
        // 39 ms and then 1 ms more pin the opening to exactly 40 ms after the tap.
        clock.advance(39ms);
        EXPECT_TRUE(harness.opened.isEmpty()) << "opened before the highlight was seen";
        clock.advance(1ms);
        EXPECT_EQ(harness.opened, QStringList{"B"});
        // Time since the press so far: 20 + 39 + 1 = 60 ms for the click, 39 + 1 = 40 ms for
        // Enter, which has no hold. The next step is then 49 or 69 ms, and both ways stand at 109
        // ms, one short of the end.
        const auto pressedFor = way == Way::click ? 60ms : 40ms;
        clock.advance(110ms - pressedFor - 1ms);
        EXPECT_LT(shade().lightness(), resting.lightness()) << "the highlight ended before 110 ms";
        clock.advance(1ms);
        EXPECT_EQ(shade(), resting) << "the highlight outlived 110 ms";
    }
}

TEST(TagsPageTest, AWheelOverATagCardScrollsTheGrid) {
    QList<Tag> tags;
    // Enough tags to make the grid taller than the rig's 700 px window, otherwise there would be
    // nothing to scroll.
    for (int i = 0; i < 120; ++i)
        tags << knowledgeTag(QString("t%1").arg(i), QString("Tag %1").arg(i));
    TagsRig rig(tags);
    PageHarness harness(rig, 900);
    TagCardGrid *grid = harness.page->grid();
    ASSERT_NE(grid, nullptr);
    ReorderableGridCard *card = grid->cardFor("t1");
    ASSERT_TRUE(card && card->isVisible());
    const QPoint over = card->mapTo(rig.scope.get(), card->rect().center());
    // Makes sure the point really hits something inside the card, since the wheel is sent to the
    // window and not to the card itself.
    ASSERT_TRUE(card->isAncestorOf(rig.scope->childAt(over)));
    EXPECT_TRUE(platformWheel(rig.scope.get(), over, {0, -120}));
    rig.pass();
    EXPECT_GT(grid->verticalScrollBar()->value(), 0);
}

TEST(TagsPageTest, ADroppedTagMovesAtOnceAndStaysWhereItWasDropped) {
    TagsRig rig(abcd());
    PageHarness harness(rig, 900);
    TagCardGrid *grid = harness.page->grid();
    ASSERT_NE(grid, nullptr);
    holdAndDrop(rig, grid->cardFor("A"), grid->cardFor("C"));
    // A takes the place C had: without A the list is B, C, D, and A goes in at index 2.
    EXPECT_EQ(shownIds(*grid), (QStringList{"B", "C", "A", "D"}));

    // Renaming a tag afterwards keeps the new order in the store.
    const Tag b = rig.tags().state().tags().first();
    rig.tags().add(TagUpdated{b.id(), {.name = "Beta 2"}});
    rig.settle();
    // Loading again replaces the list with the stored one, so an order kept only in the page would
    // be lost here.
    rig.tags().add(LoadTagsEvent{});
    rig.settle();
    EXPECT_EQ(shownIds(*grid), (QStringList{"B", "C", "A", "D"}));

    // The same drag towards the front: D takes B's index 0 and the others move back by one.
    holdAndDrop(rig, grid->cardFor("D"), grid->cardFor("B"));
    EXPECT_EQ(shownIds(*grid), (QStringList{"D", "B", "C", "A"}));
}

TEST(TagsPageTest, LoadingShowsOnlyTheProgress) {
    TagsRig rig({});
    // Held before the load is requested, so the state stays at loading while the page is built.
    rig.knowledge.tagsRepository.hold("getTags");
    rig.tags().add(LoadTagsEvent{});
    processPendingEvents();
    ASSERT_EQ(rig.tags().state().status(), TagsStatus::loading);
    PageHarness harness(rig, 900);
    EXPECT_NE(harness.page->progress(), nullptr);
    EXPECT_EQ(harness.page->grid(), nullptr);
    EXPECT_EQ(harness.page->header(), nullptr);

    rig.knowledge.tagsRepository.release("getTags");
    rig.settle();
    EXPECT_EQ(harness.page->progress(), nullptr);
    // No tags were loaded, yet a grid appears because 900 px counts as wide.
    EXPECT_NE(harness.page->grid(), nullptr);
}
