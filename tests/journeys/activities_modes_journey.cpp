// The activities page at desktop width with a planner's worth of data, before and after a restart.
#include "journey_app.h"
#include "journey_home.h"

#include "app/shell/main_page.h"
#include "features/activities/presentation/pages/activities_page.h"
#include "features/activities/presentation/widgets/activities_page/days/desktop_days_mode.h"
#include "features/activities/presentation/widgets/activities_page/desktop_calendar_mode.h"
#include "features/activities/presentation/widgets/activities_page/desktop_list_panel.h"
#include "features/activities/presentation/widgets/activities_page/desktop_mode_bar.h"
#include "features/activities/presentation/widgets/activities_page/desktop_shell.h"
#include "features/activities/presentation/widgets/activities_page/mode_switcher.h"
#include "features/activities/presentation/widgets/activities_page/timeline/desktop_timeline_mode.h"

#include <QScrollArea>
#include <QScrollBar>

namespace {

// A view shows something when more than this share of its pixels differs from its ground.
constexpr double kPainted = 0.01;

class ActivitiesScene : public JourneyScene {
protected:
    DesktopShell *shell(MainPage *page) {
        DesktopShell *found = nullptr;
        EXPECT_TRUE(eventually([&] {
            auto *activities = findVisible<ActivitiesPage>(page);
            found = activities ? activities->desktopShell() : nullptr;
            return found && found->isVisible();
        })) << "the desktop activities shell did not come up";
        return found;
    }

    // The list once the 10,000 activities have reached it.
    DesktopListPanel *loadedList(DesktopShell *shell) {
        EXPECT_TRUE(eventually([&] {
            DesktopListPanel *list = shell->listPanel();
            return list && list->isVisible() && !list->isPreparing() && list->rowCount() > 100;
        })) << "the list did not fill with the planner's activities";
        return shell->listPanel();
    }

    // Clicks the mode's tab in the mode bar and waits for the view to come up.
    QWidget *chooseMode(DesktopShell *shell, DesktopDisplayMode mode) {
        ModeSwitcher *tabs = shell->modeBar()->modeSwitcher();
        click(tabs, tabs->tabRect(mode).center());
        QWidget *view = nullptr;
        EXPECT_TRUE(eventually([&] {
            view = viewOf(shell, mode);
            return shell->viewState().mode == mode && view && view->isVisible() && !shell->isScalingIn();
        })) << "mode "
            << int(mode) << " did not come up";
        return view;
    }

    static QWidget *viewOf(DesktopShell *shell, DesktopDisplayMode mode) {
        switch (mode) {
        case DesktopDisplayMode::list:
            return shell->listPanel();
        case DesktopDisplayMode::days:
            return shell->daysMode();
        case DesktopDisplayMode::timeline:
            return shell->timelineMode();
        case DesktopDisplayMode::calendar:
            return shell->calendarMode();
        }
        return nullptr;
    }

    // Every mode, each seen painting in its own rectangle of the window.
    void everyModePaints(DesktopShell *shell) {
        for (DesktopDisplayMode mode : {DesktopDisplayMode::days, DesktopDisplayMode::timeline,
                                        DesktopDisplayMode::calendar, DesktopDisplayMode::list}) {
            SCOPED_TRACE(int(mode));
            QWidget *view = chooseMode(shell, mode);
            ASSERT_TRUE(view);
            EXPECT_TRUE(eventually([&] { return roomInWindow(view).height() > 200; }))
                << "the view has no room in the window:" << describe(view);
            EXPECT_TRUE(eventually([&] { return paintedShare(onScreen(view)) > kPainted; }))
                << "the view paints nothing";
        }
    }

    // The wheel over the list scrolls it, at once and by the wheel's amount.
    void listScrollsByTheWheel(DesktopShell *shell, DesktopListPanel *list) {
        QScrollBar *bar = shell->scrollArea()->verticalScrollBar();
        EXPECT_GT(bar->maximum(), 2000)
            << "10,000 activities make a long list; " << list->rowCount() << " rows in" << describe(list);
        const int before = bar->value();
        const QRect room = roomInWindow(list);
        ASSERT_FALSE(room.isEmpty());
        const QPoint centre = list->mapFrom(&window(), room.center());
        for (int notch = 0; notch < 5; ++notch)
            wheel(list, centre, -120);
        EXPECT_TRUE(eventually([&] { return bar->value() > before + 200; }))
            << "five notches moved the list from " << before << " to " << bar->value();
        // More than the first screenful of rows is painted as it scrolls in.
        EXPECT_GT(paintedShare(onScreen(list)), kPainted);
        // The mode bar scrolls with the rows: back up to it, as a user would.
        for (int notch = 0; notch < 10 && bar->value() > 0; ++notch)
            wheel(list, centre, 120);
        EXPECT_TRUE(eventually([&] { return bar->value() == 0; }))
            << "the wheel did not bring the list back to its top";
    }
};

TEST(Journeys, ActivitiesModesBeforeAndAfterARestart) {
    JourneyHome home(JourneyHome::Data::large);
    ASSERT_EQ(home.value(QStringLiteral("SELECT count(*) FROM activities")).toInt(), 10'000);
    EXPECT_TRUE(home.start(QStringLiteral("ActivitiesModesOnTheFirstStart")));
    EXPECT_TRUE(home.start(QStringLiteral("ActivitiesModesAfterARestart")));
}

TEST_F(ActivitiesScene, ActivitiesModesOnTheFirstStart) {
    MainPage *page = continueAsGuest();
    ASSERT_TRUE(page);
    DesktopShell *desktop = shell(page);
    ASSERT_TRUE(desktop);
    DesktopListPanel *list = loadedList(desktop);
    ASSERT_TRUE(list);
    listScrollsByTheWheel(desktop, list);
    everyModePaints(desktop);
}

// The list comes back first, as the settings ask, and must scroll before any mode is touched.
TEST_F(ActivitiesScene, ActivitiesModesAfterARestart) {
    MainPage *page = mainPage();
    ASSERT_TRUE(page);
    DesktopShell *desktop = shell(page);
    ASSERT_TRUE(desktop);
    DesktopListPanel *list = loadedList(desktop);
    ASSERT_TRUE(list);
    EXPECT_GT(roomInWindow(list).height(), 400) << "the list is cut to a few rows";
    listScrollsByTheWheel(desktop, list);
    everyModePaints(desktop);
}

} // namespace
