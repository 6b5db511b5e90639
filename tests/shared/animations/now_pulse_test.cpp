#include "shared/animations/now_pulse.h"

#include "core/clock/manual_clock.h"
#include "shared/animations/animation_clock.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class NowPulseTest : public ::testing::Test {
protected:
    void SetUp() override { AnimationClock::set(&clock); }
    void TearDown() override { AnimationClock::set(nullptr); }

    ManualClock clock;
};

TEST_F(NowPulseTest, BreathesUpAndDownInTwelveFramesASecond) {
    NowPulse pulse(2s);
    QList<double> frames;
    QObject::connect(&pulse, &NowPulse::frame, &pulse, [&] { frames.append(pulse.value()); });
    pulse.start();
    EXPECT_EQ(pulse.value(), 0);
    clock.advance(1s);
    EXPECT_EQ(frames.size(), NowPulse::kStepsPerWay / 2) << "a frame per step, not per display frame";
    EXPECT_DOUBLE_EQ(pulse.value(), 0.5);
    clock.advance(1s);
    EXPECT_DOUBLE_EQ(pulse.value(), 1.0);
    clock.advance(1s);
    EXPECT_DOUBLE_EQ(pulse.value(), 0.5) << "and back down";
    clock.advance(1s);
    EXPECT_DOUBLE_EQ(pulse.value(), 0.0);
    ASSERT_EQ(frames.size(), 4 * NowPulse::kStepsPerWay / 2);
    for (qsizetype i = 1; i < frames.size(); ++i)
        EXPECT_NEAR(std::abs(frames[i] - frames[i - 1]), 1.0 / NowPulse::kStepsPerWay, 1e-9) << i;
}

TEST_F(NowPulseTest, AStoppedPulseHoldsItsValueAndAsksForNothing) {
    NowPulse pulse(2s);
    int frames = 0;
    QObject::connect(&pulse, &NowPulse::frame, &pulse, [&] { ++frames; });
    pulse.start();
    clock.advance(500ms);
    pulse.stop();
    const double held = pulse.value();
    EXPECT_DOUBLE_EQ(held, 0.25);
    const int before = frames;
    clock.advance(5s);
    EXPECT_EQ(frames, before);
    EXPECT_EQ(clock.pendingTimers(), 0);
    EXPECT_DOUBLE_EQ(pulse.value(), held);
    pulse.start();
    pulse.start();
    clock.advance(500ms);
    EXPECT_DOUBLE_EQ(pulse.value(), 0.5) << "it goes on from where it stood";
}

} // namespace
