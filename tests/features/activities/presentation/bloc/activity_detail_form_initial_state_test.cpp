#include "features/activities/presentation/bloc/activity_detail_form_initial_state.h"

#include "support/activity_builder.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// A stored number beyond what the form edits (a backup or another device can carry 64 bits)
// shows as the nearest one it can hold, never wrapped round to a small or negative one.
TEST(ActivityDetailFormInitialStateTest, NumbersBeyondTheFormsRangeShowAsTheNearestItHolds) {
    constexpr qint64 kWrapsToOne = (qint64(1) << 32) + 1;
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    const QDate today(2026, 3, 2);
    Activity::Fields f = anActivity().id("a").startingOn(today).build().fields();
    f.periodicity = ActivityPeriodicity::weekly;
    f.repeatDays = {1, kWrapsToOne};
    f.repeatInterval = kWrapsToOne;
    f.repeatCount = std::numeric_limits<qint64>::max();
    f.weekOfMonth = kWrapsToOne;
    f.notificationMinutesBefore = -kWrapsToOne;
    const Activity activity(f);

    for (const bool asSeed : {false, true}) {
        SCOPED_TRACE(asSeed ? "template seed" : "edited activity");
        const ActivityDetailFormState state = ActivityDetailFormInitialState::build(
            {}, today, std::nullopt, std::nullopt, asSeed ? std::nullopt : std::optional(activity),
            asSeed ? std::optional(activity) : std::nullopt);
        EXPECT_EQ(state.repeatDays, QList<int>{1});
        EXPECT_EQ(state.repeatInterval, kMax);
        EXPECT_EQ(state.repeatCount, kMax);
        EXPECT_EQ(state.weekOfMonth, kMax);
        EXPECT_EQ(state.notificationMinutesBefore, kMin);
    }
}

} // namespace
