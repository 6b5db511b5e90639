#include "shared/animations/stepped_pulse.h"

#include "core/clock/manual_clock.h"
#include "shared/animations/animation_clock.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class SteppedPulseTest : public ::testing::Test {
protected:
    void SetUp() override { AnimationClock::set(&clock); }
    void TearDown() override { AnimationClock::set(nullptr); }

    ManualClock clock;
};

TEST_F(SteppedPulseTest, BreathesUpAndDownOneFramePerStep) {
    SteppedPulse pulse(2s, 24);
    QList<double> frames;
    QObject::connect(&pulse, &SteppedPulse::frame, &pulse, [&] { frames.append(pulse.value()); });
    pulse.start();
    EXPECT_EQ(pulse.value(), 0);
    clock.advance(1s);
    EXPECT_EQ(frames.size(), 12) << "a frame per step, not per display frame";
    EXPECT_DOUBLE_EQ(pulse.value(), 0.5);
    clock.advance(1s);
    EXPECT_DOUBLE_EQ(pulse.value(), 1.0);
    clock.advance(1s);
    EXPECT_DOUBLE_EQ(pulse.value(), 0.5) << "and back down";
    clock.advance(1s);
    EXPECT_DOUBLE_EQ(pulse.value(), 0.0);
    ASSERT_EQ(frames.size(), 48);
    for (qsizetype i = 1; i < frames.size(); ++i)
        EXPECT_NEAR(std::abs(frames[i] - frames[i - 1]), 1.0 / 24, 1e-9) << i;
}

TEST_F(SteppedPulseTest, AStoppedPulseHoldsItsValueAndAResetOneGoesBackToZero) {
    SteppedPulse pulse(600ms, 10);
    int frames = 0;
    QObject::connect(&pulse, &SteppedPulse::frame, &pulse, [&] { ++frames; });
    pulse.start();
    clock.advance(300ms);
    pulse.stop();
    EXPECT_DOUBLE_EQ(pulse.value(), 0.5);
    const int before = frames;
    clock.advance(5s);
    EXPECT_EQ(frames, before);
    EXPECT_EQ(clock.pendingTimers(), 0);
    EXPECT_DOUBLE_EQ(pulse.value(), 0.5);
    pulse.start();
    pulse.start();
    clock.advance(120ms);
    EXPECT_DOUBLE_EQ(pulse.value(), 0.7) << "it goes on from where it stood";

    pulse.reset();
    EXPECT_FALSE(pulse.isRunning());
    EXPECT_EQ(pulse.value(), 0);
    EXPECT_EQ(frames, before + 3) << "two steps, then the reset shows";
    pulse.reset();
    EXPECT_EQ(frames, before + 3) << "already at zero";
}

} // namespace
