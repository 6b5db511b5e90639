/*
 * Checks the panel that sums up one day's activities: its texts, the ring that fills to the share
 * completed, and the button for the full statistics. setDay is the way in for data: small or first
 * data is counted at once, while large new data goes to a worker and the old day stays up until it
 * answers. The tests follow this through the panel's counters and the ring's shown progress, with
 * a manual clock for the animation and the event loop for the worker's answer.
 */
#include "shared/widgets/stats/day_stats_panel.h"

#include "core/clock/manual_clock.h"
#include "features/activities/domain/statistics/activity_stats.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/stats/completion_ring.h"
#include "shared/widgets/ui_scope.h"
#include "support/activity_builder.h"
#include "support/hang_guard.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

using namespace std::chrono_literals;

namespace {

// A fixed date keeps the results the same whatever day the tests run on.
const QDate kDay(2026, 6, 10);

// Makes activities a0, a1 and so on, all on kDay, with the first `completed` of them done: (5, 2)
// finishes Item 0 and Item 1. Calls that differ only in `completed` reuse the same ids but still
// count as new data, which the tests below rely on.
QList<Activity> plannedActivities(int count, int completed, ActivityType type = ActivityType::task) {
    QList<Activity> activities;
    for (int i = 0; i < count; ++i) {
        auto builder =
            anActivity().id(QStringLiteral("a%1").arg(i)).title(QStringLiteral("Item %1").arg(i)).on(kDay);
        builder.type(type);
        if (i < completed) {
            builder.status(ActivityStatus::completed);
        }
        activities.append(builder.build());
    }
    return activities;
}

class DayStatsPanelTest : public testing::Test {
protected:
    void SetUp() override { AnimationClock::set(&clock); }
    void TearDown() override { AnimationClock::set(nullptr); }

    // The day is set before the size is asked for, since the panel's height depends on what it has
    // to list. The fixed locale keeps the expected texts independent of the machine.
    DayStatsPanel *make(DayStatsPanel::Options options, QList<Activity> activities) {
        auto *panel = new DayStatsPanel(options);
        panel->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        panel->setDay(kDay, std::move(activities), {});
        scope.setContent(panel);
        scope.resize(360, panel->heightForWidth(360));
        return panel;
    }

