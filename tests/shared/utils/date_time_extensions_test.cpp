#include "shared/utils/date_time_extensions.h"

#include <gtest/gtest.h>

TEST(DateTimeExtensionsTest, DayKeyPadsMonthAndDayButNotTheYear) {
    EXPECT_EQ(DateTimeExtensions::dayKey(QDate(2024, 3, 7)), "2024-03-07");
    EXPECT_EQ(DateTimeExtensions::dayKey(QDate(2024, 12, 31)), "2024-12-31");
    EXPECT_EQ(DateTimeExtensions::dayKey(QDate(987, 1, 2)), "987-01-02");
}

TEST(DateTimeExtensionsTest, IsoWeekNumberAtYearBoundaries) {
    struct Case {
        const char *name;
        QDate date;
        int week;
    };
    const Case kCases[] = {
        {"friday_1_jan_in_last_week_of_previous_year", {2021, 1, 1}, 53},
        {"sunday_3_jan_still_previous_year", {2021, 1, 3}, 53},
        {"first_monday_starts_week_1", {2021, 1, 4}, 1},
        {"monday_of_a_53rd_week", {2020, 12, 28}, 53},
        {"tuesday_31_dec_in_next_years_week_1", {2024, 12, 31}, 1},
        {"monday_30_dec_in_next_years_week_1", {2024, 12, 30}, 1},
        {"wednesday_1_jan_is_week_1", {2025, 1, 1}, 1},
        {"thursday_31_dec_is_week_53", {2026, 12, 31}, 53},
        {"sunday_1_jan_after_a_52_week_year", {2023, 1, 1}, 52},
        {"leap_year_friday_31_dec_is_week_53", {2032, 12, 31}, 53},
        {"saturday_1_jan_after_a_leap_53_week_year", {2033, 1, 1}, 53},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DateTimeExtensions::isoWeekNumber(c.date), c.week);
    }
}

TEST(DateTimeExtensionsTest, IsoWeekNumberAgreesWithTheCalendarForEveryDay) {
    for (QDate day(1995, 12, 20); day <= QDate(2045, 1, 10); day = day.addDays(1)) {
        ASSERT_EQ(DateTimeExtensions::isoWeekNumber(day), day.weekNumber())
            << day.toString(Qt::ISODate).toStdString();
    }
}
