/*
 * Tests a month calendar on two levels: the list of blanks and days that fills its grid, computed
 * without a widget, and the live widget driven by clicks, keys and setters. The widget tests get
 * their calendar from the fixture's make, which by default pins today to 10 June 2026, and then
 * aim at days, arrows and the today link through the rectangles the calendar reports. Results are
 * read from signals, from the month shown or from grabbed pixels.
 */
#include "shared/widgets/month_calendar.h"

#include "core/clock/manual_clock.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/ui_scope.h"
#include "support/strongest_ink.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>
#include <QTest>

namespace {

// The month may be given as any day in it: the December case passes the 17th and still expects the
// grid from the 1st. Weeks start on Monday, so leadingBlanks runs from 0 to 6, and rows is the
// number of whole weeks that hold blanks and days: March 2026 has 6 blanks and 31 days, 37 cells,
// hence 6 rows of 7.
struct MonthCase {
    const char *name;
    QDate month;
    int leadingBlanks;
    int rows;
};

const MonthCase kMonthCases[] = {
    {"june_2026_starts_on_monday", {2026, 6, 1}, 0, 5},
    {"march_2026_starts_on_sunday", {2026, 3, 1}, 6, 6},
    {"february_2027_fills_four_rows", {2027, 2, 1}, 0, 4},
    {"february_2028_leap_day", {2028, 2, 1}, 1, 5},
    {"december_steps_into_nothing_beyond", {2026, 12, 17}, 1, 5},
};

class MonthEntriesTest : public testing::TestWithParam<MonthCase> {};

TEST_P(MonthEntriesTest, BlanksDaysAndWholeWeeks) {
    const auto &c = GetParam();
    const auto entries = MonthCalendar::monthEntries(c.month);
    // Stops the test on a wrong size, since the loops below index by the expected counts and would
    // run past a shorter list.
    ASSERT_EQ(entries.size(), c.rows * 7);
    for (int i = 0; i < c.leadingBlanks; ++i) {
        EXPECT_FALSE(entries[i]) << i;
    }
    const QDate first(c.month.year(), c.month.month(), 1);
    for (int day = 0; day < first.daysInMonth(); ++day) {
        ASSERT_TRUE(entries[c.leadingBlanks + day]);
        EXPECT_EQ(*entries[c.leadingBlanks + day], first.addDays(day));
        // Qt numbers weekdays from 1 for Monday to 7 for Sunday, so the column gives the weekday:
        // 1 March 2026 sits at index 6, and 6 % 7 + 1 is 7.
        EXPECT_EQ(entries[c.leadingBlanks + day]->dayOfWeek(), (c.leadingBlanks + day) % 7 + 1);
    }
    // The tail of the last week must be blank too: December 2026 fills 1 + 31 of 35 cells, which
    // leaves indices 32 to 34. February 2027 fills its 28 cells exactly, so there the loop does
    // not run.
    for (qsizetype i = c.leadingBlanks + first.daysInMonth(); i < entries.size(); ++i) {
        EXPECT_FALSE(entries[i]) << i;
    }
}

// The case name becomes part of the test name, so names in the table must be unique and hold no
// spaces.
INSTANTIATE_TEST_SUITE_P(Months, MonthEntriesTest, testing::ValuesIn(kMonthCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A Wednesday, so the colour of today is not mixed up with that of a weekend.
const QDateTime kNow(QDate(2026, 6, 10), QTime(9, 30));

class MonthCalendarTest : public testing::Test {
protected:
    // Fills in now only when the caller left it out, so that today does not depend on the day the
    // tests run. The locale is set before the size hint is read, and the scope then takes the size
    // of that hint. The calendar becomes the scope's content; callers use the pointer without
    // deleting it.
    MonthCalendar *make(QDate selected, MonthCalendar::Options options = {}) {
        if (!options.now) {
            options.now = kNow;
        }
        auto *calendar = new MonthCalendar(selected, options);
        calendar->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        scope.setContent(calendar);
        scope.resize(calendar->sizeHint());
        return calendar;
    }

    void click(MonthCalendar *calendar, QRectF rect) {
        QTest::mouseClick(calendar, Qt::LeftButton, {}, rect.center().toPoint());
    }

    QImage render(MonthCalendar *calendar) { return calendar->grab().toImage(); }

    UiScope scope;
};

using test_support::strongestInk;

// A distance equal to the tolerance still counts as equal.
bool roughlyEqual(QColor a, QColor b, int tolerance = 40) {
    return test_support::colorDistance(a, b) <= tolerance;
}

// The rows set one rule against another, with today at 10 June 2026. 14 June is a Sunday but lies
// before a first date of the 15th, so disabled wins over the weekend colour; 13 June is a Saturday
// and goes from red to the accent once selected. The last date itself stays enabled: with the 16th
// as the limit, the 16th keeps the primary ink and the 17th gets the tertiary.
TEST_F(MonthCalendarTest, DayNumbersFollowDisabledSelectedTodayWeekendPrecedence) {
    const auto &c = AppColors::light();
    struct Case {
        const char *name;
        QDate selected;
        std::optional<QDate> firstDate;
        QDate day;
        QColor ink;
        // Tells today selected from today unselected, since both rows expect the accent as their
        // ink.
        bool circle;
        std::optional<QDate> lastDate = std::nullopt;
    };
    const Case cases[] = {
        {"selected_today_white_on_accent", {2026, 6, 10}, {}, {2026, 6, 10}, c.accentOrange, true},
        {"today_unselected_accent_without_circle", {2026, 6, 3}, {}, {2026, 6, 10}, c.accentOrange, false},
        {"saturday_plain_is_red", {2026, 6, 3}, {}, {2026, 6, 13}, c.error, false},
        {"selected_saturday_on_accent", {2026, 6, 13}, {}, {2026, 6, 13}, c.accentOrange, true},
        {"weekday_primary", {2026, 6, 3}, {}, {2026, 6, 16}, c.textPrimary, false},
        {"disabled_weekend_tertiary",
         {2026, 6, 20},
         QDate(2026, 6, 15),
         {2026, 6, 14},
         c.textTertiary,
         false},
        {"after_last_date_tertiary",
         {2026, 6, 10},
         {},
         {2026, 6, 17},
         c.textTertiary,
         false,
         QDate(2026, 6, 16)},
        {"last_date_primary", {2026, 6, 10}, {}, {2026, 6, 16}, c.textPrimary, false, QDate(2026, 6, 16)},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        auto *calendar = make(k.selected, {.firstDate = k.firstDate, .lastDate = k.lastDate});
        const QImage image = render(calendar);
        const QRectF cell = calendar->dayRect(k.day);
        // The corner pixel stands for the bare background, so nothing may be painted there. Widget
        // coordinates are used as image coordinates here and below, which holds at a device pixel
        // ratio of 1.
        const QColor background = image.pixelColor(0, 0);
        const QColor ink = strongestInk(image, cell, background);
        EXPECT_TRUE(roughlyEqual(ink, k.ink))
            << ink.name().toStdString() << " vs " << k.ink.name().toStdString();
        // A circle fills the cell's middle row of pixels at its edge; bare numbers leave it clear.
        const QRectF circleBand(cell.center().x() - 13, cell.center().y() - 4, 3, 3);
        const QColor edge = strongestInk(image, circleBand, background);
        // Compared as two booleans, so a circle where none belongs fails just as a missing one
        // does.
        EXPECT_EQ(roughlyEqual(edge, c.accentOrange), k.circle) << edge.name().toStdString();
    }
}

TEST_F(MonthCalendarTest, DaysBeforeTheFirstDateIgnoreClicks) {
    auto *calendar = make({2026, 5, 20}, {.firstDate = QDate(2026, 5, 10)});
    QSignalSpy picked(calendar, &MonthCalendar::daySelected);
    click(calendar, calendar->dayRect({2026, 5, 9}));
    click(calendar, calendar->dayRect({2026, 5, 1}));
    EXPECT_EQ(picked.count(), 0);
    // The first date belongs to the range, so this click is the one that counts.
    click(calendar, calendar->dayRect({2026, 5, 10}));
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0).toDate(), QDate(2026, 5, 10));
}

// The days past the last date are out of reach of the mouse and of the keys alike, as are those
// before the first: the arrows stop at the ends of the range.
TEST_F(MonthCalendarTest, DaysOutsideTheRangeIgnoreClicksAndTheKeysStopAtItsEnds) {
    auto *calendar = make({2099, 12, 30}, {.firstDate = QDate(2099, 12, 20), .lastDate = QDate(2100, 1, 1)});
    QSignalSpy picked(calendar, &MonthCalendar::daySelected);
    click(calendar, calendar->nextMonthRect());
    // The rectangles below are for days in January, so the test stops here if the step did not
    // happen.
    ASSERT_EQ(calendar->visibleMonth(), QDate(2100, 1, 1));
    click(calendar, calendar->dayRect({2100, 1, 2}));
    click(calendar, calendar->dayRect({2100, 1, 31}));
    EXPECT_EQ(picked.count(), 0);
    click(calendar, calendar->dayRect({2100, 1, 1}));
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0).toDate(), QDate(2100, 1, 1));

    struct Keys {
        const char *name;
        QList<Qt::Key> keys;
        QDate picked;
    };
    // A move past an end lands on that end instead of being dropped. Down from 30 December would
    // reach 6 January and stops at the 1st; Up twice gives the 23rd, then the 16th, which becomes
    // the 20th. In the last walk Up and three Lefts reach the 20th, and the fourth Left changes
    // nothing.
    const Keys walks[] = {
        {"right past the last day", {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}, {2100, 1, 1}},
        {"down past the last day", {Qt::Key_Down}, {2100, 1, 1}},
        {"up before the first day", {Qt::Key_Up, Qt::Key_Up}, {2099, 12, 20}},
        {"left before the first day",
         {Qt::Key_Up, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left},
         {2099, 12, 20}},
    };
    for (const Keys &walk : walks) {
        SCOPED_TRACE(walk.name);
        // A new calendar for each walk, so that every walk starts from 30 December.
        auto *walked =
            make({2099, 12, 30}, {.firstDate = QDate(2099, 12, 20), .lastDate = QDate(2100, 1, 1)});
        QSignalSpy keyed(walked, &MonthCalendar::daySelected);
        for (Qt::Key key : walk.keys)
            QTest::keyClick(walked, key);
        // Return picks the day the arrows reached; a count of one also shows that the moves
        // themselves select nothing.
        QTest::keyClick(walked, Qt::Key_Return);
        ASSERT_EQ(keyed.count(), 1);
        EXPECT_EQ(keyed.at(0).at(0).toDate(), walk.picked);
    }
}

