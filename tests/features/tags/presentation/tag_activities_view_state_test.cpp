/*
 * Exercises the view state of a tag's activities: which view is shown, the anchor date, how many
 * days are visible and the calendar year. chooseView switches the view, daysReported feeds in a
 * day count, and next and previous then move by a distance that depends on both. The tests check
 * that steps follow calendar days, and that the chosen day count survives a visit to the calendar.
 */
#include "features/tags/presentation/widgets/tag_activities_view_state.h"

#include <gtest/gtest.h>

namespace {
// Tests run in Europe/Berlin: clocks go forward on 29 March 2026 and back on 25 October 2026.
const QDateTime kNow(QDate(2026, 3, 27), QTime(23, 30));
} // namespace

TEST(TagActivitiesViewStateTest, StartsInTheListOnToday) {
    const auto state = TagActivitiesViewState::start(kNow);
    EXPECT_EQ(state.mode, DesktopDisplayMode::list);
    EXPECT_FALSE(state.stepping);
    EXPECT_EQ(state.anchor, kNow);
    EXPECT_EQ(state.calendarYear, 2026);
    EXPECT_EQ(TagActivitiesViewState::viewOrder(), (QStringList{"list", "timeline", "days", "calendar"}));
}

TEST(TagActivitiesViewStateTest, StepsByCalendarDaysAcrossClockChanges) {
    struct Case {
        const char *name;
        QDateTime from;
        std::function<void(TagActivitiesViewState &)> setUp;
        int direction;
        QDateTime expected;
    };
    // The days view has to be chosen before the count is reported; a step then covers five days.
    const auto days5 = [](TagActivitiesViewState &s) {
        s.chooseView(DesktopDisplayMode::days);
        s.daysReported(5);
    };
    const auto list = [](TagActivitiesViewState &) {};
    // Steps keep the local time of day. Five days from 27 March 23:30 is 1 April 23:30, whereas
    // adding 120 hours would give 2 April 00:30. Likewise, 24 hours back from 30 March 00:30 would
    // land on 28 March 23:30 and skip a whole date.
    const Case cases[] = {
        {"list, one day over the spring change", kNow, list, 1, QDateTime(QDate(2026, 3, 28), QTime(23, 30))},
        {"days view of 5 over the spring change", kNow, days5, 1,
         QDateTime(QDate(2026, 4, 1), QTime(23, 30))},
        {"days view of 5 back over the autumn change", QDateTime(QDate(2026, 10, 27), QTime(0, 15)), days5,
         -1, QDateTime(QDate(2026, 10, 22), QTime(0, 15))},
        {"list, back just after midnight", QDateTime(QDate(2026, 3, 30), QTime(0, 30)), list, -1,
         QDateTime(QDate(2026, 3, 29), QTime(0, 30))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto state = TagActivitiesViewState::start(c.from);
        c.setUp(state);
        c.direction > 0 ? state.next() : state.previous();
        EXPECT_EQ(state.anchor, c.expected);
        EXPECT_EQ(state.anchor.date(), c.expected.date());
    }
}

TEST(TagActivitiesViewStateTest, CalendarKeepsTheChosenDaysAndOpensDaysInTheTimeline) {
    auto state = TagActivitiesViewState::start(kNow);
    state.chooseView(DesktopDisplayMode::days);
    state.daysReported(4);
    state.chooseView(DesktopDisplayMode::calendar);
    // The calendar sets its own day count without overwriting the reported 4, which comes back
    // when the days view is chosen again.
    EXPECT_EQ(state.daysShown, 30);
    // In the calendar a step changes the year and leaves the anchor alone, so the other views keep
    // their place.
    state.next();
    EXPECT_EQ(state.calendarYear, 2027);
    EXPECT_EQ(state.anchor, kNow);
    state.chooseView(DesktopDisplayMode::days);
    EXPECT_EQ(state.daysShown, 4);

    state.chooseView(DesktopDisplayMode::calendar);
    state.openDayInTimeline(QDate(2026, 7, 14));
    EXPECT_EQ(state.mode, DesktopDisplayMode::timeline);
    // Opening a day narrows the timeline to that single day, yet the chosen 4 is still remembered,
    // as the chosenDays check below shows.
    EXPECT_EQ(state.daysShown, 1);
    EXPECT_EQ(state.anchor.date(), QDate(2026, 7, 14));

    // A report beyond a week shows that many days without changing the chosen number.
    state.daysReported(14);
    EXPECT_EQ(state.daysShown, 14);
    EXPECT_EQ(state.chosenDays, 4);
    state.today(QDateTime(QDate(2027, 1, 3), QTime(10, 0)));
    EXPECT_EQ(state.calendarYear, 2027);
}
