/*
 * Exercises block dragging and marquee selection on a timeline, from the press to the stored
 * result. A press picks move, resize or group move, updates change only the observable drag
 * geometry, and the release hands new times to the mutation controller, which writes through the
 * bloc to the repository. Selection keys join an activity id with a day index, so they depend on
 * the day a block is shown on. A day is 1200 wide, which makes an hour 50 and a quarter hour 12.5;
 * most expected numbers below follow from that.
 */
#include "features/activities/presentation/activities_bloc_fixture.h"
#include "features/activities/presentation/controllers/timeline_drag_selection.h"
#include "features/activities/presentation/utils/timeline_block_geometry.h"
#include "support/activity_builder.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using test_support::ActivitiesBlocRig;
using test_support::processPendingEvents;

namespace {

// The base day; the timeline loads one day before and two after, so day 0 starts at x 1200.
const QDate kBase(2026, 3, 4);

// Global and local x are the same here, so a pointer at 500 is in the middle of the 1000 wide
// viewport, clear of the auto-scroll zones. The rebuild count shows how often the selection
// reported a change.
struct Host : TimelineDragHost {
    ScrollPosition position{.offset = 0, .minimum = 0, .maximum = 3000, .viewportExtent = 1000};
    int rebuilds = 0;
    int refreshes = 0;
    bool isTimelineShown() const override { return true; }
    void onTimelineRefresh() override { ++refreshes; }
    std::optional<ScrollPosition> horizontalPosition() const override { return position; }
    void jumpHorizontal(double offset) override { position.offset = offset; }
    double toLocalX(double globalX) const override { return globalX; }
    int daysBefore() const override { return 1; }
    int daysAfter() const override { return 2; }
    QDate baseDay() const override { return kBase; }
    void selectionChanged() override { ++rebuilds; }
};

class RecordingWidget : public QWidget {
public:
    int escapes = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override {
        if (event->key() == Qt::Key_Escape) ++escapes;
    }
};

Activity timed(const QString &id, QTime start, QTime end) {
    return anActivity().id(id).on(kBase).at(start).until(end);
}

class TimelineDragTest : public ::testing::Test {
protected:
    // The rig is started before the lanes are handed over. A test may load again for a fresh
    // repository, but the host and the counters carry on from the load before.
    void load(QList<Activity> activities) {
        rig = std::make_unique<ActivitiesBlocRig>(activities);
        rig->start();
        mutations = std::make_unique<TimelineMutationController>(
            host, rig->bloc, rig->clock,
            [this]() -> QCoro::Task<std::optional<ActivitySeriesEditChoice>> {
                ++asked;
                return noAnswer();
            },
            [this] { return QStringLiteral("new-%1").arg(++ids); });
        drag = std::make_unique<TimelineDragSelection>(host, rig->bloc, *mutations, rig->clock);
        QHash<int, QList<Activity>> lanes;
        lanes[0] = activities;
        drag->setLanesByDay(lanes);
    }
    // An empty choice is a question closed without an answer. A static coroutine captures nothing,
    // so its frame does not depend on the lambda that called it.
    static QCoro::Task<std::optional<ActivitySeriesEditChoice>> noAnswer() { co_return std::nullopt; }
    double leftOf(const Activity &a) const { return TimelineBlockGeometry::leftFor(a, 0, 1); }
    // The drag end sets off asynchronous writes, so the stored activities can be compared only
    // after the events have run and the rig has settled.
    void release(const Activity &a) {
        drag->onBlockDragEnd(a, 0);
        processPendingEvents();
        rig->settle();
    }

    Host host;
    int ids = 0;
    int asked = 0;
    // These are declared in order of dependence. Members are destroyed in reverse, so the drag
    // goes before the controller and the bloc it was built with.
    std::unique_ptr<ActivitiesBlocRig> rig;
    std::unique_ptr<TimelineMutationController> mutations;
    std::unique_ptr<TimelineDragSelection> drag;
};

} // namespace

