#include "features/activities/presentation/widgets/activities_page/days/desktop_days_mode.h"

#include "features/activities/presentation/activities_bloc_fixture.h"
#include "features/activities/presentation/widgets/activities_page/days/days_time_grid.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/app_slider.h"
#include "shared/widgets/ui_scope.h"
#include "support/activity_builder.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using test_support::ActivitiesBlocRig;
using test_support::processPendingEvents;

namespace {

// The rig's clock starts at 09:00 on this day.
const QDate kBase(2026, 3, 4);

} // namespace

// Tab from the slider reaches the first block in view without moving the view, walks on within
// the grid and leaves it, the view staying where it was.
TEST(DesktopDaysModeTest, TabReachesTheBlocksInViewWithoutMovingIt) {
    ActivitiesBlocRig rig({anActivity().id("a").title("a").on(kBase).at(QTime(3, 0)).until(QTime(4, 0)),
                           anActivity().id("b").title("b").on(kBase).at(QTime(9, 0)).until(QTime(10, 0)),
                           anActivity().id("c").title("c").on(kBase).at(QTime(10, 0)).until(QTime(11, 0))});
    AnimationClock::set(&rig.clock);
    rig.start();
    UiScope scope;
    auto *mode = new DesktopDaysMode(rig.bloc, rig.clock,
                                     {.activities = loadedActivities(rig.bloc.state()),
                                      .selectedDate = kBase.startOfDay(),
                                      .daysCount = 3,
                                      .sliderDaysCount = 3});
    scope.setContent(mode);
    scope.resize(1000, 600);
    scope.show();
    QApplication::setActiveWindow(&scope);
    processPendingEvents();
    // Opened on 09:00, which stands in the middle of the view; 03:00 is above it.
    rig.clock.advance(700ms);
    processPendingEvents();
    QScrollBar *bar = mode->scrollArea()->verticalScrollBar();
    const int opened = bar->value();
    ASSERT_GT(opened, 0);
    mode->slider()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(mode->slider(), Qt::Key_Tab);
    processPendingEvents();
    EXPECT_EQ(QApplication::focusWidget(), mode->grid());
    EXPECT_EQ(mode->grid()->focusedKey(), "b_2026-03-04");
    QTest::keyClick(mode->grid(), Qt::Key_Tab);
    EXPECT_EQ(mode->grid()->focusedKey(), "c_2026-03-04");
    EXPECT_EQ(bar->value(), opened);
    // Past the last block in view the keyboard leaves the grid, and the view stays.
    QTest::keyClick(mode->grid(), Qt::Key_Tab);
    processPendingEvents();
    EXPECT_NE(QApplication::focusWidget(), mode->grid());
    EXPECT_EQ(bar->value(), opened);
    AnimationClock::set(nullptr);
}
