#include "shared/animations/keyed_tweens.h"

#include "core/clock/manual_clock.h"
#include "shared/animations/animation_clock.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class KeyedTweensTest : public ::testing::Test {
protected:
    void SetUp() override { AnimationClock::set(&clock); }
    void TearDown() override { AnimationClock::set(nullptr); }

    ManualClock clock;
};

// Painters of thousands of keys keep the last answer while the revision stays and nothing runs;
// that is only sound if every change that could alter an answer moves the revision.
TEST_F(KeyedTweensTest, TheRevisionMovesWithEveryChangeThatAltersAnAnswer) {
    for (const std::optional<double> rest : {std::optional<double>(), std::optional<double>(1.0)}) {
        SCOPED_TRACE(rest ? "with a resting value" : "without one");
        KeyedTweens tweens(200ms, rest);
        EXPECT_EQ(tweens.value(QStringLiteral("a"), 1.0), 1.0);
        const quint64 settled = tweens.revision();
        EXPECT_EQ(tweens.value(QStringLiteral("a"), 1.0), 1.0);
        EXPECT_EQ(tweens.revision(), settled) << "asking again changes nothing";
        EXPECT_FALSE(tweens.isRunning());

        EXPECT_EQ(tweens.value(QStringLiteral("a"), 0.5), 1.0);
        const quint64 dimming = tweens.revision();
        EXPECT_NE(dimming, settled);
        EXPECT_TRUE(tweens.isRunning());
        clock.advance(100ms);
        EXPECT_TRUE(tweens.isRunning());
        EXPECT_DOUBLE_EQ(tweens.value(QStringLiteral("a"), 0.5), 0.75);
        clock.advance(100ms);
        EXPECT_FALSE(tweens.isRunning()) << "over on the animation clock, whatever the frame timer did";
        EXPECT_DOUBLE_EQ(tweens.value(QStringLiteral("a"), 0.5), 0.5);

        // A run back starts a new revision and runs until its own end.
        clock.advance(50ms);
        tweens.value(QStringLiteral("a"), 1.0);
        EXPECT_NE(tweens.revision(), dimming);
        clock.advance(150ms);
        EXPECT_TRUE(tweens.isRunning());
        clock.advance(50ms);
        EXPECT_FALSE(tweens.isRunning());

        const quint64 beforeClear = tweens.revision();
        tweens.clear();
        EXPECT_NE(tweens.revision(), beforeClear);
    }
}

} // namespace