// A click is a press and a release on the same thing; a press that slides off acts on nothing.
TEST_F(MonthCalendarTest, APressActsOnlyWhenReleasedOnWhatItPressed) {
    auto *calendar = make({2026, 6, 10}, {.showToday = true});
    QSignalSpy picked(calendar, &MonthCalendar::daySelected);
    QSignalSpy today(calendar, &MonthCalendar::todayRequested);
    const auto slide = [&](QRectF from, QRectF to) {
        QTest::mousePress(calendar, Qt::LeftButton, {}, from.center().toPoint());
        QTest::mouseRelease(calendar, Qt::LeftButton, {}, to.center().toPoint());
    };
    slide(calendar->dayRect({2026, 6, 3}), calendar->dayRect({2026, 6, 4}));
    // If the press alone acted, the calendar would now show July.
    slide(calendar->nextMonthRect(), calendar->dayRect({2026, 6, 5}));
    slide(calendar->dayRect({2026, 6, 5}), calendar->todayLinkRect());
    // If the release alone acted, the calendar would step back to May; the month check below
    // covers both directions.
    slide(calendar->todayLinkRect(), calendar->previousMonthRect());
    EXPECT_EQ(picked.count(), 0);
    EXPECT_EQ(today.count(), 0);
    EXPECT_EQ(calendar->visibleMonth(), QDate(2026, 6, 1));

    // The same helper with both ends on one day does pick it, so the silence above comes from the
    // sliding and not from the helper.
    slide(calendar->dayRect({2026, 6, 4}), calendar->dayRect({2026, 6, 4}));
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0).toDate(), QDate(2026, 6, 4));
}

