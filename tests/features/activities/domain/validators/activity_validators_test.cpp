/*
 * Checks that a recurring activity is accepted with either a start date or repeat days and refused
 * with neither, while a one-off activity needs no date.
 */
#include "features/activities/domain/validators/activity_validators.h"

#include "support/activity_builder.h"

#include <gtest/gtest.h>

TEST(ActivityValidatorsTest, RecurringNeedsAStartDateOrRepeatDays) {
    const QString refused = "For recurring activity, either start date or repeat days must be specified";
    // With a valid date and a null time, QDateTime uses the start of the day, so this is still a
    // valid start.
    const QDateTime start(QDate(2026, 3, 2), QTime());
    struct Case {
        const char *name;
        Activity activity;
        // No value means the activity is accepted; otherwise this is the exact message.
        std::optional<QString> expected;
    };
    // The two accepted recurring cases each supply just one of the two fields, which shows that
    // either is enough alone.
    const Case cases[] = {
        {"one_off_without_date", anActivity().build(), std::nullopt},
        {"weekly_without_date_or_days",
         anActivity().build().copyWith({.periodicity = ActivityPeriodicity::weekly}), refused},
        {"daily_without_date", anActivity().build().copyWith({.periodicity = ActivityPeriodicity::daily}),
         refused},
        {"weekly_with_one_day",
         anActivity().build().copyWith(
             {.periodicity = ActivityPeriodicity::weekly, .repeatDays = QList<qint64>{3}}),
         std::nullopt},
        {"daily_with_start",
         anActivity().build().copyWith({.periodicity = ActivityPeriodicity::daily, .dueDate = start}),
         std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ActivityValidators::validatePeriodic(c.activity), c.expected);
    }
}