TEST_F(TimelineDragTest, WhereTheBlockIsPressedDecidesWhatTheDragDoes) {
    const Activity a = timed("a", QTime(9, 0), QTime(10, 0));
    load({a, timed("b", QTime(12, 0), QTime(13, 0))});
    struct Case {
        double width;
        double x;
        TimelineDragMode mode;
    };
    // On a block 30 wide the left zone ends between 8.9 and 9.1, three tenths of the width, and
    // 21.1 mirrors 8.9 on the right. This keeps a middle part free for moving even on a narrow
    // block.
    const Case cases[] = {
        {30, 8.9, TimelineDragMode::resizeLeft},   {30, 9.1, TimelineDragMode::move},
        {30, 21.1, TimelineDragMode::resizeRight}, {100, 5, TimelineDragMode::resizeLeft},
        {100, 95, TimelineDragMode::resizeRight},  {100, 50, TimelineDragMode::move},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x);
        drag->onBlockDragStart(a, 0, c.width, c.x, 0);
        EXPECT_EQ(drag->dragMode(), c.mode);
        EXPECT_FALSE(drag->isGroupDrag());
    }

    drag->onMarqueeStart(QPointF(1000, 1));
    drag->onMarqueeUpdate(QPointF(2000, 60));
    ASSERT_EQ(drag->selectedBlockKeys(), (QSet<QString>{"a_0", "b_0"}));
    // At x 2 a single block of this width would be resized from the left. A selected block moves
    // the whole group wherever it is pressed.
    drag->onBlockDragStart(a, 0, 100, 2, 0);
    EXPECT_EQ(drag->dragMode(), TimelineDragMode::move);
    EXPECT_TRUE(drag->isGroupDrag());

    drag->onBlockDragStart(a, 0, 100, 50, 0, Qt::RightButton);
    EXPECT_TRUE(drag->isGroupDrag());
}

TEST_F(TimelineDragTest, AMarqueeReplacesTheSelectionAndRebuildsOnlyWhenItChanges) {
    load({timed("a", QTime(9, 0), QTime(10, 0)), timed("b", QTime(12, 0), QTime(13, 0))});
    // Block a spans x 1650 to 1700 and b 1800 to 1850. Growing the marquee from 1660 to 1670 still
    // touches only a, so the second update must not cause another rebuild.
    drag->onMarqueeStart(QPointF(1640, 1));
    drag->onMarqueeUpdate(QPointF(1660, 10));
    drag->onMarqueeUpdate(QPointF(1670, 12));
    EXPECT_EQ(drag->selectedBlockKeys(), QSet<QString>{"a_0"});
    EXPECT_EQ(host.rebuilds, 1);
    drag->onMarqueeEnd();
    drag->onMarqueeStart(QPointF(1810, 40));
    drag->onMarqueeUpdate(QPointF(1820, 50));
    EXPECT_EQ(drag->selectedBlockKeys(), QSet<QString>{"b_0"});
    EXPECT_TRUE(drag->marqueeRect().value().has_value());

    // Only b is selected at this point, so pressing a, which is outside the selection, drops the
    // selection and drags a alone.
    drag->onBlockDragStart(timed("a", QTime(9, 0), QTime(10, 0)), 0, 50, 25, 0);
    EXPECT_TRUE(drag->selectedBlockKeys().isEmpty());
}

TEST_F(TimelineDragTest, MovesAndResizesStayWithinTheLoadedDaysAndAMinimumWidth) {
    const Activity a = timed("a", QTime(9, 0), QTime(10, 0));
    load({a});
    const double left = leftOf(a);
    drag->onBlockDragStart(a, left, 50, 25, 0);
    drag->onBlockDragUpdate(-5000, 500);
    EXPECT_DOUBLE_EQ(drag->dragLeft().value(), 0);
    drag->onBlockDragUpdate(9000, 500);
    // Four days are loaded, one before the base day and two after it, so the content ends at 4800
    // and a block 50 wide can start no later than 4750.
    EXPECT_DOUBLE_EQ(drag->dragLeft().value(), 4 * 1200 - 50);

    drag->onBlockDragStart(a, left, 50, 2, 0);
    drag->onBlockDragUpdate(200, 500);
    // Pushing the left edge 200 into a block 50 wide stops at a quarter hour, 12.5. The right edge
    // has to stay where it was, so the left one ends up at left + 37.5.
    EXPECT_DOUBLE_EQ(drag->dragWidth().value(), 12.5);
    EXPECT_DOUBLE_EQ(drag->dragLeft().value() + drag->dragWidth().value(), left + 50);
}

