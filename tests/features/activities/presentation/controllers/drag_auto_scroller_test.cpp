/*
 * Drives an edge auto-scroller by hand against a fake view. Pointer updates choose the direction
 * and start or stop its timer, while explicit ticks stand in for the timer firing. Offsets are
 * read and written through callbacks, and an empty position means the view is gone.
 */
#include "features/activities/presentation/controllers/drag_auto_scroller.h"

#include <gtest/gtest.h>

namespace {

struct ScrollView {
    ScrollPosition position{.offset = 100, .minimum = 0, .maximum = 1000, .viewportExtent = 600};
    bool attached = true;
    int scrolled = 0;
    DragAutoScroller scroller{[this]() -> std::optional<ScrollPosition> {
                                  if (!attached) return std::nullopt;
                                  return position;
                              },
                              [this](double offset) { position.offset = offset; }, [this] { ++scrolled; }};
};

} // namespace

TEST(DragAutoScrollerTest, ThePointerZoneDecidesTheDirection) {
    struct Case {
        double pointer;
        int direction;
    };
    // Each edge zone is 80 deep and excludes its border: with an extent of 600, 79 and 521 scroll
    // while 80 and 520 do not. A pointer beyond either edge still scrolls.
    const Case cases[] = {{79, -1}, {80, 0}, {300, 0}, {520, 0}, {521, 1}, {-40, -1}, {700, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pointer);
        ScrollView view;
        view.scroller.update(c.pointer, 600);
        EXPECT_EQ(view.scroller.direction(), c.direction);
        EXPECT_EQ(view.scroller.isRunning(), c.direction != 0);
    }
}

TEST(DragAutoScrollerTest, StepsUntilTheEndThenWaitsWithoutCallingBack) {
    ScrollView view;
    view.position.offset = 30;
    view.scroller.update(10, 600);
    view.scroller.tick();
    view.scroller.tick();
    // A step is 14, so 30 goes to 16 and then 2; the next one stops at the minimum 0 instead of
    // reaching -12.
    EXPECT_DOUBLE_EQ(view.position.offset, 2);
    view.scroller.tick();
    EXPECT_DOUBLE_EQ(view.position.offset, 0);
    EXPECT_EQ(view.scrolled, 3);
    view.scroller.tick();
    EXPECT_EQ(view.scrolled, 3);
    EXPECT_TRUE(view.scroller.isRunning());

    view.scroller.update(300, 600);
    EXPECT_FALSE(view.scroller.isRunning());
}

TEST(DragAutoScrollerTest, StaysOnItsTimerInTheSameZoneAndStopsWhenDetached) {
    ScrollView view;
    view.scroller.update(590, 600);
    EXPECT_EQ(view.scroller.timer().interval(), 16);
    // Restarting a QTimer puts off its next timeout, so pointer moves inside one zone must leave
    // the running timer alone.
    const int firstId = view.scroller.timer().timerId();
    view.scroller.update(595, 600);
    EXPECT_EQ(view.scroller.timer().timerId(), firstId);

    view.attached = false;
    view.scroller.tick();
    EXPECT_FALSE(view.scroller.isRunning());
    view.scroller.update(595, 600);
    EXPECT_FALSE(view.scroller.isRunning());
}
