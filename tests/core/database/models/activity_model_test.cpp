/*
 * Checks how stored records turn into domain entities and back. Activities and their exceptions
 * treat bad enum indexes differently: an activity's index is moved to the nearest valid value,
 * whereas an exception with a bad index gives no entity at all. The other cases fix what
 * conversion and copying do with completion dates, the deleted flag and empty fields.
 */
#include "core/database/models/activity/activity_model.h"
#include "core/database/models/activity_exception/activity_exception_model.h"
#include "support/activity_builder.h"

#include <gtest/gtest.h>

namespace {

// A valid record from the builder's defaults, so a test sets just the fields it is about.
ActivityModel aRecord() {
    return ActivityModel::fromEntity(anActivity().build());
}

} // namespace

TEST(ActivityModelTest, EnumIndexesOutOfRangeAreBroughtIntoRange) {
    ActivityModel record = aRecord();
    // These indexes lie past the end of their enums and must land on the last value, as 9 does on
    // "custom".
    record.periodicity = 9;
    record.status = 4;
    record.type = 3;
    record.priority = 7;
    record.monthlyPattern = 5;
    Activity activity = record.toEntity();
    EXPECT_EQ(activity.periodicity(), ActivityPeriodicity::custom);
    EXPECT_EQ(activity.status(), ActivityStatus::cancelled);
    EXPECT_EQ(activity.type(), ActivityType::event);
    EXPECT_EQ(activity.priority(), ActivityPriority::critical);
    EXPECT_EQ(activity.monthlyPattern(), MonthlyPattern::lastDayOfMonth);

    // Below the range the first value is taken, so -1 becomes "none". An absent pattern stays
    // absent and is not turned into index 0.
    record.periodicity = -1;
    record.monthlyPattern.reset();
    activity = record.toEntity();
    EXPECT_EQ(activity.periodicity(), ActivityPeriodicity::none);
    EXPECT_FALSE(activity.monthlyPattern());
}

TEST(ActivityModelTest, ALastCompletionWithoutCompletionDatesBecomesItsDay) {
    const QDateTime lastCompleted(QDate(2026, 3, 5), QTime(14, 30));
    ActivityModel record = aRecord();
    record.lastCompletedOn = lastCompleted;
    Activity activity = record.toEntity();
    // The list holds days, so 14:30 on 5 March becomes midnight of that day, while the last
    // completion keeps its time.
    EXPECT_EQ(activity.completedDates(), QList<QDateTime>({QDateTime(QDate(2026, 3, 5), QTime(0, 0))}));
    EXPECT_EQ(activity.lastCompletedOn(), lastCompleted);

    // Dates already present win: 3 March stays alone, and 5 March is not added from the last
    // completion.
    record.completedDates = {QDateTime(QDate(2026, 3, 3), QTime(0, 0))};
    EXPECT_EQ(record.toEntity().completedDates(), record.completedDates);
}

TEST(ActivityModelTest, RoundTripKeepsTheActivityButNeverStoresItDeleted) {
    const Activity activity =
        anActivity().build().copyWith({.dueDate = QDateTime(QDate(2026, 3, 9), QTime(0, 0)),
                                       .iconName = QStringLiteral("star"),
                                       .tagIds = QStringList{"t1"},
                                       .repeatDays = QList<qint64>{1, 3},
                                       .monthlyPattern = MonthlyPattern::weekOfMonth,
                                       .colorValue = 0xFF112233});
    EXPECT_EQ(ActivityModel::fromEntity(activity).toEntity(), activity);

    Activity::Fields deleted = activity.fields();
    // The flag is set on the entity and must be lost on the way into the record.
    deleted.isDeleted = true;
    EXPECT_FALSE(ActivityModel::fromEntity(Activity(deleted)).isDeleted);
}

TEST(ActivityModelTest, CopyWithNeverEmptiesAField) {
    ActivityModel record = aRecord();
    record.dueDate = QDateTime(QDate(2026, 3, 9), QTime(0, 0));
    record.version = 4;
    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));
    // An empty optional means "keep the old value", so copyWith cannot clear the due date.
    const ActivityModel copy = record.copyWith({.dueDate = std::nullopt, .updatedAt = now});
    EXPECT_EQ(copy.dueDate, record.dueDate);
    EXPECT_EQ(copy.updatedAt, now);
    EXPECT_EQ(copy.version, 4);
    // Both sides get the same update time, so the comparison covers the remaining fields.
    EXPECT_EQ(copy.toEntity().copyWith({.updatedAt = record.updatedAt.value_or(QDateTime())}),
              record.toEntity().copyWith({.updatedAt = record.updatedAt.value_or(QDateTime())}));
}

TEST(ActivityExceptionModelTest, EnumOverridesAreTakenAsIndexesButNotBroughtIntoRange) {
    ActivityExceptionModel record{.id = "e1",
                                  .seriesId = "a1",
                                  .originalDate = QDateTime(QDate(2026, 3, 5), QTime(0, 0)),
                                  .createdAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0)),
                                  .updatedAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0))};
    auto entity = record.toEntity();
    ASSERT_TRUE(entity);
    EXPECT_FALSE(entity->overrideStatus());

    // Index 2 is valid and must survive the way there and back.
    record.overrideStatus = 2;
    entity = record.toEntity();
    ASSERT_TRUE(entity);
    EXPECT_EQ(entity->overrideStatus(), ActivityStatus::completed);
    EXPECT_EQ(ActivityExceptionModel::fromEntity(*entity).overrideStatus, 2);

    struct Case {
        const char *name;
        // A pointer to the member lets one loop put the bad index into a different field for each
        // case.
        std::optional<int> ActivityExceptionModel::*field;
        int index;
    };
    // An activity would turn type 3 into "event"; here the same index is refused.
    const Case cases[] = {{"type_3", &ActivityExceptionModel::overrideType, 3},
                          {"priority_4", &ActivityExceptionModel::overridePriority, 4},
                          {"status_4", &ActivityExceptionModel::overrideStatus, 4},
                          {"negative", &ActivityExceptionModel::overridePriority, -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy per case, so that one bad field at a time is the cause of the refusal.
        ActivityExceptionModel outOfRange = record;
        outOfRange.*c.field = c.index;
        EXPECT_FALSE(outOfRange.toEntity());
    }
}
