/*
 * Checks how a new time for one occurrence of a recurring series is planned. Each test hands the
 * planner a series member, the exceptions already known, the day and the new times, then reads the
 * `after` state of the returned edit. The id source counts its calls in the fixture, so the count
 * tells a newly made exception from a reused one.
 */
#include "features/activities/domain/series/occurrence_time_plan.h"

#include "support/activity_builder.h"
#include "support/activity_exception_builder.h"

#include <gtest/gtest.h>

namespace {

const QDateTime kPlanNow(QDate(2026, 3, 30), QTime(12, 0));
const QDate kClockChangeDay(2026, 3, 29); // clocks go forward in Berlin

QDateTime onDay(QTime time) {
    return QDateTime(kClockChangeDay, time);
}

class OccurrenceTimePlanTest : public ::testing::Test {
protected:
    // The returned function captures the fixture and must not outlive the test. The count lives in
    // the fixture, so a second ids() in the same test goes on with "new2" instead of starting
    // over.
    std::function<QString()> ids() {
        return [this] { return QString("new%1").arg(++m_calls); };
    }
    int m_calls = 0;
    // A member split off the series "root".
    Activity m_member =
        anActivity().id("m1").rootSeriesId("root").daily().startingOn({2026, 3, 1}).at(QTime(7, 0)).build();
};

} // namespace

TEST_F(OccurrenceTimePlanTest, FirstChangeOfADayMakesANewException) {
    // Neither row may be reused: the first is on the right day but deleted, the second belongs to
    // the 30th.
    const QList<ActivityException> exceptions{
        anException().id("marker").forSeries("root").on(kClockChangeDay).deleted(), // a deletion is not a
                                                                                    // change to reuse
        anException().id("otherDay").forSeries("root").on(kClockChangeDay.addDays(1)).at(QTime(6, 0)),
    };
    const auto saved =
        planUpdateRecurringOccurrenceTime(m_member, exceptions, kClockChangeDay, onDay(QTime(9, 0)),
                                          onDay(QTime(10, 0)), ids(), kPlanNow)
            .after;

    EXPECT_EQ(m_calls, 1);
    // The series is "root" although the changed member is "m1", because exceptions hang on the
    // root of a split series.
    EXPECT_EQ(saved, ActivityException({.id = "new1",
                                        .seriesId = "root",
                                        .originalDate = kClockChangeDay.startOfDay(),
                                        .overrideDueTime = onDay(QTime(9, 0)),
                                        .overrideEndTime = onDay(QTime(10, 0)),
                                        .isDeleted = false,
                                        .createdAt = kPlanNow,
                                        .updatedAt = kPlanNow}));
}

TEST_F(OccurrenceTimePlanTest, ChangingTheSameDayAgainUpdatesItsException) {
    QList<ActivityException> exceptions;
    // The list is still empty when this plan is made, so it yields "new1"; appending it gives the
    // second plan something to find.
    exceptions.append(planUpdateRecurringOccurrenceTime(m_member, exceptions, kClockChangeDay,
                                                        onDay(QTime(9, 0)), onDay(QTime(10, 0)), ids(),
                                                        kPlanNow)
                          .after);
    const QDateTime later = kPlanNow.addSecs(60);
    const ActivityExceptionEdit edit = planUpdateRecurringOccurrenceTime(
        m_member, exceptions, kClockChangeDay, onDay(QTime(11, 0)), std::nullopt, ids(), later);
    EXPECT_EQ(edit.before, exceptions[0]) << "the change it was made of";
    const ActivityException &again = edit.after;

    // One call over both plans: the second took no id.
    EXPECT_EQ(m_calls, 1);
    EXPECT_EQ(again.id(), "new1");
    EXPECT_EQ(again.overrideDueTime(), onDay(QTime(11, 0)));
    EXPECT_EQ(again.overrideEndTime(), onDay(QTime(10, 0))) << "no end time keeps the old end override";
    EXPECT_EQ(again.createdAt(), kPlanNow);
    EXPECT_EQ(again.updatedAt(), later);
}

TEST_F(OccurrenceTimePlanTest, KeepsTheOtherOverridesOfTheDay) {
    // This row is not deleted, so it is the one to update, and its title must survive a change of
    // time.
    const ActivityException renamed =
        anException().id("x").forSeries("root").on(kClockChangeDay).title("Late run");
    const auto saved =
        planUpdateRecurringOccurrenceTime(m_member, {renamed}, kClockChangeDay, onDay(QTime(21, 0)),
                                          onDay(QTime(22, 0)), ids(), kPlanNow)
            .after;
    EXPECT_EQ(saved.id(), "x");
    EXPECT_EQ(saved.overrideTitle(), "Late run");
    EXPECT_EQ(saved.overrideEndTime(), onDay(QTime(22, 0)));
    EXPECT_EQ(m_calls, 0);
}
