/*
 * Drives the phone shell as a whole: its view and display modes, collapsing header, scrolling, day
 * range, clock and the pickers in its bars. A test first calls the fixture's build with the
 * options it needs, which creates the shell on a manual clock and shows it in a window. It then
 * calls the shell's own methods or sends input, advances the clock past the animations, and reads
 * the state back. The mode picker's order and tap rules are tested on their own, without a shell.
 */
#include "app/theme/app_theme.h"
#include "core/clock/manual_clock.h"
#include "features/activities/presentation/widgets/activities_page/activity_mode_spec.h"
#include "features/activities/presentation/widgets/activities_page/calendar_picker_card.h"
#include "features/activities/presentation/widgets/activities_page/calendar_picker_pill.h"
#include "features/activities/presentation/widgets/activities_page/collapsed_mode_picker.h"
#include "features/activities/presentation/widgets/activities_page/days_count_switcher.h"
#include "features/activities/presentation/widgets/activities_page/mobile_calendar_mode.h"
#include "features/activities/presentation/widgets/activities_page/mobile_list_mode.h"
#include "features/activities/presentation/widgets/activities_page/mobile_shell.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/ui_scope.h"
#include "support/activity_builder.h"

#include "shared/widgets/app_slider.h"
#include "shared/widgets/month_calendar.h"
#include "shared/widgets/settings_avatar_button.h"
#include "shared/widgets/stats/day_stats_panel.h"
#include "support/hang_guard.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The list view decides the current key whatever the display mode is. Unknown keys are dropped and
// missing ones are added in the default order of list, days, timeline, calendar. So "calendar,
// list" becomes "calendar, list, days, timeline", and the menu leaves out the current "list".
TEST(ActivityModeSpecTest, PickerShowsTheActiveModeAndListsTheOthersInTheCleanedOrder) {
    struct Case {
        const char *name;
        QStringList order;
        ViewMode view;
        TimelineDisplayMode display;
        QString current;
        QStringList menu;
    };
    const Case cases[] = {
        {"list first in a short order",
         {"calendar", "list"},
         ViewMode::list,
         TimelineDisplayMode::timeline,
         "list",
         {"calendar", "days", "timeline"}},
        {"days display, default order",
         {},
         ViewMode::timeline,
         TimelineDisplayMode::days,
         "days",
         {"list", "timeline", "calendar"}},
        {"unknown keys dropped",
         {"bogus", "timeline"},
         ViewMode::timeline,
         TimelineDisplayMode::timeline,
         "timeline",
         {"list", "days", "calendar"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ModePickerKeys keys = modePickerKeys(c.order, c.display, c.view);
        EXPECT_EQ(keys.current, c.current);
        EXPECT_EQ(keys.menu, c.menu);
    }
    std::optional<TimelineDisplayMode> picked;
    int toggles = 0;
    const auto select = [&](TimelineDisplayMode mode) { picked = mode; };
    const auto toggle = [&] { ++toggles; };
    // Tapping a display mode goes through select, while "list" goes through toggle. The count of 1
    // further down also shows that the calendar tap did not toggle.
    activityModeSpec(TimelineDisplayMode::days, "calendar", select, toggle, ViewMode::list).onTap();
    EXPECT_EQ(picked, TimelineDisplayMode::calendar);
    activityModeSpec(TimelineDisplayMode::days, "list", select, toggle, ViewMode::list).onTap();
    EXPECT_EQ(toggles, 1);
    // A key that is not known still gets a spec, with the timeline's icon.
    EXPECT_EQ(activityModeSpec(TimelineDisplayMode::days, "other", select, toggle, ViewMode::timeline).icon,
              ActivityModeIcons::kTimeline);
}

class MobileShellTest : public ::testing::Test {
protected:
    void SetUp() override { AnimationClock::set(&clock); }
    void TearDown() override {
        scope.close();
        AnimationClock::set(nullptr);
    }
    // Creates the shell on the manual clock and shows it. A callback for view changes that the
    // test supplies is kept; otherwise the changes are recorded in the fixture.
    MobileShell &build(MobileShell::Options options = {}) {
        options.clock = &clock;
        if (!options.onViewModeChanged)
            options.onViewModeChanged = [this](bool isList) { viewChanges << isList; };
        scope.setLocale(QLocale(QStringLiteral("en")));
        scope.resize(400, 700);
        shell = new MobileShell(std::move(options));
        scope.setContent(shell);
        scope.show();
        // A fatal assertion can't be used here, because it returns without a value and this method
        // returns a reference.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&scope, test_support::kHangGuardMs));
        return *shell;
    }
    // Puts the given number of activities on today, one minute apart from 08:00, so "a30" is at
    // 08:30 and the order by time is the order of the ids. The events are handled at once because
    // the scroll range has to be up to date before a test scrolls.
    void fill(int count) {
        QList<Activity> activities;
        for (int i = 0; i < count; ++i)
            activities << anActivity()
                              .id(QString("a%1").arg(i))
                              .on(clock.now().date())
                              .at(QTime(8, 0).addSecs(60 * i));
        shell->setData(activities, {});
        QCoreApplication::processEvents();
    }
    void scrollTo(double y) { shell->scrollArea()->verticalScrollBar()->setValue(int(y)); }

    // The odd 30 seconds let the tests see whether seconds are kept and when the minute tick
    // falls.
    ManualClock clock{QDateTime(QDate(2026, 3, 3), QTime(10, 15, 30))};
    UiScope scope;
    MobileShell *shell = nullptr;
    QList<bool> viewChanges;
};

TEST_F(MobileShellTest, HeaderCollapsesPast113AndReturnsAt80) {
    build({.initialViewIsList = true});
    fill(60);
    // A scroll bar cuts values off at its maximum, so a shorter list would make the steps below
    // meaningless.
    ASSERT_GT(shell->scrollArea()->verticalScrollBar()->maximum(), 200);
    struct Step {
        double y;
        bool collapsed;
    };
    // The order matters, because between 80 and 113 the header keeps the state it had. It is open
    // at 100 on the way down and still collapsed at 90 on the way back. The gap keeps it from
    // flickering around one limit.
    const Step steps[] = {{100, false}, {113, false}, {114, true}, {90, true},
                          {81, true},   {80, false},  {0, false}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.y);
        scrollTo(step.y);
        EXPECT_EQ(shell->headerCollapsed(), step.collapsed);
    }
    // The bar slides in over 350 ms and takes no clicks while hidden.
    scrollTo(150);
    // Half of the time has passed, and the bar is already more than half in because it slows down
    // towards the end.
    clock.advance(175ms);
    EXPECT_GT(shell->floatingBarShown(), 0.5);
    EXPECT_LT(shell->floatingBarShown(), 1);
    clock.advance(200ms);
    EXPECT_EQ(shell->floatingBarShown(), 1);
    EXPECT_FALSE(shell->floatingBar()->testAttribute(Qt::WA_TransparentForMouseEvents));
    scrollTo(0);
    clock.advance(400ms);
    EXPECT_EQ(shell->floatingBarShown(), 0);
    EXPECT_TRUE(shell->floatingBar()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(MobileShellTest, ModeChangesKeepTheirDayCounts) {
    build({.initialViewIsList = false, .initialDisplayMode = TimelineDisplayMode::days});
    // The days display remembers its own count. The timeline shows 1 day and the calendar 30, and
    // neither overwrites the 5 that comes back later.
    shell->onDaysCountChanged(5);
    shell->changeDisplayModeFromBar(TimelineDisplayMode::timeline);
    EXPECT_EQ(shell->daysCount(), 1);
    // Moves the timeline away from today, so the start day checked below proves that returning to
    // the days display resets it.
    shell->shiftDays(3);
    shell->changeDisplayModeFromBar(TimelineDisplayMode::days);
    EXPECT_EQ(shell->daysCount(), 5);
    EXPECT_EQ(shell->startDay(), clock.now().date()) << "days start today";
    shell->onDaysCountChanged(3);
    shell->changeDisplayModeFromBar(TimelineDisplayMode::calendar);
    EXPECT_EQ(shell->daysCount(), 30);
    EXPECT_EQ(shell->startDay(), QDate(2026, 3, 1));
    EXPECT_TRUE(shell->headerCollapsed());
    EXPECT_EQ(shell->floatingBarShown(), 1) << "at once on a mode change";
    shell->changeDisplayModeFromBar(TimelineDisplayMode::days);
    EXPECT_EQ(shell->daysCount(), 3);

    // A day picked in the calendar opens the days display with that single day.
    shell->changeDisplayModeFromBar(TimelineDisplayMode::calendar);
    shell->dayTappedInCalendar(QDate(2026, 3, 20));
    EXPECT_EQ(shell->displayMode(), TimelineDisplayMode::days);
    EXPECT_EQ(shell->daysCount(), 1);
    EXPECT_EQ(shell->startDay(), QDate(2026, 3, 20));
    // The single day also replaces the remembered count, so the 3 chosen earlier is gone.
    EXPECT_EQ(shell->lastDaysCount(), 1);

    shell->changeDisplayModeFromBar(TimelineDisplayMode::timeline);
    const QDate before = shell->startDay();
    // A day count reported outside the days display is ignored; the mode and the start day stay as
    // they were.
    shell->onDaysCountChanged(1);
    EXPECT_EQ(shell->displayMode(), TimelineDisplayMode::timeline) << "nothing happens";
    EXPECT_EQ(shell->startDay(), before);
    EXPECT_TRUE(viewChanges.isEmpty()) << "display changes do not report a view change";
    // Switching between list and timeline view is what reaches the host, and the display mode
    // survives it.
    shell->toggleViewMode();
    EXPECT_EQ(viewChanges, QList<bool>({true}));
    EXPECT_EQ(shell->viewMode(), ViewMode::list);
    EXPECT_EQ(shell->displayMode(), TimelineDisplayMode::timeline);
}

TEST_F(MobileShellTest, AModeChangeScalesTheContentInAndTheSliderReportsOnRelease) {
    build({.initialViewIsList = false, .initialDisplayMode = TimelineDisplayMode::days});
    QCoreApplication::processEvents();
    // The first content appears without an animation. The scale from 0.96 starts with the first
    // change after it.
    EXPECT_FALSE(shell->switcher()->isRunning()) << "still on first show";
    shell->onDaysCountChanged(3);
    QCoreApplication::processEvents();
    EXPECT_TRUE(shell->switcher()->isRunning());
    EXPECT_NEAR(shell->switcher()->currentScale(), 0.96, 0.005);
    clock.advance(450ms);
    EXPECT_FALSE(shell->switcher()->isRunning());

    // Dragging shows each day count next to the slider and reports only the last one.
    AppSlider *slider = shell->daysSlider();
    ASSERT_TRUE(slider->isVisible());
    const int y = slider->height() / 2;
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(0, y));
    QStringList shown;
    // Seven counts have six gaps between them, so twelve steps move by about half a gap each and
    // no count is jumped over. Repeats of the same label are left out of the list.
    for (int x = 0; x <= slider->width(); x += slider->width() / 12) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), slider->mapToGlobal(QPointF(x, y)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(slider, &move);
        if (shown.isEmpty() || shown.back() != shell->daysSliderLabel()->text())
            shown << shell->daysSliderLabel()->text();
    }
    // Read before the release on purpose: the label has already run up to "7 d.", while the shell
    // still shows 3 days.
    EXPECT_EQ(shell->daysCount(), 3) << "nothing reported while dragging";
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width(), y));
    QCoreApplication::processEvents();
    EXPECT_EQ(shell->daysCount(), 7);
    EXPECT_EQ(shown, QStringList({"1 d.", "2 d.", "3 d.", "4 d.", "5 d.", "6 d.", "7 d."}));
}

