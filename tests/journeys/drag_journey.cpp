// Moving an activity by dragging its block, in the days grid and in the timeline.
#include "journey_app.h"
#include "journey_backup.h"
#include "journey_home.h"

#include "app/shell/main_page.h"
#include "features/activities/presentation/pages/activities_page.h"
#include "features/activities/presentation/widgets/activities_page/days/days_grid_math.h"
#include "features/activities/presentation/widgets/activities_page/days/days_time_grid.h"
#include "features/activities/presentation/widgets/activities_page/days/desktop_days_mode.h"
#include "features/activities/presentation/widgets/activities_page/desktop_mode_bar.h"
#include "features/activities/presentation/widgets/activities_page/desktop_shell.h"
#include "features/activities/presentation/widgets/activities_page/mode_switcher.h"
#include "features/activities/presentation/widgets/activities_page/timeline/desktop_timeline_mode.h"
#include "shared/widgets/timeline/timeline_canvas.h"
#include "shared/widgets/timeline/timeline_metrics.h"

#include <QDate>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

// Finds the block in both views and the row in storedStart, where it is pasted between single
// quotes, so it must hold no apostrophe. The outer tests spell the same title out in their own SQL
// and have to change with it.
const QString kTask = QStringLiteral("Write report");

// Each drag scene runs between the two halves of an outer TEST: that test imports the backup and
// starts the scene by its name, and once the scene is over it reads due_time from the database
// again.
class DragScene : public JourneyScene {
protected:
    // Returns null when there is no shell, so callers assert on the result. The checks are EXPECT
    // because a gtest ASSERT can't be used in a function that returns a value; if the last wait
    // fails, the shell still comes back with the failure recorded.
    DesktopShell *shellInMode(DesktopDisplayMode mode) {
        MainPage *page = continueAsGuest();
        if (!page) return nullptr;
        DesktopShell *shell = nullptr;
        EXPECT_TRUE(eventually([&] {
            auto *activities = findVisible<ActivitiesPage>(page);
            shell = activities ? activities->desktopShell() : nullptr;
            return shell && shell->isVisible();
        }));
        if (!shell) return nullptr;
        ModeSwitcher *tabs = shell->modeBar()->modeSwitcher();
        click(tabs, tabs->tabRect(mode).center());
        // The mode changes before the scaling-in ends, and callers measure block positions right
        // after this returns, so both are waited for.
        EXPECT_TRUE(eventually([&] { return shell->viewState().mode == mode && !shell->isScalingIn(); }));
        return shell;
    }

    // Reads the database file and not the widgets, so a block that merely looks moved does not
    // pass. With no value the result is an empty string, which contains neither hour.
    QString storedStart() {
        return readValue(databasePath(),
                         QStringLiteral("SELECT due_time FROM activities WHERE title = '%1'").arg(kTask))
            .toString();
    }
};

TEST(Journeys, DragABlockInTheDaysGrid) {
    JourneyHome home;
    ASSERT_TRUE(home.importBackup(journey_backup::smallBackup(QDate::currentDate())));
    // The name must match the TEST_F below; renaming one means renaming the other.
    ASSERT_TRUE(home.start(QStringLiteral("DragTheTaskAnHourLaterInTheDaysGrid")));
    EXPECT_TRUE(home.value(QStringLiteral("SELECT due_time FROM activities WHERE title = 'Write report'"))
                    .toString()
                    .contains(QStringLiteral("T11:00")));
}

