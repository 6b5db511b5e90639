/*
 * Checks how TimelineMetrics::dateTimeAt turns a horizontal content position into a moment. Days
 * are steps of 1200 px starting seven days before the base day, and the rest is read at 50 px an
 * hour and snapped to a quarter. The table covers rounding, the edges of a day, a month boundary
 * and a clock change.
 */
#include "shared/widgets/timeline/timeline_metrics.h"

#include <gtest/gtest.h>

namespace {

struct DateTimeAtCase {
    const char *name;
    QDate baseDay;
    double x;
    QDateTime expected;
};

QDateTime at(int year, int month, int day, int hour, int minute) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// Snapping must not leave the day: 9599.9 is just short of midnight but gives 23:45, not the next
// day's 0:00. An x of -1 belongs to the eighth day before the base day, so the day index has to
// round down, not towards zero.
const DateTimeAtCase kDateTimeAtCases[] = {
    {"base_day_midnight", {2026, 6, 10}, 8400, at(2026, 6, 10, 0, 0)},
    {"quarter_past", {2026, 6, 10}, 8400 + 12.5, at(2026, 6, 10, 0, 15)},
    {"early_minutes_snap_back", {2026, 6, 10}, 8400 + 6, at(2026, 6, 10, 0, 0)},
    {"late_in_hour_carries_to_next_hour", {2026, 6, 10}, 8400 + 49, at(2026, 6, 10, 1, 0)},
    {"ten_fifty_three_is_eleven", {2026, 6, 10}, 8400 + 10 * 50 + 53.0 / 60 * 50, at(2026, 6, 10, 11, 0)},
    {"half_quarter_rounds_up", {2026, 6, 10}, 8400 + 10 * 50 + 7.5 / 60 * 50, at(2026, 6, 10, 10, 15)},
    {"end_of_day_stays_on_the_day", {2026, 6, 10}, 9599.9, at(2026, 6, 10, 23, 45)},
    {"next_day_starts_at_its_line", {2026, 6, 10}, 9600, at(2026, 6, 11, 0, 0)},
    {"first_shown_day", {2026, 6, 10}, 0, at(2026, 6, 3, 0, 0)},
    {"left_of_content_is_the_day_before", {2026, 6, 10}, -1, at(2026, 6, 2, 23, 45)},
    {"month_boundary", {2026, 6, 3}, 0 + 8 * 50, at(2026, 5, 27, 8, 0)},
    // Calendar days, not 24-hour steps: the clock change of 29 March does not move the day.
    {"across_a_clock_change", {2026, 3, 30}, 6 * 1200 + 12 * 50, at(2026, 3, 29, 12, 0)},
};

class DateTimeAtTest : public testing::TestWithParam<DateTimeAtCase> {};

TEST_P(DateTimeAtTest, SnapsToTheNearestQuarterWithinTheDay) {
    const auto &c = GetParam();
    EXPECT_EQ(TimelineMetrics::dateTimeAt(c.baseDay, 7, c.x), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DateTimeAtTest, testing::ValuesIn(kDateTimeAtCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(DateTimeAtTest, TheBaseMomentsTimeOfDayIsDropped) {
    const QDateTime evening(QDate(2026, 6, 10), QTime(21, 37));
    // 100 px are two hours from midnight; counted from 21:37 the result would fall late in the
    // evening.
    EXPECT_EQ(TimelineMetrics::dateTimeAt(evening, 7, 8400 + 100), at(2026, 6, 10, 2, 0));
}

} // namespace