TEST_F(MobileShellTest, InitialDueDateTakesTheStartDayAndTheClockTime) {
    build({.initialViewIsList = true});
    shell->setStartDay(QDate(2026, 3, 3));
    // The date comes from the start day and the time from the clock, down to the seconds.
    EXPECT_EQ(shell->getInitialDueDateForNewActivity(), QDateTime(QDate(2026, 3, 3), QTime(10, 15, 30)));
    shell->changeDisplayModeFromBar(TimelineDisplayMode::days);
    EXPECT_TRUE(shell->getInitialDueDateForNewActivity().has_value());
    shell->changeDisplayModeFromBar(TimelineDisplayMode::calendar);
    // The calendar shows a whole month with no single day chosen, so a new activity gets no due
    // date there.
    EXPECT_FALSE(shell->getInitialDueDateForNewActivity().has_value());
}

TEST_F(MobileShellTest, TheClockTicksEveryMinuteAndDaysMoveByCalendarDays) {
    build({.initialViewIsList = true});
    const QDateTime start = shell->now();
    // The tick comes a full minute after the shell was built, not on the minute. At 59 seconds the
    // clock reads 10:16:29, past the change of minute, and the shell still holds 10:15:30.
    clock.advance(59s);
    EXPECT_EQ(shell->now(), start);
    clock.advance(1s);
    EXPECT_EQ(shell->now(), start.addSecs(60));
    // Europe/Berlin moves its clocks on 29 March 2026.
    shell->setStartDay(QDate(2026, 3, 28));
    shell->shiftDays(1);
    EXPECT_EQ(shell->startDay(), QDate(2026, 3, 29));
    shell->shiftDays(1);
    EXPECT_EQ(shell->startDay(), QDate(2026, 3, 30));
    // The way back is where counting hours would go wrong. The 29th has 23 hours in Berlin, so 48
    // hours before midnight on the 30th is 23:00 on the 27th.
    shell->shiftDays(-2);
    EXPECT_EQ(shell->startDay(), QDate(2026, 3, 28));
}

