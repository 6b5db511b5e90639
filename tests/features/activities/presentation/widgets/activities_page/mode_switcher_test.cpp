/*
 * Checks that a tab is chosen only by a press and release on the same tab, and that setMode then
 * moves the selection fill between tabs. A manual clock drives the animation, so fills are read at
 * exact moments.
 */
#include "features/activities/presentation/widgets/activities_page/mode_switcher.h"

#include "core/clock/manual_clock.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/ui_scope.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The chosen tab's fill comes in over 150 ms while the left one fades; before the first show a
// change of mode is drawn at once.
TEST(ModeSwitcherTest, TheSelectionFillMovesBetweenTabsOver150Ms) {
    ManualClock clock{QDateTime(QDate(2026, 3, 4), QTime(9, 0))};
    AnimationClock::set(&clock);
    {
        // The inner block destroys the scope and its tabs while the clock they animate by is still
        // installed.
        UiScope scope;
        auto *tabs = new ModeSwitcher;
        tabs->setMode(DesktopDisplayMode::days);
        EXPECT_EQ(tabs->tabFill(DesktopDisplayMode::days), 1) << "not shown yet: no animation";
        scope.setContent(tabs);
        scope.setAttribute(Qt::WA_DontShowOnScreen);
        scope.show();

        QSignalSpy chosen(tabs, &ModeSwitcher::modeChosen);
        // A press on one tab released on another chooses neither.
        QTest::mousePress(tabs, Qt::LeftButton, {},
                          tabs->tabRect(DesktopDisplayMode::list).center().toPoint());
        QTest::mouseRelease(tabs, Qt::LeftButton, {},
                            tabs->tabRect(DesktopDisplayMode::calendar).center().toPoint());
        EXPECT_EQ(chosen.size(), 0);
        QTest::mouseClick(tabs, Qt::LeftButton, {},
                          tabs->tabRect(DesktopDisplayMode::calendar).center().toPoint());
        ASSERT_EQ(chosen.size(), 1);
        // The test hands the choice back through setMode. No time has passed yet, so both fills
        // still hold their starting values.
        tabs->setMode(DesktopDisplayMode::calendar);
        EXPECT_EQ(tabs->tabFill(DesktopDisplayMode::calendar), 0);
        EXPECT_EQ(tabs->tabFill(DesktopDisplayMode::days), 1);
        clock.advance(75ms);
        // 75 of 150 ms is halfway for both tabs; the tolerance covers rounding, and the uninvolved
        // list tab stays at 0.
        EXPECT_NEAR(tabs->tabFill(DesktopDisplayMode::calendar), 0.5, 0.02);
        EXPECT_NEAR(tabs->tabFill(DesktopDisplayMode::days), 0.5, 0.02);
        EXPECT_EQ(tabs->tabFill(DesktopDisplayMode::list), 0);
        clock.advance(75ms);
        EXPECT_EQ(tabs->tabFill(DesktopDisplayMode::calendar), 1);
        EXPECT_EQ(tabs->tabFill(DesktopDisplayMode::days), 0);
    }
    AnimationClock::set(nullptr);
}

} // namespace
