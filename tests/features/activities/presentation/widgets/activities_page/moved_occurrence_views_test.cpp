/*
 * Changes one occurrence of a weekly series through the mutation controller, then asks the desktop
 * list, the days grid, the timeline and the compact list where it shows. The fixture wires a real
 * bloc to the controller, with a prompt that answers "only this" and predictable ids. A test
 * awaits a change with run(), which also settles the rig, and then reads the views; the helpers
 * build each view anew from the bloc's current lists, so they see the result.
 */
#include "features/activities/presentation/activities_bloc_fixture.h"
#include "features/activities/presentation/controllers/timeline_mutation_controller.h"
#include "features/activities/presentation/utils/timeline_block_geometry.h"
#include "features/activities/presentation/widgets/activities_page/days/days_time_grid.h"
#include "features/activities/presentation/widgets/activities_page/desktop_list_sections.h"
#include "features/activities/presentation/widgets/activities_page/mobile_list_sections.h"
#include "features/activities/presentation/widgets/activities_page/timeline/desktop_timeline_mode.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/ui_scope.h"
#include "support/activity_builder.h"

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;
using test_support::ActivitiesBlocRig;
using test_support::processEventsUntil;
using test_support::processPendingEvents;

namespace {

// A weekly series on Thursdays from 3 December, whose end date is its first day's.
const QDate kFirst(2026, 12, 3);
// Both are Thursdays of the series: kFrom is the occurrence moved away in the first test, and kTo,
// the day the rig's clock stands on, is the one losing its time in the second.
const QDate kFrom(2026, 12, 10);
const QDate kTo(2026, 12, 17);

// Stands in for the widget that normally hosts the controller. It reports the timeline as shown
// and ignores refreshes, as the helpers rebuild their views anyway.
struct Host : TimelineMutationHost {
    bool isTimelineShown() const override { return true; }
    void onTimelineRefresh() override {}
};

class MovedOccurrenceViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        rig = std::make_unique<ActivitiesBlocRig>(QList<Activity>{anActivity()
                                                                      .id("s")
                                                                      .title("Standup")
                                                                      .weekly({4})
                                                                      .startingOn(kFirst)
                                                                      .endingOn(kFirst)
                                                                      .at(QTime(9, 0))
                                                                      .until(QTime(9, 30))},
                                                  QList<ActivityException>{}, QDateTime(kTo, QTime(8, 0)));
        AnimationClock::set(&rig->clock);
        rig->start();
        // The prompt resolves at once, so no dialog is needed. Ids count up from copy-1 within
        // each test, and the tests expect the new activity to carry the second one, copy-2.
        mutations = std::make_unique<TimelineMutationController>(
            host, rig->bloc, rig->clock,
            []() -> QCoro::Task<std::optional<ActivitySeriesEditChoice>> {
                co_return ActivitySeriesEditChoice::thisOnly;
            },
            [this] { return QStringLiteral("copy-%1").arg(++ids); });
    }
    // The scope goes first, while the bloc and clock its view uses are still alive. It is null,
    // and deleting it does nothing, when the test never called onTimeline.
    void TearDown() override {
        delete scope;
        AnimationClock::set(nullptr);
    }
    // `running` and `finished` have to live until the task is done, hence the wait inside this
    // method. If it times out, the ASSERT leaves only run(), and the test goes on to its own
    // checks.
    void run(QCoro::Task<> task) {
        bool finished = false;
        auto running = test_support::awaitInto(std::move(task), finished);
        ASSERT_TRUE(processEventsUntil([&] { return finished; }));
        rig->settle();
    }
    QStringList listedOn(QDate day) const {
        QStringList ids;
        for (const Activity &a : DesktopListSections::compute(activities(), exceptions(), day).today)
            ids.append(a.id());
        return ids;
    }
    // The grid is never shown. It is given a single day, so that day is index 0, and a size so
    // that its blocks can be laid out.
    QStringList daysGridOn(QDate day) {
        DaysTimeGrid grid(rig->clock, true);
        grid.setDays(day, 1);
        grid.setData(activities(), exceptions());
        grid.resize(400, 2000);
        QStringList ids;
        for (const auto &block : grid.blocksOfDay(0))
            ids.append(block.activity.id());
        return ids;
    }
    // Replaces the view of an earlier call, because the timeline takes its lists when it is built.
    // The last scope is left for TearDown to delete.
    bool onTimeline(const QString &id, QDate day) {
        delete scope;
        scope = new UiScope;
        auto *mode = new DesktopTimelineMode(rig->bloc, rig->clock,
                                             {.activities = activities(),
                                              .selectedDate = day.startOfDay(),
                                              .onRefresh = [] {},
                                              .exceptions = exceptions()});
        scope->setContent(mode);
        scope->resize(1440, 600);
        scope->show();
        processPendingEvents();
        // Moves the clock past the view's opening scroll before the layout is read.
        rig->clock.advance(700ms);
        processPendingEvents();
        return mode->timelineLayout().block(TimelineBlockGeometry::blockKey(id, 0)) != nullptr;
    }
    // These refer into the bloc's state and are valid only until the next change replaces it.
    const QList<Activity> &activities() const { return loadedActivities(rig->bloc.state()); }
    const QList<ActivityException> &exceptions() const { return loadedExceptions(rig->bloc.state()); }

    Host host;
    int ids = 0;
    std::unique_ptr<ActivitiesBlocRig> rig;
    std::unique_ptr<TimelineMutationController> mutations;
    UiScope *scope = nullptr;
};

} // namespace

// An occurrence carried to another day stands there on its own, and every view shows it on that
// day: the list, the days grid and the timeline, as they do the series' own occurrences.
TEST_F(MovedOccurrenceViewsTest, AnOccurrenceMovedToAnotherDayShowsThereInEveryView) {
    // Copied, not referenced, because the change replaces the list it came from while the task
    // runs.
    const Activity series = activities().at(0);
    run(mutations->changeActivityTime(series, QDateTime(kTo.addDays(1), QTime(12, 0)),
                                      QDateTime(kTo.addDays(1), QTime(13, 0)), kFrom));
    // A Friday, on which the series has no occurrence of its own, so whatever shows there is the
    // copy. The views of 10 December must in turn be empty.
    const QDate day = kTo.addDays(1);
    EXPECT_EQ(listedOn(day), QStringList{"copy-2"});
    EXPECT_EQ(daysGridOn(day), QStringList{"copy-2"});
    EXPECT_TRUE(onTimeline("copy-2", day));
    EXPECT_TRUE(listedOn(kFrom).isEmpty());
    EXPECT_TRUE(daysGridOn(kFrom).isEmpty());
}

// "Remove time", only this occurrence, leaves an untimed copy on the occurrence's day: both lists
// show it on that day, the compact one not as overdue.
TEST_F(MovedOccurrenceViewsTest, AnOccurrenceWhoseTimeWasRemovedShowsOnItsDay) {
    const Activity series = activities().at(0);
    run(mutations->removeOccurrenceTime(series, kTo));
    EXPECT_EQ(listedOn(kTo), QStringList{"copy-2"});
    // The resolver hands each activity back unchanged, as the copy needs no exception applied.
    const MobileListSections compact = MobileListSections::compute(
        activities(), exceptions(), kTo, [](const Activity &a, QDate) { return a; });
    // Fatal, because the next line reads element 0.
    ASSERT_EQ(compact.day.size(), 1);
    EXPECT_EQ(compact.day[0].id(), "copy-2");
    EXPECT_TRUE(compact.overdue.isEmpty());
}
