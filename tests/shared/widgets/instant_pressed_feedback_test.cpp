/*
 * Drives a surface with press feedback through mouse, wheel and key events and steps a manual
 * clock to the millisecond. Two delays are measured: the highlight lasts at least 110 ms from the
 * press, and the tap runs 40 ms after the release. Moving away, scrolling or deleting the surface
 * in between must cancel the tap. The fixture counts taps through the onTap callback.
 */
#include "shared/widgets/instant_pressed_feedback.h"

#include "core/clock/manual_clock.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/ui_scope.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QTest>

using namespace std::chrono_literals;

namespace {

class InstantPressedFeedbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        AnimationClock::set(&clock);
        scope.resize(300, 200);
        surface = new QWidget;
        scope.setContent(surface);
        feedback = new InstantPressedFeedback(surface, {.onTap = [this] { ++taps; }});
        scope.show();
    }
    void TearDown() override { AnimationClock::set(nullptr); }

    QPoint centre() const { return surface->rect().center(); }

    ManualClock clock;
    UiScope scope;
    QWidget *surface = nullptr;
    InstantPressedFeedback *feedback = nullptr;
    int taps = 0;
};

TEST_F(InstantPressedFeedbackTest, AShortClickKeepsTheHighlightForItsMinimumAndTapsFortyMsLater) {
    QTest::mousePress(surface, Qt::LeftButton, {}, centre());
    EXPECT_TRUE(feedback->isPressed());
    clock.advance(20ms);
    QTest::mouseRelease(surface, Qt::LeftButton, {}, centre());
    EXPECT_TRUE(feedback->isPressed()) << "a 20 ms click still shows the highlight";
    // This is 59 ms after the press and 39 after the release at 20. The next millisecond completes
    // the 40 ms delay, and 50 more reach the highlight's 110.
    clock.advance(39ms);
    EXPECT_EQ(taps, 0);
    clock.advance(1ms);
    EXPECT_EQ(taps, 1) << "40 ms after the release";
    clock.advance(49ms);
    EXPECT_TRUE(feedback->isPressed());
    clock.advance(1ms);
    EXPECT_FALSE(feedback->isPressed()) << "110 ms after the press";
}

TEST_F(InstantPressedFeedbackTest, ALongPressReleasesTheHighlightAtOnce) {
    QTest::mousePress(surface, Qt::LeftButton, {}, centre());
    clock.advance(300ms);
    QTest::mouseRelease(surface, Qt::LeftButton, {}, centre());
    // 300 ms is already past the 110 ms minimum, so nothing is left to wait for and the highlight
    // ends without the clock moving. The tap still has its own 40 ms to wait.
    EXPECT_FALSE(feedback->isPressed());
    clock.advance(40ms);
    EXPECT_EQ(taps, 1);
}

TEST_F(InstantPressedFeedbackTest, APressThatMovesAwayOrScrollsClearsAtOnceAndRunsNothing) {
    struct Case {
        const char *name;
        std::function<void()> interrupt;
    };
    const Case cases[] = {
        {"moved past the drag distance",
         [this] { QTest::mouseMove(surface, centre() + QPoint(QApplication::startDragDistance() + 2, 0)); }},
        {"taken by a wheel scroll",
         [this] {
             // An angle delta of -120 is one notch of an ordinary wheel. The left button is
             // reported as held, since the press is still going on.
             QWheelEvent wheel(QPointF(centre()), surface->mapToGlobal(QPointF(centre())), {},
                               QPoint(0, -120), Qt::LeftButton, {}, Qt::NoScrollPhase, false);
             QApplication::sendEvent(surface, &wheel);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTest::mousePress(surface, Qt::LeftButton, {}, centre());
        clock.advance(5ms);
        c.interrupt();
        EXPECT_FALSE(feedback->isPressed());
        QTest::mouseRelease(surface, Qt::LeftButton, {}, centre());
        // 200 ms is longer than both delays, so a tap that had merely been postponed would be
        // counted.
        clock.advance(200ms);
        EXPECT_EQ(taps, 0);
    }
}

TEST_F(InstantPressedFeedbackTest, ASurfaceRemovedBeforeTheDelayRunsNoAction) {
    QTest::mouseClick(surface, Qt::LeftButton, {}, centre());
    // The click has left a tap waiting for its 40 ms. Once the surface is gone that tap must be
    // dropped, and surface dangles, so centre() can't be called after this.
    delete surface;
    clock.advance(100ms);
    EXPECT_EQ(taps, 0);
}

TEST_F(InstantPressedFeedbackTest, EnterAndSpaceTapAFocusedSurface) {
    surface->setFocus();
    QTest::keyClick(surface, Qt::Key_Return);
    EXPECT_TRUE(feedback->isPressed());
    QTest::keyClick(surface, Qt::Key_Space);
    clock.advance(40ms);
    // Both keys were pressed with no time between them, yet each gives its own tap: the second
    // doesn't replace the one still waiting.
    EXPECT_EQ(taps, 2);
    // 40 + 70 = 110 ms after the key presses, the same minimum as for the mouse.
    clock.advance(70ms);
    EXPECT_FALSE(feedback->isPressed());
}

TEST_F(InstantPressedFeedbackTest, TheHighlightCoversTheSurfacesChildren) {
    auto *child = new QWidget(surface);
    // The child paints over the whole surface, so a highlight drawn as part of the surface's own
    // background would be hidden behind it.
    child->setAutoFillBackground(true);
    child->setGeometry(surface->rect());
    child->show();
    feedback->setHighlightColor(QColor(255, 0, 0));
    const QColor before = scope.grab().toImage().pixelColor(centre());
    QTest::mousePress(surface, Qt::LeftButton, {}, centre());
    const QColor during = scope.grab().toImage().pixelColor(centre());
    EXPECT_NE(before, during);
    // The highlight colour is opaque, so the pixel must equal it exactly and not a blend with the
    // child.
    EXPECT_EQ(during, QColor(255, 0, 0));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, centre());
}

} // namespace
