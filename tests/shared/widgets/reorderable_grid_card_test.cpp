/*
 * Drives real ReorderableGridCard widgets with synthetic Qt mouse and key events and checks what
 * their callbacks report. The fixture puts a manual clock behind the animations, so holds, fades
 * and edge scrolling move only when a test advances it. A pointer test runs in a fixed order:
 * press and hold, move, then release or Escape. The callbacks only append to vectors or count, so
 * a reorder never changes the layout and later steps can rely on the starting positions.
 */
#include "shared/widgets/reorderable_grid_card.h"

#include "core/clock/manual_clock.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/instant_pressed_feedback.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "shared/widgets/ui_scope.h"
#include "support/shown_drag_feedback.h"

#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace std::chrono_literals;

namespace {

struct Drop {
    QString dragged;
    QString target;
};

// Three cards of 100 px stacked in a scroll area 250 px high over 1000 px of content.
class ReorderableGridCardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before any widget exists, so that nothing built below can start on another clock.
        // TearDown clears it again, because the clock dies with the fixture.
        AnimationClock::set(&clock);
        scope.resize(300, 250);
        area = new QScrollArea;
        area->setFrameShape(QFrame::NoFrame);
        auto *content = new QWidget;
        content->setFixedSize(280, 1000);
        for (int i = 0; i < 3; ++i) {
            auto *inner = new QWidget;
            new InstantPressedFeedback(inner, {.onTap = [this] { ++taps; }});
            // Ids are "a", "b" and "c", in the same order as the indexes into cards.
            const QString id = QString(QChar(u'a' + i));
            auto *card = new ReorderableGridCard(
                id, inner,
                {.onReorder =
                     [this](const QString &d, const QString &t) {
                         drops.push_back({d, t});
                     },
                 .onDragStarted = [this] { ++starts; },
                 .onDragEnded = [this](ReorderableGridCard::DragEnd end) { ends.push_back(end); }},
                content);
            // Tops fall at 0, 110 and 220, which leaves a 10 px gap between neighbours.
            card->setGeometry(0, i * 110, 280, 100);
            cards.push_back(card);
        }
        area->setWidget(content);
        scope.setContent(area);
        scope.show();
    }
    void TearDown() override { AnimationClock::set(nullptr); }

    QPoint centreOf(int i) const { return cards[size_t(i)]->child()->rect().center(); }
    // Leaves the button down: the caller has to finish with a release or Escape.
    void hold(int i) {
        QTest::mousePress(cards[size_t(i)]->child(), Qt::LeftButton, {}, centreOf(i));
        clock.advance(500ms);
    }
    // The event goes straight to the card being dragged, whichever card lies under the point. It
    // carries the point twice, in that card's own coordinates and in global ones.
    void moveOver(int from, QPoint inScope) {
        QMouseEvent move(QEvent::MouseMove, QPointF(cards[size_t(from)]->mapFrom(&scope, inScope)),
                         QPointF(scope.mapToGlobal(inScope)), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(cards[size_t(from)], &move);
    }
    QPoint inScope(int i) const { return cards[size_t(i)]->mapTo(&scope, cards[size_t(i)]->rect().center()); }

    // Declared before scope, so it is destroyed after the widgets that scope holds.
    ManualClock clock;
    UiScope scope;
    QScrollArea *area = nullptr;
    std::vector<ReorderableGridCard *> cards;
    std::vector<Drop> drops;
    std::vector<ReorderableGridCard::DragEnd> ends;
    int starts = 0;
    int taps = 0;
};

TEST_F(ReorderableGridCardTest, AHeldCardDroppedOnAnotherReordersOnceAndTapsNothing) {
    hold(0);
    ASSERT_TRUE(cards[0]->isDragging());
    EXPECT_EQ(starts, 1);
    auto *picture = shownDragFeedback(&scope);
    ASSERT_TRUE(picture) << "its picture follows the pointer";
    EXPECT_EQ(picture->opacity(), 0.95);
    moveOver(0, inScope(1));
    EXPECT_EQ(picture->globalHotSpot(), scope.mapToGlobal(inScope(1)));
    EXPECT_TRUE(cards[1]->isDropTarget());
    clock.advance(120ms);
    EXPECT_DOUBLE_EQ(cards[1]->targetBorderOpacity(), 1);
    // The release also goes to the dragged card. Card 1's centre, mapped into card 0, lies below
    // card 0's own 100 px.
    QTest::mouseRelease(cards[0], Qt::LeftButton, {}, cards[0]->mapFrom(&scope, inScope(1)));
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].dragged, QStringLiteral("a"));
    EXPECT_EQ(drops[0].target, QStringLiteral("b"));
    EXPECT_FALSE(cards[0]->isDragging());
    EXPECT_FALSE(cards[1]->isDropTarget());
    // Time runs on before the check, so a tap that came late would be counted too.
    clock.advance(200ms);
    EXPECT_EQ(taps, 0);
}

