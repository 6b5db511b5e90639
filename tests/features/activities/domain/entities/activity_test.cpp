/*
 * Checks the activity value type that recurrence, templates and series plans build on: its
 * defaults, copying, equality and hashing, and the conversions between enums and names or indexes.
 * Most tests start from minimal() and change it through copyWith(), which returns a new activity.
 */
#include "features/activities/domain/entities/activity.h"

#include <gtest/gtest.h>

namespace {

// Names only the fields without a usable default, so what a test reads beyond these comes from the
// type itself.
Activity minimal() {
    return Activity({.id = "a1",
                     .title = "Run",
                     .description = "",
                     .type = ActivityType::habit,
                     .status = ActivityStatus::notStarted,
                     .priority = ActivityPriority::medium,
                     .periodicity = ActivityPeriodicity::daily,
                     .createdAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0))});
}

} // namespace

TEST(ActivityTest, RequiredFieldsOnlyTakeTheDefaults) {
    const Activity a = minimal();
    // An activity repeats at every step unless told otherwise, and it is visible everywhere but
    // not pinned.
    EXPECT_EQ(a.repeatInterval(), 1);
    EXPECT_FALSE(a.pinnedToTimeline());
    EXPECT_TRUE(a.showOnTimeline());
    EXPECT_TRUE(a.showInList());
    EXPECT_TRUE(a.showInCategories());
    EXPECT_FALSE(a.isDeleted());
    EXPECT_TRUE(a.tagIds().isEmpty());
    EXPECT_TRUE(a.completedDates().isEmpty());
    EXPECT_TRUE(a.relatedActivityIds().isEmpty());
    EXPECT_FALSE(a.dueDate() || a.endDate() || a.dueTime() || a.endTime() || a.iconName() || a.updatedAt() ||
                 a.lastCompletedOn() || a.sortOrder() || a.repeatEndDate() || a.repeatCount() ||
                 a.monthlyPattern() || a.weekOfMonth() || a.colorValue() || a.notificationMinutesBefore() ||
                 a.rootSeriesId() || a.originalDueDate() || a.parentActivityId() || a.version());
}

TEST(ActivityTest, ResetFlagWinsOverAGivenValue) {
    const Activity a = minimal().copyWith({.dueDate = QDateTime(QDate(2026, 3, 2), QTime())});
    // The patch carries both a new date and the reset flag; the flag wins and the new date is
    // ignored.
    const Activity b = a.copyWith({.dueDate = QDateTime(QDate(2026, 4, 2), QTime()), .resetDueDate = true});
    EXPECT_FALSE(b.dueDate());
}

// An unset member of the patch means "leave alone", so it cannot also mean "clear". That is why
// optional fields have a separate reset flag.
TEST(ActivityTest, EmptyValueKeepsTheFieldAndResetClearsIt) {
    const QDateTime end(QDate(2026, 3, 1), QTime(10, 0));
    const Activity a = minimal().copyWith({.endTime = end});
    EXPECT_EQ(a.copyWith({.title = "Walk"}).endTime(), end);
    EXPECT_FALSE(a.copyWith({.resetEndTime = true}).endTime());
}

TEST(ActivityTest, CopyKeepsDeletionAndVersionAndOnlyClearsSeriesFields) {
    // Goes through the raw fields to set up a deleted, versioned member of a series in one step.
    auto fields = minimal().fields();
    fields.isDeleted = true;
    fields.version = 7;
    fields.sortOrder = 3;
    fields.rootSeriesId = "root";
    fields.originalDueDate = QDateTime(QDate(2026, 2, 1), QTime());
    const Activity a(fields);

    const Activity kept = a.copyWith({.title = "Other"});
    EXPECT_TRUE(kept.isDeleted());
    EXPECT_EQ(kept.version(), 7);
    EXPECT_EQ(kept.sortOrder(), 3);
    EXPECT_EQ(kept.rootSeriesId(), "root");
    // The series id is the root's id where there is one and otherwise the activity's own, so it
    // turns from "root" into "a1" once the root is reset below.
    EXPECT_EQ(kept.seriesId(), "root");

    const Activity cleared =
        a.copyWith({.resetSortOrder = true, .resetRootSeriesId = true, .resetOriginalDueDate = true});
    EXPECT_FALSE(cleared.sortOrder() || cleared.rootSeriesId() || cleared.originalDueDate());
    EXPECT_EQ(cleared.seriesId(), "a1");
    EXPECT_TRUE(cleared.isDeleted());
}

TEST(ActivityTest, EqualityComparesListsInOrderAndHashesAlike) {
    const Activity ab = minimal().copyWith({.tagIds = QStringList{"a", "b"}});
    const Activity ba = minimal().copyWith({.tagIds = QStringList{"b", "a"}});
    // The same tags built from separate strings: equality has to rest on the contents.
    const Activity ab2 = minimal().copyWith({.tagIds = QStringList{QString("a"), QString("b")}});
    EXPECT_NE(ab, ba);
    EXPECT_EQ(ab, ab2);
    EXPECT_EQ(qHash(ab), qHash(ab2));
}

TEST(ActivityTest, DatesCompareByInstant) {
    const QDateTime local(QDate(2026, 3, 1), QTime(9, 0));
    const Activity a = minimal().copyWith({.updatedAt = local});
    // The same moment written in UTC. Equality goes by the instant, so the hash must not depend on
    // the time zone either.
    const Activity b = minimal().copyWith({.updatedAt = local.toUTC()});
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
}

TEST(ActivityTest, EnumNamesAndIndexes) {
    // enumText() puts the type in front, while enumName() gives the bare name that enumFromName()
    // reads back.
    EXPECT_EQ(enumText(ActivityType::habit), "ActivityType.habit");
    EXPECT_EQ(enumName(ActivityStatus::inProgress), "inProgress");
    EXPECT_EQ(enumIndex(ActivityPeriodicity::custom), 7);
    EXPECT_EQ(enumFromName<MonthlyPattern>(u"lastDayOfMonth"), MonthlyPattern::lastDayOfMonth);
    EXPECT_EQ(enumFromName<MonthlyPattern>(u"nope"), std::nullopt);
    EXPECT_EQ(enumFromIndex<ActivityPriority>(3), ActivityPriority::critical);
    // 3 is the last priority; an index past it gives no value instead of an invalid enum.
    EXPECT_EQ(enumFromIndex<ActivityPriority>(4), std::nullopt);
}