TEST_F(MonthCalendarTest, FollowsTheSelectionOnlyWhenItsMonthChanges) {
    auto *calendar = make({2026, 6, 10});
    for (int i = 0; i < 3; ++i) {
        click(calendar, calendar->nextMonthRect());
    }
    EXPECT_EQ(calendar->visibleMonth(), QDate(2026, 9, 1));

    // A pick in the stepped-to month and another day of the old month keep September shown.
    calendar->setSelectedDate({2026, 6, 12});
    EXPECT_EQ(calendar->visibleMonth(), QDate(2026, 9, 1));
    // The selection's month changes from June to September here, but September is already the
    // month shown.
    calendar->setSelectedDate({2026, 9, 4});
    EXPECT_EQ(calendar->visibleMonth(), QDate(2026, 9, 1));
    calendar->setSelectedDate({2026, 9, 8});
    EXPECT_EQ(calendar->visibleMonth(), QDate(2026, 9, 1));

    // January is neither the month of the old selection nor the month shown, so the view jumps to
    // it.
    calendar->setSelectedDate({2027, 1, 2});
    EXPECT_EQ(calendar->visibleMonth(), QDate(2027, 1, 1));
    click(calendar, calendar->previousMonthRect());
    EXPECT_EQ(calendar->visibleMonth(), QDate(2026, 12, 1));
    EXPECT_EQ(calendar->selectedDate(), QDate(2027, 1, 2));
}