TEST_F(TimelineDragTest, ReleasingAResizeSnapsToQuarterHoursAndARightResizeKeepsTheStart) {
    const Activity a = timed("a", QTime(9, 7), QTime(10, 0));
    load({a});
    const double left = leftOf(a);
    drag->onBlockDragStart(a, left, 44.17, 1, 0);
    // The block is 53 minutes long, hence 44.17 wide. Moving the left edge by -21 is about 25
    // minutes, which gives roughly 8:42 and snaps to 8:45 on the clock.
    drag->onBlockDragUpdate(-21, 500);
    release(a);
    EXPECT_EQ(rig->stored("a")->dueTime(), QDateTime(kBase, QTime(8, 45)));
    EXPECT_EQ(rig->stored("a")->endTime(), QDateTime(kBase, QTime(10, 0)));

    const Activity b = timed("b", QTime(9, 7), QTime(10, 0));
    load({b});
    drag->onBlockDragStart(b, leftOf(b), 44.17, 43, 0);
    // The width grows to 64.17, or 77 minutes, and it is this length that snaps, to 75. Counted
    // from the untouched start at 9:07 the end is 10:22, which is itself off the quarter-hour
    // grid.
    drag->onBlockDragUpdate(20, 500);
    release(b);
    EXPECT_EQ(rig->stored("b")->dueTime(), QDateTime(kBase, QTime(9, 7)));
    EXPECT_EQ(rig->stored("b")->endTime(), QDateTime(kBase, QTime(10, 22)));
}

