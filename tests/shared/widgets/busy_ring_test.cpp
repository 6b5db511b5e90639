/*
 * Checks that a busy ring animates only while it is visible, on a manual clock that moves only
 * when told to. The clock is installed before the ring exists and taken away after the inner block
 * has destroyed the window.
 */
#include "shared/widgets/busy_ring.h"

#include "core/clock/manual_clock.h"
#include "shared/animations/animation_clock.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(BusyRingTest, TurnsOnlyWhileShown) {
    ManualClock clock;
    AnimationClock::set(&clock);
    {
        QWidget window;
        window.setAttribute(Qt::WA_DontShowOnScreen);
        auto *ring = new BusyRing(20, &window);
        ring->hide();
        window.show();
        EXPECT_FALSE(ring->isSpinning()) << "a hidden ring costs no frames";

        ring->show();
        EXPECT_TRUE(ring->isSpinning());
        clock.advance(250ms);
        EXPECT_NEAR(ring->turn(), 0.25, 0.02);
        // It starts the next turn at the end of each one.
        clock.advance(800ms);
        // A turn lasts one second, so 250 + 800 = 1050 ms leaves the ring about 0.05 into its
        // second turn.
        EXPECT_TRUE(ring->isSpinning());
        EXPECT_LT(ring->turn(), 0.2);

        ring->hide();
        EXPECT_FALSE(ring->isSpinning());
    }
    AnimationClock::set(nullptr);
}

} // namespace