TEST_F(MonthCalendarTest, TodayShowsTodaysMonthEvenWhenTodayIsAlreadySelected) {
    auto *calendar = make(kNow.date(), {.showToday = true});
    QSignalSpy today(calendar, &MonthCalendar::todayRequested);
    click(calendar, calendar->nextMonthRect());
    click(calendar, calendar->nextMonthRect());
    ASSERT_EQ(calendar->visibleMonth(), QDate(2026, 8, 1));

    click(calendar, calendar->todayLinkRect());
    EXPECT_EQ(today.count(), 1);
    // The host sets the selection it already had: no month change, yet June is shown.
    calendar->setSelectedDate(kNow.date());
    EXPECT_EQ(calendar->visibleMonth(), QDate(2026, 6, 1));
}

TEST_F(MonthCalendarTest, KeyboardMovesPicksAndStepsMonths) {
    auto *calendar = make({2026, 6, 29}, {.showToday = true});
    QSignalSpy picked(calendar, &MonthCalendar::daySelected);
    QSignalSpy today(calendar, &MonthCalendar::todayRequested);
    calendar->setFocus();

    QTest::keyClick(calendar, Qt::Key_Down); // 6 July: the grid follows into July
    EXPECT_EQ(calendar->visibleMonth(), QDate(2026, 7, 1));
    // From 6 July back to the 5th, which Return then picks.
    QTest::keyClick(calendar, Qt::Key_Left);
    QTest::keyClick(calendar, Qt::Key_Return);
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0).toDate(), QDate(2026, 7, 5));

    QTest::keyClick(calendar, Qt::Key_PageDown);
    EXPECT_EQ(calendar->visibleMonth(), QDate(2026, 8, 1));
    QTest::keyClick(calendar, Qt::Key_Home);
    // Nothing here answers the request with a new selection, so the return to June is the
    // calendar's own doing.
    EXPECT_EQ(today.count(), 1);
    EXPECT_EQ(calendar->visibleMonth(), QDate(2026, 6, 1));
}

TEST_F(MonthCalendarTest, SizesFollowCellsExpandAndFooter) {
    auto *withFooter = make({2026, 6, 10}, {.showToday = true, .cellExtent = 40});
    // Taken before the second make gives the scope other content, so nothing is needed from the
    // first calendar afterwards.
    const QSize footed = withFooter->sizeHint();
    auto *plain = make({2026, 6, 10}, {.cellExtent = 40});
    // Seven columns of 40 make 280; the footer adds height only.
    EXPECT_EQ(plain->sizeHint().width(), 280);
    EXPECT_EQ(footed.width(), 280);
    EXPECT_GT(footed.height(), plain->sizeHint().height() + 4);

    auto *expanded = make({2026, 6, 10}, {.cellExtent = 52, .circleDiameter = 40, .expand = true});
    // With expand the columns share the width given rather than keep cellExtent: 700 / 7 is 100
    // each. 7 June 2026 is a Sunday, the seventh column, so its left edge is at 6 * 100.
    expanded->resize(700, expanded->heightForWidth(700));
    EXPECT_DOUBLE_EQ(expanded->dayRect({2026, 6, 2}).width(), 100);
    EXPECT_DOUBLE_EQ(expanded->dayRect({2026, 6, 7}).left(), 600);
}

TEST_F(MonthCalendarTest, TitleUsesTheStandaloneMonthName) {
    auto *calendar = make({2026, 3, 4});
    EXPECT_EQ(calendar->title(), QStringLiteral("March 2026"));
    // Russian tells the two forms apart: a month beside a day number takes the genitive, while one
    // standing alone takes the nominative expected here. The title must also follow a locale set
    // after construction.
    calendar->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    EXPECT_EQ(calendar->title(), QStringLiteral("Март 2026"));
}

} // namespace

namespace {

TEST_F(MonthCalendarTest, DayColoursAreAskedOncePerMonthShownUntilRefreshed) {
    int asked = 0;
    auto *calendar = make({2026, 6, 10}, {.dayColor = [&](QDate day) -> std::optional<QColor> {
                              ++asked;
                              return day.day() == 5 ? std::optional<QColor>(Qt::green) : std::nullopt;
                          }});
    render(calendar);
    render(calendar);
    EXPECT_EQ(calendar->colorPasses(), 1);
    // One question for each of June's 30 days across both renders; the blank cells ask nothing.
    EXPECT_EQ(asked, 30);
    const QImage image = render(calendar);
    // The sample lies 12 left of the centre, beside the number, so it reads the day's fill and not
    // its digits. 5 June is neither selected nor today, so the green can only come from dayColor.
    EXPECT_EQ(image.pixelColor(calendar->dayRect({2026, 6, 5}).center().toPoint() + QPoint(-12, -2)),
              QColor(Qt::green));

    // Another month needs a second pass, and a refresh forces a third although July stays shown.
    calendar->stepMonth(1);
    render(calendar);
    EXPECT_EQ(calendar->colorPasses(), 2);
    calendar->refreshDayColors();
    render(calendar);
    EXPECT_EQ(calendar->colorPasses(), 3);
}

} // namespace