TEST_F(MobileShellTest, ScrollToActivityAimsAtItsRowInTheListAndAtItsHourInDays) {
    build({.initialViewIsList = true});
    fill(40);
    // Built anew with the id and time that fill gave to "a30"; the row is found although this is a
    // different object.
    const Activity row = anActivity().id("a30").on(clock.now().date()).at(QTime(8, 30));
    shell->scrollToActivity(row);
    QCoreApplication::processEvents();
    clock.advance(400ms);
    ASSERT_NE(shell->timelineView(), nullptr);
    // The row's top is measured inside the list, so the list's own position in the scrolled
    // content is added. The target then leaves 20 px free above the row.
    const double rowY = *shell->timelineView()->rowTop(row) + shell->timelineView()->y();
    EXPECT_NEAR(shell->scrollArea()->verticalScrollBar()->value(), rowY - 20, 1);

    // In the days display the hour formula holds: 09:30 on another day gives 620 px.
    shell->changeDisplayModeFromBar(TimelineDisplayMode::days);
    // This activity is not among the shell's data, so the scroll position has to come from its
    // time alone. The shell moves to its day and leaves the list view first.
    shell->scrollToActivity(anActivity().on(QDate(2026, 3, 9)).at(QTime(9, 30)));
    EXPECT_EQ(shell->startDay(), QDate(2026, 3, 9));
    EXPECT_EQ(shell->viewMode(), ViewMode::timeline);
    QCoreApplication::processEvents();
    clock.advance(400ms);
    const int maximum = shell->scrollArea()->verticalScrollBar()->maximum();
    // The scroll bar can't go beyond its maximum, so on a short page the target is cut off there.
    EXPECT_EQ(shell->scrollArea()->verticalScrollBar()->value(), std::min(620, maximum));
}

