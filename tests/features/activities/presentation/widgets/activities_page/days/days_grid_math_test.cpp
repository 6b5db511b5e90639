/*
 * Checks the conversion between heights in the day grid and clock times, and the moves and resizes
 * built on it. The first test pins the snapping of a single position. The other two pass an
 * activity through moveTo and resizeTo and compare the resulting start, end and occurrence day.
 * Positions come from yOf, so the expected times hold whatever the hour height, except where a
 * case subtracts plain pixels.
 */
#include "features/activities/presentation/widgets/activities_page/days/days_grid_math.h"

#include "support/activity_builder.h"

#include <gtest/gtest.h>

using namespace DaysGridMath;

namespace {

const QDate kDay(2026, 3, 4);

// Dividing by 60.0 keeps the minutes; integer division would turn 10:53 into 10:00.
double yOf(int hour, int minute) {
    return (hour + minute / 60.0) * kHourHeight;
}

} // namespace

TEST(DaysGridMathTest, TimesSnapToQuartersAndStayOnTheirDay) {
    struct Case {
        const char *name;
        double y;
        int start;
        int end;
    };
    // Rounding goes to the nearest quarter: 53 minutes is 3.53 quarters, so 10:53 gives 11:00,
    // while 52 is 3.47 and gives 10:45. Near midnight the two limits differ: a start stops at
    // 23:45, an end at 23:59.
    const Case cases[] = {
        {"seven_minutes_down", yOf(0, 7), 0, 0},
        {"eight_minutes_up", yOf(0, 8), 15, 15},
        {"ten_fifty_three", yOf(10, 53), 11 * 60, 11 * 60},
        {"ten_fifty_two", yOf(10, 52), 10 * 60 + 45, 10 * 60 + 45},
        // Held inside the day instead of jumping back to 23:00.
        {"twenty_three_fifty_three", yOf(23, 53), 23 * 60 + 45, 23 * 60 + 59},
        {"bottom_of_the_day", kDayHeight, 23 * 60 + 45, 23 * 60 + 59},
        {"above_the_day", -30, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(startMinutesAt(c.y), c.start);
        EXPECT_EQ(endMinutesAt(c.y), c.end);
    }
    // The hour labels take the first 40 px and belong to no day; x past the last column counts as
    // that column.
    EXPECT_EQ(dayIndexAt(39, 100, 3), std::nullopt);
    EXPECT_EQ(dayIndexAt(40, 100, 3), 0);
    EXPECT_EQ(dayIndexAt(1000, 100, 3), 2);
}

TEST(DaysGridMathTest, MovesKeepTheDurationAndRoundHalfDaysAway) {
    const Activity plain =
        anActivity().id("a").on(kDay).at(QTime(9, 0)).until(QTime(10, 30)).with([](auto &f) {
            f.endTime = f.endTime->addSecs(40); // 90 min 40 s: the seconds are dropped
        });
    struct Case {
        const char *name;
        double top;
        double dayOffset;
        int days;
        QDateTime start;
    };
    // The top sets the time and the offset sets the day, with 1.5 going to 2 and -0.5 to -1.
    const Case cases[] = {
        {"an_hour_later", yOf(10, 0), 0, 3, QDateTime(kDay, QTime(10, 0))},
        {"one_and_a_half_columns", yOf(9, 0), 1.5, 3, QDateTime(kDay.addDays(2), QTime(9, 0))},
        {"minus_half_a_column", yOf(9, 0), -0.5, 3, QDateTime(kDay.addDays(-1), QTime(9, 0))},
        {"single_day_ignores_columns", yOf(9, 0), 1.7, 1, QDateTime(kDay, QTime(9, 0))},
        {"latest_start", kDayHeight - 56, 0, 3, QDateTime(kDay, QTime(23, 15))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Move move = moveTo(plain, kDay, yOf(9, 0), c.top, c.dayOffset, c.days);
        EXPECT_EQ(move.start, c.start);
        // The end may pass midnight: the 23:15 start ends at 00:45 the next day.
        EXPECT_EQ(move.end, c.start.addSecs(90 * 60));
        // This stays the day the block was taken from, even when the start lands on another.
        EXPECT_EQ(move.occurrenceDay, kDay);
    }
    const Activity untimedEnd = anActivity().id("b").on(kDay).at(QTime(9, 0));
    EXPECT_FALSE(moveTo(untimedEnd, kDay, yOf(9, 0), yOf(11, 0), 0, 3).end);
}

TEST(DaysGridMathTest, AContinuedBlockKeepsItsStartWhenResizedAndShiftsWhenMoved) {
    // Monday 22:00 to Wednesday 02:00, shown on Tuesday from 00:00.
    const QDate monday(2026, 3, 2);
    const Activity span = anActivity().id("s").on(monday).endingOn(monday.addDays(2)).with([&](auto &f) {
        f.dueTime = QDateTime(monday, QTime(22, 0));
        f.endTime = QDateTime(monday.addDays(2), QTime(2, 0));
    });
    const QDate tuesday = monday.addDays(1);
    // Only the end follows the pointer; the start is not taken from Tuesday's visible top.
    const Move resize = resizeTo(span, tuesday, yOf(18, 0));
    EXPECT_EQ(resize.start, QDateTime(monday, QTime(22, 0)));
    EXPECT_EQ(resize.end, QDateTime(tuesday, QTime(18, 0)));
    EXPECT_LT(resize.start, *resize.end);
    EXPECT_EQ(resize.occurrenceDay, monday);

    // Dragged 2 h 10 min down on Tuesday: both ends shift by the snapped 2 h 15 min.
    const Move move = moveTo(span, tuesday, 0, yOf(2, 10), 0, 3);
    EXPECT_EQ(move.start, QDateTime(tuesday, QTime(0, 15)));
    EXPECT_EQ(move.end, QDateTime(monday.addDays(2), QTime(4, 15)));
    EXPECT_EQ(move.occurrenceDay, monday);

    // A resize to the very bottom of a block starting at 20:00 stays on its day.
    const Activity evening = anActivity().id("e").on(kDay).at(QTime(20, 0)).until(QTime(21, 0));
    EXPECT_EQ(resizeTo(evening, kDay, kDayHeight).end, QDateTime(kDay, QTime(23, 59)));
    // At 80 px an hour, 20 px is one quarter.
    EXPECT_EQ(resizeTo(evening, kDay, kDayHeight - 20).end, QDateTime(kDay, QTime(23, 45)));
}