// Off the quarter-hour grid, a release where the drag began would otherwise snap the block.
TEST_F(TimelineDragTest, ABlockLetGoWhereItWasPickedUpChangesNothing) {
    const Activity oneOff = timed("a", QTime(9, 7), QTime(9, 52));
    const Activity series =
        anActivity().id("s").daily().startingOn(kBase.addDays(-3)).at(QTime(12, 7)).until(QTime(13, 0));
    struct Case {
        const char *name;
        double localX;
        bool group;
    };
    // With a width of 37.5, x 2 and x 35 fall into the edge zones and 20 into the middle.
    const Case cases[] = {
        {"move", 20, false},
        {"left edge", 2, false},
        {"right edge", 35, false},
        {"group", 20, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        load({oneOff, series});
        if (c.group) {
            drag->onMarqueeStart(QPointF(1000, 1));
            drag->onMarqueeUpdate(QPointF(2000, 60));
            ASSERT_EQ(drag->selectedBlockKeys().size(), 2);
        }
        for (const Activity &block : {oneOff, series}) {
            drag->onBlockDragStart(block, leftOf(block), 37.5, c.localX, 0);
            // The first argument is the whole distance from the press and not a step since the
            // last update, so 60 followed by 0 brings the block back to its start.
            drag->onBlockDragUpdate(60, 500);
            drag->onBlockDragUpdate(0, 500);
            release(block);
        }
        EXPECT_EQ(asked, 0);
        EXPECT_EQ(rig->repository.callCount("changeActivity"), 0);
        EXPECT_EQ(rig->repository.callCount("changeException"), 0);
        EXPECT_EQ(rig->stored("a")->dueTime(), oneOff.dueTime());
    }
}

TEST_F(TimelineDragTest, ABlockHeldAtTheRightEdgeFollowsTheScrollingContent) {
    const Activity a = timed("a", QTime(9, 0), QTime(10, 0));
    load({a});
    drag->onBlockDragStart(a, leftOf(a), 50, 25, 0);
    drag->onBlockDragUpdate(30, 950);
    const double before = drag->dragLeft().value();
    ASSERT_TRUE(drag->autoScroller().isRunning());
    // The pointer rests at 950, inside the last 80 of the viewport. One step scrolls by 14, and
    // the block must gain the same 14 to stay under a pointer that does not move.
    drag->autoScroller().tick();
    EXPECT_DOUBLE_EQ(host.position.offset, 14);
    EXPECT_DOUBLE_EQ(drag->dragLeft().value(), before + 14);
    release(a);
    EXPECT_FALSE(drag->autoScroller().isRunning());
}

TEST_F(TimelineDragTest, AGroupMoveByADayReKeysOneOffsAndDetachesOccurrences) {
    const Activity oneOff = timed("one", QTime(9, 0), QTime(10, 0));
    const Activity series =
        anActivity().id("s").daily().startingOn(kBase.addDays(-3)).at(QTime(12, 0)).until(QTime(13, 0));
    load({oneOff, series});
    drag->onMarqueeStart(QPointF(1000, 1));
    drag->onMarqueeUpdate(QPointF(2000, 60));
    ASSERT_EQ(drag->selectedBlockKeys().size(), 2);

    drag->onBlockDragStart(oneOff, leftOf(oneOff), 50, 25, 0);
    drag->onBlockDragUpdate(1200, 500);
    EXPECT_DOUBLE_EQ(drag->groupDragDx().value(), 1200);
    release(oneOff);

    EXPECT_EQ(rig->stored("one")->dueTime(), QDateTime(kBase.addDays(1), QTime(9, 0)));
    // The one-off keeps its id and goes from day 0 to day 1, so its key changes with it. The
    // occurrence leaves its series, and its old key is dropped.
    EXPECT_EQ(drag->selectedBlockKeys(), QSet<QString>{"one_1"});
    QStringList hidden;
    for (const ActivityException &e : rig->repository.storedExceptions())
        if (e.isDeleted()) hidden.append(e.originalDate().date().toString(Qt::ISODate));
    // The series is daily and would also appear on the target day, so both the day left and the
    // day reached are hidden.
    EXPECT_EQ(hidden, (QStringList{"2026-03-04", "2026-03-05"}));
    EXPECT_EQ(drag->groupDragDx().value(), 0);
}

TEST_F(TimelineDragTest, AGroupMoveWithinTheDayOverridesAnOccurrenceWithoutAsking) {
    const Activity oneOff = timed("one", QTime(9, 0), QTime(10, 0));
    const Activity series = anActivity().id("s").daily().startingOn(kBase.addDays(-3)).at(QTime(12, 0));
    load({oneOff, series});
    drag->onMarqueeStart(QPointF(1000, 1));
    drag->onMarqueeUpdate(QPointF(2000, 60));
    drag->onBlockDragStart(oneOff, leftOf(oneOff), 50, 25, 0);
    // A distance of 100 is two hours, which takes the occurrence from 12:00 to 14:00. The fixture
    // answers every question with no choice, so a stored override shows that the group move did
    // not wait for one.
    drag->onBlockDragUpdate(100, 500);
    release(oneOff);
    ASSERT_EQ(rig->repository.storedExceptions().size(), 1);
    EXPECT_EQ(rig->repository.storedExceptions()[0].overrideDueTime(), QDateTime(kBase, QTime(14, 0)));
    EXPECT_EQ(drag->selectedBlockKeys(), (QSet<QString>{"one_0", "s_0"}));
}

TEST_F(TimelineDragTest, EscapeClearsTheSelectionAndStillReachesTheFocusedControl) {
    load({timed("a", QTime(9, 0), QTime(10, 0))});
    RecordingWidget focused;
    focused.show();
    // The key goes to another widget, and the selection must notice it without consuming it. With
    // nothing selected there is nothing to clear, so no rebuild is reported.
    QTest::keyClick(&focused, Qt::Key_Escape);
    EXPECT_EQ(host.rebuilds, 0);

    drag->onMarqueeStart(QPointF(1000, 1));
    drag->onMarqueeUpdate(QPointF(2000, 30));
    ASSERT_FALSE(drag->selectedBlockKeys().isEmpty());
    QTest::keyClick(&focused, Qt::Key_Escape);
    EXPECT_TRUE(drag->selectedBlockKeys().isEmpty());
    EXPECT_EQ(focused.escapes, 2);
}
