/*
 * Checks how an activity is turned into a reusable template. blueprintFromActivity() strips what
 * belongs to one instance, fromActivity() wraps that blueprint with a name and timestamps, and
 * copyWith() derives changed templates. One richly filled activity is the input for all the tests.
 */
#include "features/activities/domain/entities/activity_template.h"

#include <gtest/gtest.h>

namespace {

// Passed in as the current time, so the timestamps can be compared exactly.
const QDateTime kTemplateNow(QDate(2026, 3, 4), QTime(9, 30));

// Sets the fields a blueprint must drop as well as many it must keep, to values that differ from
// the defaults. A field left at its default would look the same whether or not it was handled. The
// title has blanks and a line break around it for the trimming test.
Activity recurringActivity() {
    return Activity({.id = "a1",
                     .title = "  Morning run \n",
                     .description = "5 km",
                     .type = ActivityType::habit,
                     .status = ActivityStatus::inProgress,
                     .priority = ActivityPriority::high,
                     .periodicity = ActivityPeriodicity::weekly,
                     .dueDate = QDateTime(QDate(2026, 3, 2), QTime()),
                     .endDate = QDateTime(QDate(2026, 3, 3), QTime()),
                     .dueTime = QDateTime(QDate(2026, 3, 2), QTime(7, 0)),
                     .endTime = QDateTime(QDate(2026, 3, 2), QTime(7, 45)),
                     .iconName = "run",
                     .tagIds = {"t1"},
                     .knowledgeItemIds = {"k1"},
                     .createdAt = QDateTime(QDate(2026, 2, 1), QTime(8, 0)),
                     .updatedAt = QDateTime(QDate(2026, 2, 2), QTime(8, 0)),
                     .lastCompletedOn = QDateTime(QDate(2026, 3, 2), QTime()),
                     .completedDates = {QDateTime(QDate(2026, 3, 2), QTime())},
                     .sortOrder = 4,
                     .repeatDays = {1, 3},
                     .repeatEndDate = QDateTime(QDate(2026, 12, 31), QTime()),
                     .repeatInterval = 2,
                     .repeatCount = 10,
                     .colorValue = 0xFF336699,
                     .notificationMinutesBefore = 15,
                     .rootSeriesId = "root",
                     .originalDueDate = QDateTime(QDate(2026, 1, 5), QTime()),
                     .parentActivityId = "parent",
                     .relatedActivityIds = {"r1"},
                     .version = 3});
}

} // namespace

TEST(ActivityTemplateTest, BlueprintKeepsTheRuleAndDropsTheInstance) {
    const Activity source = recurringActivity();
    const Activity blueprint = ActivityTemplate::blueprintFromActivity(source);

    EXPECT_EQ(blueprint.id(), "");
    EXPECT_EQ(blueprint.status(), ActivityStatus::notStarted);
    EXPECT_TRUE(blueprint.completedDates().isEmpty());
    // A single optional that still holds a value makes the whole condition true and fails the
    // check.
    EXPECT_FALSE(blueprint.dueDate() || blueprint.endDate() || blueprint.lastCompletedOn() ||
                 blueprint.sortOrder() || blueprint.rootSeriesId() || blueprint.originalDueDate());

    // Everything else is the source's, field for field.
    auto expected = source.fields();
    // Only these nine fields are reset. The times of day, the parent and the repeat rule stay, so
    // a field that the source sets and the blueprint loses shows up in the comparison below.
    expected.id.clear();
    expected.status = ActivityStatus::notStarted;
    expected.completedDates.clear();
    expected.dueDate.reset();
    expected.endDate.reset();
    expected.lastCompletedOn.reset();
    expected.sortOrder.reset();
    expected.rootSeriesId.reset();
    expected.originalDueDate.reset();
    // The title is compared untrimmed: the blueprint keeps its blanks, and only the template's
    // name loses them.
    EXPECT_EQ(blueprint, Activity(expected));
}

TEST(ActivityTemplateTest, FromActivityNamesTheTemplateAfterTheTrimmedTitle) {
    const ActivityTemplate t = ActivityTemplate::fromActivity(recurringActivity(), kTemplateNow);
    // A new template has no id of its own yet; the test below gives it one through copyWith().
    EXPECT_EQ(t.id(), "");
    EXPECT_EQ(t.name(), "Morning run");
    EXPECT_EQ(t.sortOrder(), 0);
    EXPECT_EQ(t.activity(), ActivityTemplate::blueprintFromActivity(recurringActivity()));
    EXPECT_EQ(t.createdAt(), kTemplateNow);
    EXPECT_EQ(t.updatedAt(), kTemplateNow);
}

TEST(ActivityTemplateTest, CopyChangesOnlyNamedFields) {
    const ActivityTemplate t = ActivityTemplate::fromActivity(recurringActivity(), kTemplateNow);
    const QDateTime later = kTemplateNow.addSecs(60);
    const ActivityTemplate copy =
        t.copyWith({.id = "tpl", .name = "Run", .sortOrder = 5, .updatedAt = later});
    EXPECT_EQ(copy.id(), "tpl");
    EXPECT_EQ(copy.name(), "Run");
    EXPECT_EQ(copy.sortOrder(), 5);
    EXPECT_EQ(copy.updatedAt(), later);
    EXPECT_EQ(copy.activity(), t.activity());
    EXPECT_EQ(copy.createdAt(), kTemplateNow);
    // With nothing named, the copy must equal its source, and equal templates must also hash alike
    // or hashed containers would miss them.
    EXPECT_EQ(t.copyWith({}), t);
    EXPECT_EQ(qHash(t.copyWith({})), qHash(t));
    // Shows that equality does look at the changed fields, and that the source was left as it was.
    EXPECT_NE(copy, t);
}