TEST_F(DragScene, DragTheTaskAnHourLaterInTheDaysGrid) {
    DesktopShell *shell = shellInMode(DesktopDisplayMode::days);
    ASSERT_TRUE(shell);
    DesktopDaysMode *days = nullptr;
    ASSERT_TRUE(eventually([&] { return (days = shell->daysMode()) && days->isVisible(); }));
    DaysTimeGrid *grid = days->grid();
    ASSERT_TRUE(grid);
    ASSERT_GT(roomInWindow(grid).height(), 100)
        << "the days grid has no room in the window:" << describe(grid);

    QRectF gridRect;
    ASSERT_TRUE(eventually([&] {
        // The search ends with the first day that has the task. The rectangle is in the grid's own
        // units, and widgetPointAt turns it into widget pixels before any mouse event uses it.
        for (int day = 0; day < grid->daysCount() && gridRect.isEmpty(); ++day)
            for (const auto &block : grid->blocksOfDay(day))
                if (block.activity.title() == kTask) gridRect = block.rect;
        return !gridRect.isEmpty();
    })) << "the task's block is not in the grid";
    // The starting point of the proof: 11:00 at the end shows a move of one hour only if the task
    // began at 10:00.
    ASSERT_TRUE(storedStart().contains(QStringLiteral("T10:00")));

    // The wheel brings 10:00 into view when the grid opened on another hour.
    // The grid scrolls itself, or scrolls with the page around it.
    QScrollArea *scroll = days->scrollArea() ? days->scrollArea() : shell->scrollArea();
    QPointF from = grid->widgetPointAt(gridRect.center());
    for (int notch = 0; notch < 40; ++notch) {
        const QPoint inViewport = grid->mapTo(scroll->viewport(), from.toPoint());
        // Two hour-heights are kept free above and below, so the drag of one hour down stays
        // inside the viewport.
        const int margin = 2 * int(DaysGridMath::kHourHeight);
        if (inViewport.y() > margin && inViewport.y() < scroll->viewport()->height() - margin) break;
        // A positive delta turns the wheel up and reveals earlier hours, so it is used when the
        // block lies too near the top or above it; otherwise the wheel turns down.
        wheel(scroll->viewport(), QRectF(scroll->viewport()->rect()).center(),
              inViewport.y() <= margin ? 120 : -120);
        idle(std::chrono::milliseconds(30));
        // Measured again after each notch: when the grid scrolls itself the block's widget point
        // changes, and when the page scrolls the mapTo above picks up the change.
        from = grid->widgetPointAt(gridRect.center());
    }
    // The wheel's glide ends before the hand goes down, as it does for a user who aims at a block:
    // a view still gliding during the drag would carry the block along with it.
    for (int last = -1; last != scroll->verticalScrollBar()->value();) {
        last = scroll->verticalScrollBar()->value();
        // Two readings 300 ms apart must agree. Values of 480, then 512, then 512 take one more
        // round after the first change and then stop. The start at -1 differs from a bar resting
        // at 0, so that case waits once too.
        idle(std::chrono::milliseconds(300));
    }
    // An hour further down, in the grid's own units: the window may be drawn at another scale.
    const QPointF to =
        from + grid->widgetPointAt(QPointF(0, DaysGridMath::kHourHeight)) - grid->widgetPointAt(QPointF());
    // The grid picks a block up once the button has been held for half a second; the hand waits
    // until it has, however long a busy machine takes to get there.
    press(grid, from);
    ASSERT_TRUE(eventually([&] { return grid->movingId().has_value(); }))
        << "holding the button on the block did not pick it up";
    for (int step = 1; step <= 12; ++step) {
        // Each point is reckoned from the start and not from the previous step, so rounding does
        // not add up and step 12 lands exactly on the target. A move of 60 px goes in steps of 5
        // px.
        moveTo(grid, from + (to - from) * (step / 12.0));
        QTest::qWait(16);
    }
    release(grid, to);
    // Polled, since the new time may reach the database some time after the button is released.
    EXPECT_TRUE(eventually([&] { return storedStart().contains(QStringLiteral("T11:00")); }))
        << "after the drag the task starts at " << storedStart().toStdString();
}

TEST(Journeys, DragABlockInTheTimeline) {
    JourneyHome home;
    ASSERT_TRUE(home.importBackup(journey_backup::smallBackup(QDate::currentDate())));
    ASSERT_TRUE(home.start(QStringLiteral("DragTheTaskAnHourLaterInTheTimeline")));
    EXPECT_TRUE(home.value(QStringLiteral("SELECT due_time FROM activities WHERE title = 'Write report'"))
                    .toString()
                    .contains(QStringLiteral("T11:00")));
}

TEST_F(DragScene, DragTheTaskAnHourLaterInTheTimeline) {
    DesktopShell *shell = shellInMode(DesktopDisplayMode::timeline);
    ASSERT_TRUE(shell);
    DesktopTimelineMode *timeline = nullptr;
    ASSERT_TRUE(eventually([&] {
        // The timeline's own opening scroll has to be over, or it would shift the block after its
        // position was measured.
        return (timeline = shell->timelineMode()) && timeline->isVisible() && timeline->initialScrollDone();
    }));
    // viewportPointAt gives points in this widget's coordinates, so the wheel and the drag are
    // sent here and not to the canvas.
    QWidget *viewport = timeline->canvas()->viewport();
    QRectF content;
    ASSERT_TRUE(eventually([&] {
        // Day offset 0 keeps a block of the same title on another day from being taken.
        for (const auto *block : timeline->timelineLayout().allBlocks())
            if (block->activity.title() == kTask && block->dayOffset == 0) content = block->block;
        return !content.isEmpty();
    })) << "the task's block is not on the timeline";
    ASSERT_TRUE(storedStart().contains(QStringLiteral("T10:00")));

    // A horizontal wheel brings 10:00 into view when the timeline opened far from it.
    QPointF from = timeline->viewportPointAt(content.center());
    // The right margin is wider, 200 px against 100, because the drag goes to the right. After 60
    // notches the loop gives up and the assertion below reports it.
    for (int notch = 0; notch < 60 && (from.x() < 100 || from.x() > viewport->width() - 200); ++notch) {
        wheel(viewport, QRectF(viewport->rect()).center(), from.x() < 100 ? 120 : -120, Qt::Horizontal);
        idle(std::chrono::milliseconds(30));
        from = timeline->viewportPointAt(content.center());
    }
    ASSERT_TRUE(viewport->rect().contains(from.toPoint())) << "the block never came into view";
    // One hour is a 24th of the day's width in content units. The difference between the two
    // viewport points is the number of pixels per unit, with the scroll offset cancelled out: a
    // day of 2,400 units drawn at half scale would give 100 * 0.5 = 50 px.
    const QPointF to =
        from + QPointF(TimelineMetrics::kDayWidth / 24, 0) *
                   (timeline->viewportPointAt({1, 0}).x() - timeline->viewportPointAt({0, 0}).x());
    drag(viewport, from, to);
    EXPECT_TRUE(eventually([&] { return storedStart().contains(QStringLiteral("T11:00")); }))
        << "after the drag the task starts at " << storedStart().toStdString();
}

} // namespace
