/*
 * Checks how completion is decided and recorded for one-off activities and repeating series.
 * Completion of a series is kept per day as a list of moments, with lastCompletedOn standing in
 * when that list is empty, while a one-off relies on its status. The read tests come first, then
 * marking and unmarking, which return changed copies, stamp them with the given time and keep
 * lastCompletedOn in step with the list. Days are local calendar days, so stored times of day must
 * not affect a match.
 */
#include "features/activities/domain/entities/activity_completion.h"
#include "support/local_date_time.h"

#include <gtest/gtest.h>

namespace {

const QDateTime kNow = at(QDate(2026, 10, 26), 12);

// The fixed fields are written after the caller's extras, so an id, title, dueDate or createdAt
// passed in extra is lost. Status and completion fields pass through.
Activity completable(ActivityPeriodicity periodicity, Activity::Fields extra = {}) {
    extra.id = "a1";
    extra.title = "Read";
    extra.periodicity = periodicity;
    extra.dueDate = at(QDate(2026, 10, 1));
    extra.createdAt = at(QDate(2026, 10, 1), 8);
    return Activity(std::move(extra));
}

} // namespace

TEST(ActivityCompletionTest, SameDayComparesCalendarDays) {
    const QDate day(2026, 10, 25);
    EXPECT_TRUE(ActivityCompletion::isSameDay(at(day, 0, 30), at(day, 23, 59)));
    // 23:30 UTC on the 24th is 01:30 on the 25th at UTC+2, so the moments must be turned into
    // local days before they are compared.
    EXPECT_TRUE(
        ActivityCompletion::isSameDay(QDateTime(day.addDays(-1), QTime(23, 30), Qt::UTC), at(day, 12)));
    EXPECT_FALSE(ActivityCompletion::isSameDay(at(day), at(day.addDays(1))));
    EXPECT_FALSE(ActivityCompletion::isSameDay(std::nullopt, at(day)));
    EXPECT_FALSE(ActivityCompletion::isSameDay(at(day), std::nullopt));
}

TEST(ActivityCompletionTest, CompletedDatesWinOverLastCompletedOn) {
    const QDate day(2026, 10, 25);
    const Activity fallback = completable(ActivityPeriodicity::daily, {.lastCompletedOn = at(day, 18)});
    EXPECT_TRUE(ActivityCompletion::isCompletedOnDay(fallback, day));
    EXPECT_FALSE(ActivityCompletion::isCompletedOnDay(fallback, day.addDays(1)));

    // Once the list has an entry, lastCompletedOn is ignored, even though it names the very day
    // asked about.
    const Activity listed = completable(
        ActivityPeriodicity::daily, {.lastCompletedOn = at(day), .completedDates = {at(day.addDays(-2))}});
    EXPECT_FALSE(ActivityCompletion::isCompletedOnDay(listed, day));
    EXPECT_TRUE(ActivityCompletion::isCompletedOnDay(listed, day.addDays(-2)));
}

TEST(ActivityCompletionTest, CompletedActivity) {
    const QDate day(2026, 10, 25);
    // A recorded day does not complete a one-off; it takes the completed status.
    const Activity oneOffDoneOnDay = completable(ActivityPeriodicity::none, {.completedDates = {at(day)}});
    EXPECT_FALSE(ActivityCompletion::isActivityCompleted(oneOffDoneOnDay, day));
    EXPECT_TRUE(ActivityCompletion::isActivityCompleted(
        completable(ActivityPeriodicity::none, {.status = ActivityStatus::completed}), day));

    // A series is completed day by day, unless its own status is completed, which then covers days
    // missing from the list too.
    const Activity seriesDoneOnDay = completable(ActivityPeriodicity::daily, {.completedDates = {at(day)}});
    EXPECT_TRUE(ActivityCompletion::isActivityCompleted(seriesDoneOnDay, day));
    EXPECT_FALSE(ActivityCompletion::isActivityCompleted(seriesDoneOnDay, day.addDays(1)));
    EXPECT_TRUE(ActivityCompletion::isActivityCompleted(
        completable(ActivityPeriodicity::daily, {.status = ActivityStatus::completed}), day.addDays(1)));
}

TEST(ActivityCompletionTest, MarkAppendsMidnightOnce) {
    const QDate later(2026, 10, 27);
    const QDate day(2026, 10, 25); // the autumn clock change in Europe/Berlin
    // The later day stands first so that appending can be told from sorting: marking the 25th must
    // give 27, 25.
    const Activity a = completable(ActivityPeriodicity::daily,
                                   {.status = ActivityStatus::inProgress, .completedDates = {at(later)}});

    const Activity marked = ActivityCompletion::markCompletedOnDay(a, day, kNow);
    EXPECT_EQ(marked.completedDates(), (QList<QDateTime>{at(later), at(day)}));
    // This is the day just marked, not the latest in the list, which is still the 27th.
    EXPECT_EQ(marked.lastCompletedOn(), at(day));
    EXPECT_EQ(marked.updatedAt(), kNow);
    EXPECT_EQ(marked.status(), ActivityStatus::inProgress);

    // The same day again, stored at another time of day, changes nothing.
    const Activity again = ActivityCompletion::markCompletedOnDay(
        a.copyWith({.completedDates = QList<QDateTime>{at(day, 15)}}), day, kNow);
    EXPECT_EQ(again, a.copyWith({.completedDates = QList<QDateTime>{at(day, 15)}}));
}

TEST(ActivityCompletionTest, UnmarkKeepsTheOtherDaysSortedAndTheLatestAsLast) {
    const QDate day(2026, 10, 25);
    // Out of order on purpose, with the entry to remove at 09:00, so it has to be found by day and
    // not by an equal moment.
    const Activity a = completable(ActivityPeriodicity::daily,
                                   {.lastCompletedOn = at(day),
                                    .completedDates = {at(day.addDays(3)), at(day, 9), at(day.addDays(-4))}});

    const Activity unmarked = ActivityCompletion::unmarkCompletedOnDay(a, day, kNow);
    EXPECT_EQ(unmarked.completedDates(), (QList<QDateTime>{at(day.addDays(-4)), at(day.addDays(3))}));
    // With the 25th gone, the 21st and 28th remain, and the later one becomes lastCompletedOn.
    EXPECT_EQ(unmarked.lastCompletedOn(), at(day.addDays(3)));
    EXPECT_EQ(unmarked.updatedAt(), kNow);

    const Activity only =
        completable(ActivityPeriodicity::daily, {.lastCompletedOn = at(day), .completedDates = {at(day)}});
    const Activity cleared = ActivityCompletion::unmarkCompletedOnDay(only, day, kNow);
    EXPECT_TRUE(cleared.completedDates().isEmpty());
    EXPECT_FALSE(cleared.lastCompletedOn());

    // A day that was not completed still gives a stamped copy.
    EXPECT_EQ(ActivityCompletion::unmarkCompletedOnDay(only, day.addDays(1), kNow).updatedAt(), kNow);
}