TEST_F(MobileShellTest, TheCalendarOpensOnTheCurrentMonthFromTheHeaderAndOnTheShownOneFromTheBar) {
    build({.initialViewIsList = false, .initialDisplayMode = TimelineDisplayMode::days});
    // 40 days after 3 March is 12 April, so the two ways into the calendar can be told apart: this
    // one goes back to the month of today.
    shell->shiftDays(40);
    shell->changeDisplayModeFromBar(TimelineDisplayMode::calendar);
    EXPECT_EQ(shell->startDay(), QDate(2026, 3, 1));
    auto *calendar = qobject_cast<MobileCalendarMode *>(shell->calendarView());
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->topMonth(), QDate(2026, 3, 1));
    shell->changeDisplayModeFromBar(TimelineDisplayMode::days);
    shell->shiftDays(40);
    // The start day is 12 April once more, but applying the mode directly keeps the month that was
    // shown.
    shell->applyDisplayMode(TimelineDisplayMode::calendar);
    // The view is fetched again after the mode changes, since the earlier pointer may belong to a
    // calendar that was replaced.
    calendar = qobject_cast<MobileCalendarMode *>(shell->calendarView());
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->topMonth(), QDate(2026, 4, 1));
}

TEST_F(MobileShellTest, EmbeddedShowsNoFloatingBarOutsideTheCalendar) {
    build({.embedded = true,
           .modeOrder = QStringList{"list", "timeline", "days", "calendar"},
           .initialViewIsList = true});
    // Asks whether the bar would show inside the shell, whatever the state of the window around
    // it.
    EXPECT_FALSE(shell->floatingBar()->isVisibleTo(shell));
    shell->changeDisplayModeFromBar(TimelineDisplayMode::calendar);
    EXPECT_TRUE(shell->floatingBar()->isVisibleTo(shell));
    EXPECT_EQ(shell->floatingBar()->y(), 45);
    ASSERT_NE(shell->calendarView(), nullptr);
    EXPECT_EQ(shell->calendarView()->height(), 400);
}

