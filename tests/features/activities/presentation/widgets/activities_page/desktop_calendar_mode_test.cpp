/*
 * Checks the year calendar on two levels. Plain calls to its static functions cover the layout for
 * a width, the activity count per day and the dates of a month's grid, with no widget needed. The
 * fixture then puts a real calendar in a scope under a manual clock and drives it through
 * setParams, late count answers, locale changes and mouse events. Counts reach the widget
 * asynchronously, so the test that reads them runs the event loop until they arrive.
 */
#include "features/activities/presentation/widgets/activities_page/desktop_calendar_mode.h"

#include "core/clock/manual_clock.h"
#include "shared/animations/animation_clock.h"
#include "shared/utils/date_time_extensions.h"
#include "shared/widgets/ui_scope.h"
#include "support/activity_builder.h"
#include "support/task_runner.h"

#include <QTest>

#include <gtest/gtest.h>

using test_support::processEventsUntil;

TEST(DesktopCalendarModeTest, TheWidthDecidesMonthsPerRowAndCellSize) {
    struct Case {
        double width;
        int perRow;
        double cell;
    };
    // Each expected cell is the width less 40 and less 24 per gap between months, shared among the
    // months and divided by 8. The widths 704, 2080 and 4144 give exactly 40; at 700 two months
    // would get 39.75, so one month takes the row. At 30 the subtraction goes negative and the
    // cell is held at 0.
    const Case cases[] = {
        {1400, 4, (1400 - 40 - 3 * 24) / 4.0 / 8},
        {1050, 3, (1050 - 40 - 2 * 24) / 3.0 / 8},
        {700, 1, (700 - 40) / 8.0},
        {704, 2, (704 - 40 - 24) / 2.0 / 8},
        {2080, 6, (2080 - 40 - 5 * 24) / 6.0 / 8},
        {1700, 4, (1700 - 40 - 3 * 24) / 4.0 / 8},
        {4144, 12, (4144 - 40 - 11 * 24) / 12.0 / 8},
        {30, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        const auto layout = DesktopCalendarMode::yearLayout(c.width);
        EXPECT_EQ(layout.monthsPerRow, c.perRow);
        EXPECT_DOUBLE_EQ(layout.cell, c.cell);
    }
}

TEST(DesktopCalendarModeTest, CountsMarkEachActivitysDaysOnce) {
    const QList<Activity> activities{
        anActivity().id("same day").on({2026, 4, 2}).at({9, 0}),
        anActivity().id("time only").with([](auto &f) {
            f.dueTime = QDateTime(QDate(2026, 4, 3), QTime(8, 0));
        }),
        anActivity().id("other year").on({2025, 4, 2}),
        anActivity().id("daily").daily().startingOn({2026, 3, 10}),
        anActivity().id("done").on({2026, 4, 2}).status(ActivityStatus::completed),
    };
    const auto counts = DesktopCalendarMode::countDays(activities, 2026);
    EXPECT_EQ(counts.value("2026-04-02"), 3) << "one-off once, the series, and the completed one-off";
    EXPECT_EQ(counts.value("2026-04-03"), 2);
    // value() gives 0 for a missing key, so this day before the series starts reads as zero; the
    // size check below shows that such days get no entry.
    EXPECT_EQ(counts.value("2026-03-09"), 0);
    EXPECT_EQ(counts.value("2026-03-10"), 1);
    EXPECT_EQ(counts.value("2026-12-31"), 1);
    EXPECT_FALSE(counts.contains("2025-04-02"));
    // 22 days of March and 275 from April on; the one-offs fall on days the series already holds
    // and add no keys.
    EXPECT_EQ(counts.size(), 297) << "10 March to 31 December";
}

TEST(DesktopCalendarModeTest, MonthGridsAreWholeWeeksFromMonday) {
    EXPECT_EQ(DesktopCalendarMode::monthGrid(2026, 6).first(), QDate(2026, 6, 1))
        << "June 2026 starts on Monday";
    EXPECT_EQ(DesktopCalendarMode::monthGrid(2027, 2).size(), 28) << "four rows";
    // 1 March 2026 is a Sunday, so six February days lead and five April days fill the last week:
    // 6 + 31 + 5 = 42.
    const auto march = DesktopCalendarMode::monthGrid(2026, 3);
    EXPECT_EQ(march.size(), 42);
    EXPECT_EQ(march.first(), QDate(2026, 2, 23));
    EXPECT_EQ(march.last(), QDate(2026, 4, 5));
}

class DesktopCalendarModeWidgetTest : public testing::Test {
protected:
    void SetUp() override {
        AnimationClock::set(&clock);
        calendar = new DesktopCalendarMode;
        scope.setContent(calendar);
        scope.resize(1400, 1200);
        scope.setAttribute(Qt::WA_DontShowOnScreen);
        scope.show();
    }
    // The clock is a member of the fixture, so the global pointer to it is cleared before the
    // fixture is destroyed.
    void TearDown() override { AnimationClock::set(nullptr); }

    ManualClock clock{QDateTime(QDate(2026, 3, 31), QTime(9, 0))};
    UiScope scope;
    DesktopCalendarMode *calendar = nullptr;
};

TEST_F(DesktopCalendarModeWidgetTest, OnlyTheNewestYearsCountsAreShown) {
    const QList<Activity> activities{anActivity().daily().startingOn({2024, 1, 1})};
    calendar->setParams({.year = 2025, .activities = activities});
    calendar->setParams({.year = 2026, .activities = activities});
    calendar->setParams({.year = 2027, .activities = activities});
    EXPECT_EQ(calendar->generation(), 3);
    // An earlier request's answer may show while it is the newest; the newest one has the last word.
    ASSERT_TRUE(processEventsUntil([&] { return calendar->dayCounts().contains("2027-01-01"); }));
    // Late answers of the earlier requests arrive after the newest one and change nothing.
    calendar->acceptCounts(1, {{"2025-01-01", 1}});
    // The first argument is the generation being answered; 1 and 2 are older than the current 3.
    calendar->acceptCounts(2, {{"2026-01-01", 1}});
    EXPECT_TRUE(calendar->dayCounts().contains("2027-01-01"));
    EXPECT_FALSE(calendar->dayCounts().contains("2026-01-01"));
    // The daily series fills all of 2027, so 365 also rules out a stale day merged into the
    // counts.
    EXPECT_EQ(calendar->dayCounts().size(), 365);
}

TEST_F(DesktopCalendarModeWidgetTest, MonthTitlesAreTheStandAloneNames) {
    calendar->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    calendar->setParams({.year = 2026, .activities = {}});
    EXPECT_EQ(calendar->monthTitle(3), QStringLiteral("Март"));
    // No setParams follows this change, so the title has to follow the locale by itself.
    calendar->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(calendar->monthTitle(3), QStringLiteral("March"));
}

TEST_F(DesktopCalendarModeWidgetTest, OnlyDaysOfTheMonthTakeClicks) {
    std::optional<QDate> picked;
    calendar->setParams({.year = 2026, .activities = {}, .onDaySelected = [&](QDate d) { picked = d; }});
    // dayRect takes the month as well as the date because one date can stand in two grids: 23
    // February is also the first cell of March's.
    QTest::mouseClick(calendar, Qt::LeftButton, {},
                      calendar->dayRect(3, QDate(2026, 2, 23)).center().toPoint());
    EXPECT_FALSE(picked) << "a greyed February day in March's grid";
    QTest::mouseClick(calendar, Qt::LeftButton, {},
                      calendar->dayRect(3, QDate(2026, 3, 14)).center().toPoint());
    EXPECT_EQ(picked, QDate(2026, 3, 14));

    // A press on one day released on another is no click on either.
    picked.reset();
    QTest::mousePress(calendar, Qt::LeftButton, {},
                      calendar->dayRect(3, QDate(2026, 3, 10)).center().toPoint());
    QTest::mouseRelease(calendar, Qt::LeftButton, {},
                        calendar->dayRect(3, QDate(2026, 3, 12)).center().toPoint());
    EXPECT_FALSE(picked);
}
