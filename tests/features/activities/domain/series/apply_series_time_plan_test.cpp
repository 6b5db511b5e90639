/*
 * Checks the plan for giving a whole series new times of day. The planner takes any activity of
 * the series, the list of activities, the exceptions and the new times, and returns the updated
 * root, the updated members and the ids of exceptions to delete. The tests compare that result
 * with copies made through copyWith().
 */
#include "features/activities/domain/series/apply_series_time_plan.h"

#include "support/activity_builder.h"
#include "support/activity_exception_builder.h"

#include <gtest/gtest.h>

namespace {

const QDateTime kApplyNow(QDate(2026, 3, 29), QTime(12, 0));
// The new times are dated 29 March although the series starts on the 1st; the plan stores these
// values as given and leaves the due date alone.
const QDateTime kDue(QDate(2026, 3, 29), QTime(9, 0));
const QDateTime kEnd(QDate(2026, 3, 29), QTime(10, 30));

// Returns the builder and not a finished activity, so that a test can still add a root or another
// end time.
ActivityBuilder timed(const char *id) {
    return anActivity().id(id).daily().startingOn({2026, 3, 1}).at(QTime(7, 0)).until(QTime(8, 0));
}

} // namespace

TEST(ApplySeriesTimePlanTest, RootMembersAndChangedOccurrencesOfTheSeries) {
    const Activity root = timed("root");
    const Activity member = timed("m1").rootSeriesId("root");
    const Activity otherMember = timed("m2").rootSeriesId("root").until(QTime(23, 0));
    const Activity unrelated = timed("solo");
    // Both changed days go, even change2, which only has a new title. The deleted marker stays, or
    // its hidden day would reappear, and the exception of another series is not touched.
    const QList<ActivityException> exceptions{
        anException().id("change1").forSeries("root").on({2026, 3, 3}).at(QTime(6, 0)),
        anException().id("marker").forSeries("root").on({2026, 3, 4}).deleted(),
        anException().id("foreign").forSeries("solo").on({2026, 3, 3}).at(QTime(6, 0)),
        anException().id("change2").forSeries("root").on({2026, 3, 5}).title("renamed"),
    };

    // Asked from a member: the plan works on the whole series through its root.
    const auto plan = planApplyTimeChangesToSeries(member, {unrelated, otherMember, root, member}, exceptions,
                                                   kDue, kEnd, kApplyNow);

    EXPECT_EQ(plan.exceptionIdsToDelete, (QStringList{"change1", "change2"}));
    EXPECT_EQ(plan.updatedRoot, root.copyWith({.dueTime = kDue, .endTime = kEnd, .updatedAt = kApplyNow}));
    ASSERT_EQ(plan.updatedMembers.size(), 2);
    // Members come in the order of the list passed in, without the root and the unrelated
    // activity.
    EXPECT_EQ(plan.updatedMembers[0],
              otherMember.copyWith({.dueTime = kDue, .endTime = kEnd, .updatedAt = kApplyNow}));
    EXPECT_EQ(plan.updatedMembers[1],
              member.copyWith({.dueTime = kDue, .endTime = kEnd, .updatedAt = kApplyNow}));
}

TEST(ApplySeriesTimePlanTest, NoEndTimeClearsEveryEnd) {
    const Activity root = timed("root");
    const Activity member = timed("m1").rootSeriesId("root");
    // A missing end is an instruction to clear the end, not to keep the old 08:00.
    const auto plan = planApplyTimeChangesToSeries(root, {root, member}, {}, kDue, std::nullopt, kApplyNow);

    EXPECT_EQ(plan.updatedRoot.dueTime(), kDue);
    EXPECT_FALSE(plan.updatedRoot.endTime());
    ASSERT_EQ(plan.updatedMembers.size(), 1);
    EXPECT_EQ(plan.updatedMembers[0].dueTime(), kDue);
    EXPECT_FALSE(plan.updatedMembers[0].endTime());
}

TEST(ApplySeriesTimePlanTest, NoStartTimeTakesBothTimesOffRootAndMembers) {
    const Activity root = timed("root");
    const Activity member = timed("m1").rootSeriesId("root");
    const auto plan =
        planApplyTimeChangesToSeries(root, {root, member}, {}, std::nullopt, std::nullopt, kApplyNow);

    // Comparing the whole activity shows that nothing but the two times and the update stamp
    // changes.
    EXPECT_EQ(plan.updatedRoot,
              root.copyWith({.updatedAt = kApplyNow, .resetDueTime = true, .resetEndTime = true}));
    ASSERT_EQ(plan.updatedMembers.size(), 1);
    EXPECT_FALSE(plan.updatedMembers[0].dueTime());
    EXPECT_FALSE(plan.updatedMembers[0].endTime());
    EXPECT_EQ(plan.updatedMembers[0].dueDate(), member.dueDate()) << "the dates stay";
}

TEST(ApplySeriesTimePlanTest, GivenActivityServesAsRootWhenTheRootIsNotListed) {
    const Activity member = timed("m1").rootSeriesId("gone");
    const Activity sibling = timed("m2").rootSeriesId("gone");
    // Neither the root "gone" nor the member itself is in the list; the sibling is found through
    // the root id they share.
    const auto plan = planApplyTimeChangesToSeries(member, {sibling}, {}, kDue, kEnd, kApplyNow);

    // The given activity takes the place of the root, so it must not turn up among the members as
    // well.
    EXPECT_EQ(plan.updatedRoot, member.copyWith({.dueTime = kDue, .endTime = kEnd, .updatedAt = kApplyNow}));
    ASSERT_EQ(plan.updatedMembers.size(), 1);
    EXPECT_EQ(plan.updatedMembers[0].id(), "m2");
    EXPECT_TRUE(plan.exceptionIdsToDelete.isEmpty());
}