TEST_F(MobileShellTest, TheHeadersSettingsButtonIsTheAccentGearAndOpensTheSettings) {
    int opened = 0;
    build({.onOpenSettings = [&] { ++opened; }, .initialViewIsList = true});
    auto *button = shell->findChild<SettingsAvatarButton *>(QStringLiteral("settingsButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->size(), QSize(38, 38));
    // The gear is drawn in the accent colour.
    const QImage picture = button->grab().toImage();
    const QColor accent = shell->theme().accent;
    bool accentDrawn = false;
    for (int y = 0; y < picture.height() && !accentDrawn; ++y)
        for (int x = 0; x < picture.width() && !accentDrawn; ++x)
            accentDrawn = picture.pixelColor(x, y) == accent;
    EXPECT_TRUE(accentDrawn);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(opened, 1);

    // The first shell is deleted before build puts a second one into the same scope and points the
    // fixture at it.
    delete shell;
    build({.initialViewIsList = true});
    EXPECT_EQ(shell->findChild<SettingsAvatarButton *>(), nullptr) << "only with somewhere to go";
}

TEST_F(MobileShellTest, ThePageTitleIsInkedInThePrimaryTextColourOfEveryLook) {
    build({.initialViewIsList = true});
    for (const AppTheme &look :
         {AppThemeBuilder::lightTheme(), AppThemeBuilder::darkTheme(), AppThemeBuilder::blackTheme()}) {
        SCOPED_TRACE(look.colors.background.name().toStdString());
        scope.setTheme(look);
        // Lets the new theme reach the title before it is drawn. The label is looked up again for
        // each look, so the test doesn't depend on its surviving the change.
        QCoreApplication::processEvents();
        auto *title = shell->findChild<QLabel *>(QStringLiteral("MobileShellTitle"));
        ASSERT_NE(title, nullptr);
        const QImage picture = title->grab().toImage();
        bool inked = false;
        for (int y = 0; y < picture.height() && !inked; ++y)
            for (int x = 0; x < picture.width() && !inked; ++x)
                inked = picture.pixelColor(x, y) == look.colors.textPrimary;
        EXPECT_TRUE(inked);
    }
}

TEST_F(MobileShellTest, HeaderPickerOpensTheOtherModesAndEscapeClosesIt) {
    build({.initialViewIsList = true});
    auto *picker = shell->findChild<CollapsedModePicker *>();
    ASSERT_NE(picker, nullptr);
    picker->open();
    EXPECT_EQ(picker->menuKeys(), QStringList({"days", "timeline", "calendar"}));
    // A guarded pointer turns null when the menu is deleted, which is how its end is checked
    // below.
    QPointer<QWidget> menu = picker->menu();
    // It grows from 0.85 about its top centre, overshooting a little on the way to 1.
    EXPECT_NEAR(picker->menuScale(), 0.85, 0.001);
    clock.advance(120ms);
    EXPECT_GT(picker->menuScale(), 1.0);
    clock.advance(60ms);
    EXPECT_EQ(picker->menuScale(), 1.0);
    // The key goes to whatever has the focus in the menu, or to the menu itself when nothing has.
    QTest::keyClick(menu->focusWidget() ? menu->focusWidget() : menu.data(), Qt::Key_Escape);
    // The picker counts as closed at once, while the menu widget lives on for its fade.
    EXPECT_FALSE(picker->isOpen());
    EXPECT_TRUE(menu) << "it fades out first";
    clock.advance(180ms);
    // Deferred deletions are posted events that wait for an event loop. They are sent by hand
    // here, as the test doesn't return to one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(menu);
    picker->open();
    // Menu entries are found by the object name "mode-" followed by their key.
    auto *calendar = picker->menu()->findChild<QWidget *>("mode-calendar");
    ASSERT_NE(calendar, nullptr);
    QTest::keyClick(calendar, Qt::Key_Return);
    EXPECT_EQ(shell->displayMode(), TimelineDisplayMode::calendar);
    EXPECT_FALSE(picker->isOpen());
}

// Both bars carry the date pill: the mode bar's shows the shown days' completion and opens the
// card; a day picked there moves the shell and the card stays; statistics go to the host.
TEST_F(MobileShellTest, TheBarsCarryTheDatePillWithTheShownDaysProgress) {
    std::optional<QDate> statistics;
    build({.initialViewIsList = true, .onOpenStatistics = [&](QDate day) { statistics = day; }});
    const QDate today = clock.now().date();
    shell->setData({anActivity().id("done").on(today).at(QTime(9, 0)).status(ActivityStatus::completed),
                    anActivity().id("open").on(today).at(QTime(11, 0)),
                    anActivity().id("later").on(today.addDays(1)).at(QTime(9, 0))},
                   {});
    CalendarPickerPill *pill = shell->modeBarPill();
    EXPECT_EQ(pill->options().label, shell->rangeLabel());
    // One of today's two activities is done, 1 / 2. With tomorrow's added it is one of three, and
    // back in the list view one day counts again.
    EXPECT_DOUBLE_EQ(pill->options().progress, 0.5) << "one day in the list view";
    EXPECT_DOUBLE_EQ(shell->floatingPill()->options().progress, 0) << "the floating pill shows no fill";
    shell->changeDisplayModeFromBar(TimelineDisplayMode::days);
    shell->onDaysCountChanged(2);
    EXPECT_DOUBLE_EQ(shell->modeBarPill()->options().progress, 1.0 / 3) << "two shown days";
    shell->toggleViewMode();
    ASSERT_EQ(shell->viewMode(), ViewMode::list);

    QTest::mouseClick(pill, Qt::LeftButton);
    CalendarPickerCard *card = pill->card();
    ASSERT_NE(card, nullptr);
    clock.advance(160ms);
    MonthCalendar *calendar = card->calendar();
    // The square's place is asked from the calendar, so the click doesn't depend on the card's
    // layout.
    QTest::mouseClick(calendar, Qt::LeftButton, {}, calendar->dayRect(QDate(2026, 3, 10)).center().toPoint());
    EXPECT_EQ(shell->startDay(), QDate(2026, 3, 10));
    EXPECT_EQ(pill->options().label, shell->rangeLabel());
    EXPECT_EQ(pill->card(), card) << "the card stays open";
    // A day with no activities gives 0 rather than a division by zero.
    EXPECT_DOUBLE_EQ(pill->options().progress, 0) << "nothing planned that day";

    QTest::mouseClick(card->stats(), Qt::LeftButton, {},
                      card->stats()->fullStatisticsRect().center().toPoint());
    // The statistics callback is checked after the card has had time to close, and it carries the
    // day picked in the card, not today.
    clock.advance(160ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(statistics, QDate(2026, 3, 10));
}

} // namespace