    ManualClock clock;
    UiScope scope;
};

TEST_F(DayStatsPanelTest, ShowsWhatTheDayHolds) {
    const auto &c = AppColors::light();
    struct Case {
        const char *name;
        QList<Activity> activities;
        DayStatsPanel::Options options;
        QStringList texts;
        bool ring;
        // The colour at the start of the arc; none when no arc is drawn.
        std::optional<QColor> arcColor;
    };
    // One habit of two is done and the event is not, so the day reads 1 of 3. There are no tasks,
    // so no chip for tasks is expected.
    QList<Activity> mixed = plannedActivities(2, 1, ActivityType::habit);
    mixed.append(anActivity().id("e").title("Meet").type(ActivityType::event).on(kDay).build());
    // maxItems does not limit the list as a whole: with a limit of 4, two completed and three
    // remaining items all appear. Ten completed with a limit of 8 show eight and then "+2".
    const Case cases[] = {
        {"nothing_planned_with_button",
         {},
         {.showFullStatistics = true},
         {"Nothing planned", "Full statistics"},
         false,
         std::nullopt},
        {"two_of_five_remaining_shown",
         plannedActivities(5, 2),
         {.maxItems = 4, .showRemaining = true},
         {"2 of 5 done", "Tasks 2/5", "Item 0", "Item 1", "Remaining", "Item 2", "Item 3", "Item 4"},
         true,
         c.accentOrange},
        {"ten_completed_cut_at_eight",
         plannedActivities(10, 10),
         {.maxItems = 8, .showRemaining = true},
         {"10 of 10 done", "Tasks 10/10", "Item 0", "Item 1", "Item 2", "Item 3", "Item 4", "Item 5",
          "Item 6", "Item 7", "+2"},
         true,
         c.success},
        {"nothing_completed_yet_remaining_hidden",
         plannedActivities(3, 0),
         {.maxItems = 4, .showRemaining = false},
         {"0 of 3 done", "Tasks 0/3", "Nothing completed yet"},
         true,
         std::nullopt},
        {"chips_only_for_types_of_the_day",
         mixed,
         {.maxItems = 4, .showRemaining = false},
         {"1 of 3 done", "Habits 1/2", "Events 0/1", "Item 0"},
         true,
         c.accentOrange},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        auto *panel = make(k.options, k.activities);
        EXPECT_EQ(panel->texts(), k.texts);
        EXPECT_EQ(panel->ring()->isVisibleTo(panel), k.ring);
        if (k.ring) {
            // The ring fills once it is on screen.
            scope.setAttribute(Qt::WA_DontShowOnScreen);
            scope.show();
            // Longer than the 550 ms a fill takes, so the ring is read at its final value.
            clock.advance(600ms);
            const QImage image = panel->ring()->grab().toImage();
            // The arc starts at the top: its first stretch is drawn in the ring's colour.
            const QColor top = image.pixelColor(image.width() / 2 + 2, 3);
            // The sample lies just right of the top, where an arc running clockwise begins, so
            // even one done of three covers it. The colour is orange for a day partly done and the
            // success colour for a full one.
            if (k.arcColor) {
                EXPECT_EQ(top.rgb(), k.arcColor->rgb()) << top.name().toStdString();
            } else {
                // Without an arc the ring's track shows here, so the check asks only that it is
                // not the arc's orange.
                EXPECT_NE(top.rgb(), c.accentOrange.rgb());
            }
        }
    }
}

TEST_F(DayStatsPanelTest, ComputesOnlyWhenItsInputsChange) {
    const QList<Activity> activities = plannedActivities(4, 1);
    const QList<ActivityException> exceptions;
    auto *panel = make({}, activities);
    // Building the panel has already computed something, so later counts are measured from here.
    const int first = panel->computations();

    panel->setDay(kDay, activities, exceptions);
    // A new size calls for a new layout but not for new statistics.
    panel->resize(500, 400);
    EXPECT_EQ(panel->computations(), first);

    panel->setDay(kDay.addDays(1), activities, exceptions);
    EXPECT_EQ(panel->computations(), first + 1);
    // The day goes back and the activities change in the same call, and together they cost one
    // computation.
    panel->setDay(kDay, plannedActivities(4, 3), exceptions);
    EXPECT_EQ(panel->computations(), first + 2);
    EXPECT_EQ(panel->stats()->completed().size(), 3);

    // A given index answers for the data it was built from.
    const auto index =
        std::make_shared<const ActivityStatsIndex>(ActivityStatsIndex::build(activities, exceptions));
    // The index is a shortcut only: the panel must reach the same statistics as a direct
    // computation over the same data.
    panel->setDay(kDay, activities, exceptions, index);
    EXPECT_EQ(*panel->stats(), computeDayStats(activities, kDay, exceptions));
}

// Large new data without an index is indexed on a worker: the day shown stays until it is ready,
// and only the answer for the data given last is taken.
TEST_F(DayStatsPanelTest, LargeNewDataIsIndexedOffTheUiThread) {
    // Exactly the threshold, so the limit itself must already count as large.
    const qsizetype large = DayStatsPanel::kWorkerThreshold;
    auto *panel = make({}, plannedActivities(int(large), 10));
    ASSERT_FALSE(panel->isPreparing()) << "the first data has nothing to keep and is shown at once";
    ASSERT_EQ(panel->completedCount(), 10);
    const int computed = panel->computations();

    // Each large list in this test has its own number completed, 10, 20, 30 or 40, so the count
    // shown tells which data the panel is using.
    panel->setDay(kDay, plannedActivities(int(large), 20), {});
    EXPECT_TRUE(panel->isPreparing());
    EXPECT_EQ(panel->computations(), computed);
    EXPECT_EQ(panel->completedCount(), 10);
    // Newer data, and another day asked while it is indexed: the answer is for both.
    const QList<Activity> newer = plannedActivities(int(large), 30);
    panel->setDay(kDay, newer, {});
    panel->setDay(kDay.addDays(1), newer, {});
    EXPECT_EQ(panel->completedCount(), 10);
    ASSERT_TRUE(test_support::processEventsUntil([&] { return !panel->isPreparing(); }));
    EXPECT_EQ(panel->plannedCount(), 0) << "nothing is planned the day after";
    // The day changes but the data does not, so the index that has just arrived is used again and
    // the answer is there without running events.
    panel->setDay(kDay, newer, {});
    EXPECT_FALSE(panel->isPreparing()) << "the index serves every day of its data";
    EXPECT_EQ(panel->completedCount(), 30);
    EXPECT_EQ(panel->plannedCount(), int(large));

    // Small data supersedes a large one on its way.
    panel->setDay(kDay, plannedActivities(int(large), 40), {});
    panel->setDay(kDay, plannedActivities(4, 2), {});
    EXPECT_FALSE(panel->isPreparing());
    // The large list may still be on the worker. Letting it finish and then delivering its events
    // gives a late answer its chance to replace the 2, which it must not take.
    QThreadPool::globalInstance()->waitForDone(test_support::kHangGuardMs);
    test_support::processPendingEvents();
    EXPECT_EQ(panel->completedCount(), 2);
}

TEST_F(DayStatsPanelTest, RingWaitsForAnimateAndFillsFromWhatItShows) {
    auto *panel = make({}, plannedActivities(4, 2));
    scope.setAttribute(Qt::WA_DontShowOnScreen);
    scope.show();
    panel->setAnimate(false);
    clock.advance(600ms);
    // More time than a whole fill has passed, and with animation off the ring has not left 0.
    EXPECT_DOUBLE_EQ(panel->ring()->shownProgress(), 0);

    panel->setAnimate(true);
    // Half of the 550 ms fill. The target is 2 of 4, or 0.5, so a steady fill would stand at 0.25
    // here.
    clock.advance(275ms);
    const double midway = panel->ring()->shownProgress();
    EXPECT_GT(midway, 0.25); // ease-out: past half the way at half the time
    EXPECT_LT(midway, 0.5);
    clock.advance(275ms);
    EXPECT_DOUBLE_EQ(panel->ring()->shownProgress(), 0.5);

    // New data runs from the value shown, not from 0.
    panel->setDay(kDay, plannedActivities(4, 4), {});
    // A single short step is enough to tell the two starts apart: a fill begun again from 0 would
    // still be well below 0.5.
    clock.advance(16ms);
    EXPECT_GT(panel->ring()->shownProgress(), 0.5);
}

// The ring fills where it can be seen: data that arrives before the panel is shown waits, and a
// ring its panel hid (nothing planned) fills from 0 again when something is.
TEST_F(DayStatsPanelTest, TheRingFillsWhenFirstShownNotWhenItGetsItsData) {
    auto *panel = make({}, plannedActivities(4, 2));
    // The panel is in the scope, but the scope has not been shown, so this time must not count
    // towards the fill.
    clock.advance(600ms);
    EXPECT_DOUBLE_EQ(panel->ring()->shownProgress(), 0) << "filled before it was shown";

    scope.setAttribute(Qt::WA_DontShowOnScreen);
    scope.show();
    clock.advance(275ms);
    EXPECT_GT(panel->ring()->shownProgress(), 0.25);
    EXPECT_LT(panel->ring()->shownProgress(), 0.5);
    clock.advance(275ms);
    EXPECT_DOUBLE_EQ(panel->ring()->shownProgress(), 0.5);

    // Hiding the window or a page around it is not a new ring: shown again, it stays full.
    scope.hide();
    scope.show();
    // The clock has not moved since the window came back, so a ring that had started over would
    // read 0.
    EXPECT_DOUBLE_EQ(panel->ring()->shownProgress(), 0.5);

    // An empty day makes the panel hide the ring itself, which unlike hiding the window does start
    // the next fill from 0.
    panel->setDay(kDay, {}, {});
    EXPECT_FALSE(panel->ring()->isVisible());
    panel->setDay(kDay, plannedActivities(2, 2), {});
    ASSERT_TRUE(panel->ring()->isVisible());
    EXPECT_DOUBLE_EQ(panel->ring()->shownProgress(), 0);
    clock.advance(550ms);
    EXPECT_DOUBLE_EQ(panel->ring()->shownProgress(), 1);
}

TEST_F(DayStatsPanelTest, FullStatisticsAnswersMouseAndKeys) {
    auto *panel = make({.showFullStatistics = true}, plannedActivities(2, 1));
    QSignalSpy requested(panel, &DayStatsPanel::fullStatisticsRequested);
    // An empty rectangle would send the click below to a meaningless place, so the test stops here
    // instead.
    ASSERT_FALSE(panel->fullStatisticsRect().isEmpty());
    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->fullStatisticsRect().center().toPoint());
    EXPECT_EQ(requested.count(), 1);
    // The keys go to the panel itself, with no pointer involved, and the spy's count runs on from
    // the click.
    panel->setFocus();
    QTest::keyClick(panel, Qt::Key_Return);
    EXPECT_EQ(requested.count(), 2);
}

TEST(CompletionRingTest, ProgressOutsideTheRangeIsClamped) {
    struct Case {
        const char *name;
        double progress;
        bool bottomDrawn;
    };
    // 1.4 is taken as a full turn and passes the bottom, -0.2 is taken as nothing, and a quarter
    // reaches only the right-hand side.
    const Case cases[] = {{"over_full", 1.4, true}, {"below_zero", -0.2, false}, {"quarter", 0.25, false}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
        // The background and the track are both white, so a red pixel can only come from the arc.
        image.fill(Qt::white);
        QPainter painter(&image);
        CompletionRing::paintRing(painter, QRectF(0, 0, 60, 60), k.progress, Qt::red, Qt::white, 6);
        painter.end();
        // The bottom of the ring lies at half a turn.
        EXPECT_EQ(image.pixelColor(30, 56) == QColor(Qt::red), k.bottomDrawn);
    }
}

} // namespace
