/*
 * Checks a view state that holds a mode, a selected date, a day count and a calendar year, with no
 * widget built. A state is started from a fixed moment and a mode key, driven through its
 * mutators, and its fields are compared after the steps. The fields are coupled: a change of mode
 * can rewrite the day count or the year, and a change of count can switch the mode, so the order
 * of calls within a test matters.
 */
#include "features/activities/presentation/widgets/activities_page/desktop_shell_view_state.h"

#include <gtest/gtest.h>

namespace {

// The seconds and the 400 ms matter: stepping must carry them along unchanged, while a new
// activity's due time must drop the milliseconds.
const QDateTime kNow(QDate(2026, 3, 5), QTime(14, 35, 20, 400));

DesktopShellViewState startedIn(const char *key) {
    return DesktopShellViewState::start(kNow, QString::fromLatin1(key));
}

} // namespace

TEST(DesktopShellViewStateTest, TheFirstKeyChoosesTheStartingMode) {
    struct Case {
        const char *key;
        DesktopDisplayMode mode;
        int daysCount;
    };
    // A key that names no mode, such as "agenda", falls back to the timeline with one day.
    const Case cases[] = {
        {"list", DesktopDisplayMode::list, 1},
        {"days", DesktopDisplayMode::days, 1},
        {"calendar", DesktopDisplayMode::calendar, DesktopShellViewState::kCalendarDays},
        {"timeline", DesktopDisplayMode::timeline, 1},
        {"agenda", DesktopDisplayMode::timeline, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        const DesktopShellViewState state = startedIn(c.key);
        EXPECT_EQ(state.mode, c.mode);
        EXPECT_EQ(state.daysCount, c.daysCount);
        EXPECT_EQ(state.calendarYear, 2026);
        EXPECT_EQ(state.selectedDate, kNow);
    }
}

TEST(DesktopShellViewStateTest, ModeChangesKeepTheInvariants) {
    DesktopShellViewState state = startedIn("list");
    // Setting a count from the list also switches to the days grid, and the 4 is remembered for
    // later returns to it.
    state.changeDaysCount(4);
    EXPECT_EQ(state.mode, DesktopDisplayMode::days);
    state.changeMode(DesktopDisplayMode::list);
    EXPECT_EQ(state.daysCount, 4) << "the list leaves the day count alone";
    state.changeMode(DesktopDisplayMode::days);
    EXPECT_EQ(state.daysCount, 4) << "the days grid comes back with its last count";
    state.changeMode(DesktopDisplayMode::timeline);
    EXPECT_EQ(state.daysCount, 1);
    state.changeMode(DesktopDisplayMode::calendar);
    EXPECT_EQ(state.daysCount, DesktopShellViewState::kCalendarDays);
    // In the calendar a step moves only the year shown; the selected date stays in March 2026,
    // which is why choosing the calendar again returns to 2026.
    state.next();
    EXPECT_EQ(state.calendarYear, 2027);
    state.changeMode(DesktopDisplayMode::calendar);
    EXPECT_EQ(state.calendarYear, 2026) << "the calendar tab goes back to the selected date's year";

    // A count outside the slider's range is kept but does not become the grid's remembered one.
    state.changeDaysCount(14);
    EXPECT_EQ(state.daysCount, 14);
    EXPECT_EQ(state.lastDaysCount, 4);
    // Unlike the 4 set from the list, 14 does not move the state into the days grid.
    EXPECT_EQ(state.mode, DesktopDisplayMode::calendar);
}

TEST(DesktopShellViewStateTest, PreviousAndNextStepByTheModesUnit) {
    struct Case {
        const char *name;
        DesktopDisplayMode mode;
        int days;
        QDate next;
        int year;
    };
    const Case cases[] = {
        {"list", DesktopDisplayMode::list, 5, {2026, 3, 6}, 2026},
        {"timeline", DesktopDisplayMode::timeline, 1, {2026, 3, 6}, 2026},
        {"three days", DesktopDisplayMode::days, 3, {2026, 3, 8}, 2026},
        {"calendar", DesktopDisplayMode::calendar, 1, {2026, 3, 5}, 2027},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DesktopShellViewState state = startedIn("list");
        // The count goes first because setting it can switch to the days grid; set after the mode,
        // it would undo the mode under test. The list steps one day even with a count of 5, while
        // the grid steps by its count: 5 March plus 3 is 8 March.
        state.changeDaysCount(c.days);
        state.changeMode(c.mode);
        state.next();
        EXPECT_EQ(state.selectedDate.date(), c.next);
        EXPECT_EQ(state.selectedDate.time(), kNow.time());
        EXPECT_EQ(state.calendarYear, c.year);
        state.previous();
        // Full equality, milliseconds included: a step back exactly undoes a step forward.
        EXPECT_EQ(state.selectedDate, kNow);
        EXPECT_EQ(state.calendarYear, 2026);
    }
}

// The suite runs in Europe/Berlin: the clocks go back on 25 October 2026 and forward on 29 March.
TEST(DesktopShellViewStateTest, StepsAreCalendarDaysAcrossClockChanges) {
    DesktopShellViewState state = startedIn("timeline");
    state.selectDay(QDateTime(QDate(2026, 10, 25), QTime(0, 30)));
    // 25 October lasts 25 hours, so adding 24 hours to 00:30 would land on 23:30 of the same day.
    state.next();
    EXPECT_EQ(state.selectedDate.date(), QDate(2026, 10, 26));
    EXPECT_EQ(state.selectedDate.time(), QTime(0, 30));

    // 02:30 does not exist on 29 March; the day is still the next one, at the time the clock
    // shows past the jump.
    state.selectDay(QDateTime(QDate(2026, 3, 28), QTime(2, 30)));
    state.next();
    EXPECT_EQ(state.selectedDate.date(), QDate(2026, 3, 29));
    EXPECT_TRUE(state.selectedDate.isValid());
    EXPECT_EQ(state.selectedDate.time(), QTime(3, 30));
    // The step starts from the shifted 03:30, and only the date is checked, so the time of day
    // after it is left open.
    state.next();
    EXPECT_EQ(state.selectedDate.date(), QDate(2026, 3, 30));
}

TEST(DesktopShellViewStateTest, TodayKeepsTheModeAndYearDaysOpenTheTimeline) {
    DesktopShellViewState state = startedIn("calendar");
    state.next();
    // The step before left the year at 2027, so 2026 can only come from the date passed in here.
    state.today(kNow.addDays(1));
    EXPECT_EQ(state.mode, DesktopDisplayMode::calendar);
    EXPECT_EQ(state.calendarYear, 2026);

    state.changeDaysCount(3);
    state.today(kNow);
    EXPECT_EQ(state.mode, DesktopDisplayMode::days);
    EXPECT_EQ(state.daysCount, 3);

    state.openDayInTimeline(QDate(2026, 3, 14));
    EXPECT_EQ(state.mode, DesktopDisplayMode::timeline);
    EXPECT_EQ(state.daysCount, 1);
    // The opened day starts at midnight; the 14:35 selected before is not carried over.
    EXPECT_EQ(state.selectedDate, QDateTime(QDate(2026, 3, 14), QTime(0, 0)));
}

TEST(DesktopShellViewStateTest, NewActivitiesStartOnTheSelectedDayOnlyInTimeViews) {
    DesktopShellViewState state = startedIn("list");
    state.selectDay(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
    // The time comes from the moment passed in, cut to whole seconds, not from the 09:00 of the
    // selected day.
    const QDateTime expected(QDate(2026, 3, 5), QTime(14, 35, 20));
    struct Case {
        DesktopDisplayMode mode;
        std::optional<QDateTime> due;
    };
    for (const Case &c :
         {Case{DesktopDisplayMode::days, expected}, Case{DesktopDisplayMode::timeline, expected},
          Case{DesktopDisplayMode::list, std::nullopt}, Case{DesktopDisplayMode::calendar, std::nullopt}}) {
        // One state runs through all four modes, so the empty results for list and calendar also
        // show that no due date lingers from the time views before them.
        state.changeMode(c.mode);
        EXPECT_EQ(state.initialDueDate(kNow), c.due) << DesktopDisplayModes::toString(c.mode).toStdString();
    }
}