TEST_F(ReorderableGridCardTest, AltShiftAndAnArrowDropAFocusedCardOntoItsNeighbour) {
    QWidget *middle = cards[1]->child();
    middle->setFocusPolicy(Qt::StrongFocus);
    QTest::keyClick(middle, Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier);
    // Since no card has moved, "b" is still in the middle and Up finds "a".
    QTest::keyClick(middle, Qt::Key_Up, Qt::AltModifier | Qt::ShiftModifier);
    QTest::keyClick(middle, Qt::Key_Left, Qt::AltModifier | Qt::ShiftModifier); // nothing that way
    QTest::keyClick(middle, Qt::Key_Down, Qt::AltModifier);                     // not the chord
    ASSERT_EQ(drops.size(), 2u);
    EXPECT_EQ(drops[0].target, QStringLiteral("c"));
    EXPECT_EQ(drops[1].target, QStringLiteral("a"));
    EXPECT_EQ(drops[1].dragged, QStringLiteral("b"));
    EXPECT_EQ(starts, 0) << "no drag is shown";
}

TEST_F(ReorderableGridCardTest, ACardIsNeverItsOwnTargetAndEscapePutsItBack) {
    hold(0);
    moveOver(0, inScope(0));
    EXPECT_FALSE(cards[0]->isDropTarget());
    moveOver(0, inScope(2));
    EXPECT_TRUE(cards[2]->isDropTarget());
    // With no focused widget, the scope itself gets the key.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &scope, Qt::Key_Escape);
    EXPECT_FALSE(cards[0]->isDragging());
    EXPECT_FALSE(cards[2]->isDropTarget());
    // The button comes up over card 2 after the cancel, and this must not count as a drop.
    QTest::mouseRelease(cards[0], Qt::LeftButton, {}, cards[0]->mapFrom(&scope, inScope(2)));
    EXPECT_TRUE(drops.empty());
}

TEST_F(ReorderableGridCardTest, APressThatMovesBeforeTheHoldIsNoDrag) {
    QTest::mousePress(cards[0]->child(), Qt::LeftButton, {}, centreOf(0));
    QTest::mouseMove(cards[0]->child(), centreOf(0) + QPoint(0, 20));
    // Longer than the 500 ms that hold() waits, so only the early 20 px move can have prevented
    // the drag.
    clock.advance(600ms);
    EXPECT_FALSE(cards[0]->isDragging());
    EXPECT_EQ(starts, 0);
}

TEST_F(ReorderableGridCardTest, HeldAtTheBottomEdgeTheAreaScrollsUntilReleased) {
    hold(1);
    // 5 px above the bottom of the 250 px scope.
    moveOver(1, QPoint(150, 245));
    clock.advance(100ms);
    const int scrolled = area->verticalScrollBar()->value();
    EXPECT_GT(scrolled, 0);
    QTest::mouseRelease(cards[1], Qt::LeftButton, {}, cards[1]->mapFrom(&scope, QPoint(150, 245)));
    clock.advance(200ms);
    // Exact equality: a single further scroll step in those 200 ms would fail.
    EXPECT_EQ(area->verticalScrollBar()->value(), scrolled);
}

} // namespace

TEST_F(ReorderableGridCardTest, EveryDragReportsHowItEnded) {
    using End = ReorderableGridCard::DragEnd;
    // The cards are 280 px wide, so x = 290 misses them at any height.
    const QPoint besideTheCards(290, 50);
    struct Case {
        const char *name;
        std::optional<QPoint> releaseAt; // none: Escape
        End expected;
        size_t drops;
    };
    // The Escape case stays last because it sends no release, and a following case would press a
    // button that is already down.
    const Case cases[] = {
        {"dropped on another card", inScope(1), End::dropped, 1},
        {"released where it was picked up", inScope(0), End::released, 0},
        {"released beside the cards", besideTheCards, End::released, 0},
        {"put back", std::nullopt, End::cancelled, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so earlier results must go before the next hold.
        drops.clear();
        ends.clear();
        hold(0);
        if (c.releaseAt) {
            moveOver(0, *c.releaseAt);
            QTest::mouseRelease(cards[0], Qt::LeftButton, {}, cards[0]->mapFrom(&scope, *c.releaseAt));
        } else {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &scope,
                            Qt::Key_Escape);
        }
        EXPECT_EQ(drops.size(), c.drops);
        // Comparing the whole vector also catches a drag that reports its end twice or not at all.
        EXPECT_EQ(ends, std::vector<End>{c.expected});
    }
}
