/*
 * Drives a desktop timeline widget with synthetic mouse and key input and checks cursors, drags,
 * marquee selection, folding, animations, day loading and stored activities. make() builds a rig
 * with a controllable clock, puts the widget into a scope, shows it and lets the opening scroll
 * finish; tests then work on that state. Positions are given in content pixels, where an hour is
 * 50 px and a day 1200 px, and are turned into viewport points just before an event is sent.
 * release() also settles the rig, so a changed activity can be read back with rig->stored()
 * straight afterwards. Time moves in the tests by advancing the clock, which lets an animation be
 * stopped half-way and measured.
 */
#include "features/activities/presentation/widgets/activities_page/timeline/desktop_timeline_mode.h"

#include "features/activities/presentation/activities_bloc_fixture.h"
#include "features/activities/presentation/widgets/activities_page/timeline/timeline_block_looks.h"
#include "features/activities/presentation/widgets/activities_page/timeline/timeline_day_loader.h"
#include "shared/animations/animation_clock.h"
#include "shared/animations/confetti_animation.h"
#include "shared/widgets/timeline/timeline_canvas.h"
#include "shared/widgets/ui_scope.h"
#include "support/activity_builder.h"
#include "support/hang_guard.h"

#include <QFontMetricsF>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using test_support::ActivitiesBlocRig;
using test_support::processPendingEvents;

namespace {

// The rig's clock starts at 09:00 on this day.
const QDate kBase(2026, 3, 4);

// Holds the rig, the scope and the mode for one test. The mode is given references into the rig,
// so widgets have to go before the rig does, both in TearDown() and when make() is called a second
// time.
class DesktopTimelineModeTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The widgets go first, while the clock they read still exists. The global clock pointer
        // is cleared next, because it points into the rig, which is destroyed with the fixture
        // after this method.
        delete scope;
        AnimationClock::set(nullptr);
    }

    // Call this before any other helper, since they use mode and rig without a check. A second
    // call replaces the rig, so the caller must delete the old scope first; opened and refreshes
    // keep what they hold.
    DesktopTimelineMode &make(QList<Activity> activities, double scale = 1) {
        rig = std::make_unique<ActivitiesBlocRig>(activities);
        // Set before the widgets are created, so that they meet the rig's clock from their first
        // animation on.
        AnimationClock::set(&rig->clock);
        rig->start();
        scope = new UiScope;
        scope->setScale(scale);
        mode = new DesktopTimelineMode(rig->bloc, rig->clock,
                                       {.activities = loadedActivities(rig->bloc.state()),
                                        .selectedDate = kBase.startOfDay(),
                                        .onRefresh = [this] { ++refreshes; },
                                        .exceptions = {}});
        // A fixed locale keeps texts and measures independent of the machine's settings.
        mode->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        // Replaces the opening of details with a record of the call. A missing activity is
        // recorded as an empty id, so the list tells opening an existing block from opening a
        // blank one.
        mode->setDetailOpener(
            [this](QWidget *, std::optional<Activity> a, QDateTime day, std::function<void()>) {
                opened.append({a ? a->id() : QString(), day});
            });
        scope->setContent(mode);
        scope->resize(1440, 600);
        scope->show();
        // The show and layout events must be handled before the clock moves, or the scroll to now
        // would not have begun when its time is advanced.
        processPendingEvents();
        // The first scroll to now runs 600 ms.
        rig->clock.advance(700ms);
        processPendingEvents();
        return *mode;
    }

    QWidget *viewport() const { return mode->canvas()->viewport(); }
    // Depends on the current scroll position and rounds to whole pixels, so points that must fall
    // on one side of an edge need to be clear of it by more than the rounding.
    QPoint at(QPointF content) const { return mode->viewportPointAt(content).toPoint(); }
    // A key is the activity's id, an underscore and the day's offset from kBase, so "a_0" is on
    // kBase itself and "early_-10" ten days before it. The key must exist in the layout: the
    // result is dereferenced unchecked.
    QPointF middleOf(const QString &key) const { return mode->timelineLayout().block(key)->block.center(); }

    void press(QPointF content, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mousePress(viewport(), button, {}, at(content));
        last = content;
    }
    // The event is built by hand so that the test states which buttons are held: the left one for
    // a drag, none for a hover. A move carries them in its buttons, while its single button stays
    // NoButton. sendEvent() delivers at once, so cursor and drag state can be checked on the next
    // line.
    void moveTo(QPointF content, Qt::MouseButtons buttons = Qt::LeftButton) {
        QMouseEvent event(QEvent::MouseMove, at(content), viewport()->mapToGlobal(at(content)), Qt::NoButton,
                          buttons, {});
        QApplication::sendEvent(viewport(), &event);
        last = content;
    }
    // Lets go at the last place given to press() or moveTo(), so one of them has to come first.
    // Settling the rig lets a change caused by the release reach the store before the test reads
    // it.
    void release(Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseRelease(viewport(), button, {}, at(last));
        processPendingEvents();
        rig->settle();
    }

    std::unique_ptr<ActivitiesBlocRig> rig;
    UiScope *scope = nullptr;
    DesktopTimelineMode *mode = nullptr;
    int refreshes = 0;
    QList<std::pair<QString, QDateTime>> opened;
    // Kept in content coordinates and converted again on release.
    QPointF last;
};

// The title repeats the id, which keeps it short beside the block. At 50 px an hour, 09:00 to
// 13:00 gives a block 200 px wide.
Activity timed(const QString &id, QTime start, QTime end) {
    return anActivity().id(id).title(id).on(kBase).at(start).until(end);
}

} // namespace

// Blocks show a resize cursor near their ends, and the zone shrinks on a narrow block: 14:00 to
// 14:36 is 30 px, and 30% of that is 9 px. Probing at 8 and 10 px brackets this border. The
// expected scroll is 8400 + 450 - 720 = 8130.
TEST_F(DesktopTimelineModeTest, OpensCentredOnNowAndShowsTheCursorOfEachZone) {
    make({timed("wide", QTime(9, 0), QTime(13, 0)), timed("narrow", QTime(14, 0), QTime(14, 36))});
    // 09:00 of the base day (offset 7) in the middle of 1440 px.
    EXPECT_NEAR(mode->canvas()->scrollX(), 7 * 1200 + 9 * 50 - 720, 1);
    EXPECT_TRUE(mode->initialScrollDone());

    const QRectF wide = mode->timelineLayout().block("wide_0")->block;
    const QRectF narrow = mode->timelineLayout().block("narrow_0")->block;
    struct Case {
        const char *name;
        QPointF point;
        Qt::CursorShape cursor;
    };
    const Case cases[] = {
        {"left_edge_of_wide", {wide.left() + 5, wide.center().y()}, Qt::SizeHorCursor},
        {"middle_of_wide", wide.center(), Qt::OpenHandCursor},
        {"right_edge_of_wide", {wide.right() - 11, wide.center().y()}, Qt::SizeHorCursor},
        // 30 px wide: zones of 9 px.
        {"narrow_inside_zone", {narrow.left() + 8, narrow.center().y()}, Qt::SizeHorCursor},
        {"narrow_past_zone", {narrow.left() + 10, narrow.center().y()}, Qt::OpenHandCursor},
        {"checkbox_zone", {wide.left() - 10, wide.center().y()}, Qt::PointingHandCursor},
        {"empty_lane", {wide.left() + 40, wide.center().y() + 60}, Qt::ArrowCursor},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // No button is held, so this is a hover and the cursor cannot come from a drag.
        moveTo(c.point, Qt::NoButton);
        EXPECT_EQ(viewport()->cursor().shape(), c.cursor);
    }
}

// Checks the slope a drag needs, the button it needs and the time it leaves behind.
TEST_F(DesktopTimelineModeTest, ADragStartsOnlyMostlySidewaysWithThePrimaryButton) {
    make({timed("a", QTime(9, 0), QTime(10, 0)), timed("b", QTime(12, 0), QTime(13, 0))});
    const QPointF start = middleOf("a_0");

    press(start);
    // 10 px across against 8 down is too steep to start. The press stays open, though: the flatter
    // move to (10, 5) that follows, still under the same press, does start the drag.
    moveTo(start + QPointF(10, 8));
    EXPECT_FALSE(mode->dragSelection().isDragging());
    moveTo(start + QPointF(10, 5));
    EXPECT_TRUE(mode->dragSelection().isDragging());
    EXPECT_EQ(viewport()->cursor().shape(), Qt::ClosedHandCursor);
    // 50 px right: one hour later.
    moveTo(start + QPointF(50, 5));
    release();
    EXPECT_FALSE(mode->dragSelection().isDragging());
    // The shift is counted from the press, so 50 px is one hour although the drag started later.
    // Start and end move together, keeping the duration, and the 5 px downwards change nothing.
    EXPECT_EQ(rig->stored("a")->dueTime(), QDateTime(kBase, QTime(10, 0)));
    EXPECT_EQ(rig->stored("a")->endTime(), QDateTime(kBase, QTime(11, 0)));
    // The release that ends a drag must not count as a click as well.
    EXPECT_TRUE(opened.isEmpty());

    // The secondary button neither drags nor draws a rubber band.
    const QPointF b = middleOf("b_0");
    press(b, Qt::RightButton);
    moveTo(b + QPointF(80, 0), Qt::RightButton);
    EXPECT_FALSE(mode->dragSelection().isDragging());
    release(Qt::RightButton);
    // 50 px under the middle of "b" is empty lane, where a left press would begin a marquee.
    press(b + QPointF(0, 50), Qt::RightButton);
    moveTo(b + QPointF(300, 90), Qt::RightButton);
    EXPECT_FALSE(mode->dragSelection().marqueeRect().value());
    release(Qt::RightButton);
    EXPECT_EQ(rig->stored("b")->dueTime(), QDateTime(kBase, QTime(12, 0)));

    // A press released where it began is a click: it opens the block's day.
    press(b);
    release();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], std::pair(QStringLiteral("b"), kBase.startOfDay()));
}

// A drag needs more than 8 logical pixels: exactly 8 is not enough. Dividing the window travel by
// the scale gives 9 / 1.25 = 7.2, too short, and 11 / 1.25 = 8.8, far enough.
TEST_F(DesktopTimelineModeTest, TheDragDistanceIsCountedInLogicalPixelsAtEveryScale) {
    struct Case {
        const char *name;
        double scale;
        // Sideways travel in window pixels.
        int travel;
        bool drags;
    };
    const Case cases[] = {
        {"scale_1_at_8_px", 1, 8, false},
        {"scale_1_past_8_px", 1, 9, true},
        // 9 window pixels are 7.2 logical ones.
        {"scale_1_25_at_7_2_px", 1.25, 9, false},
        {"scale_1_25_at_8_8_px", 1.25, 11, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The scope of the previous round refers to the rig that make() is about to replace, so it
        // goes first. On the first round it is still null, and deleting null does nothing.
        delete scope;
        scope = nullptr;
        make({timed("a", QTime(9, 0), QTime(11, 0))}, c.scale);
        // Rounded to a whole viewport pixel first, so that adding the travel moves the pointer by
        // exactly that many window pixels. The lambda turns the points back into content positions
        // for press() and moveTo().
        const QPoint start = at(middleOf("a_0"));
        const auto contentOf = [this](QPoint point) { return mode->canvas()->contentAt(QPointF(point)); };
        press(contentOf(start));
        moveTo(contentOf(start + QPoint(c.travel, 0)));
        EXPECT_EQ(mode->dragSelection().isDragging(), c.drags);
        release();
    }
}

// A release counts as a click by how far the pointer has been from the press, not by where it
// ends.
TEST_F(DesktopTimelineModeTest, APressThatTravelledIsAPanAndOpensNothing) {
    // An hour is 50 px: the title runs past the block.
    make({anActivity()
              .id("hour")
              .title("Weekly planning review")
              .on(kBase)
              .at(QTime(9, 0))
              .until(QTime(10, 0))});
    const TimelineBlockLayout &hour = *mode->timelineLayout().block("hour_0");
    const QPointF title(hour.titleZone.center());
    // The title's middle has to hit the title zone, or the title cases would only repeat those on
    // the block.
    ASSERT_EQ(mode->timelineLayout().hitAt(title)->part, TimelineHitPart::titleZone);
    // Well past Qt's own drag distance, whatever the platform sets it to. It is used as vertical
    // travel, which is too steep to move a block.
    const double far = QApplication::startDragDistance() + 20;
    struct Case {
        const char *name;
        QPointF start;
        // The pointer's path before the release; none is a plain click.
        QList<QPointF> path;
        bool opens;
    };
    // The points are copied here, before the first press, so no case depends on the layout
    // reference staying valid while input is handled.
    const Case cases[] = {
        {"click", hour.block.center(), {}, true},
        {"jitter_below_the_drag_distance", hour.block.center(), {{1, 1}}, true},
        // Too upright to move the block, yet a pan.
        {"down_past_the_drag_distance", hour.block.center(), {{0, far}}, false},
        {"out_and_back_to_the_start", hour.block.center(), {{3, far}, {0, 0}}, false},
        {"title_click", title, {}, true},
        {"title_pan", title, {{0, far}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        press(c.start);
        for (const QPointF &step : c.path)
            moveTo(c.start + step);
        release();
        EXPECT_EQ(opened.size(), c.opens ? 1 : 0);
        // A pan must leave the start time alone, and so must a click.
        EXPECT_EQ(rig->stored("hour")->dueTime(), QDateTime(kBase, QTime(9, 0)));
    }
}

// Overlap has to be real: a marquee edge lying on the block's edge selects nothing, and 2 px
// further in it selects the block. The selection is updated during the move, before the button is
// released.
TEST_F(DesktopTimelineModeTest, AMarqueeSelectsWhatItOverlapsAndAClickOnEmptyLanesClearsIt) {
    make({timed("a", QTime(9, 0), QTime(10, 0)), timed("b", QTime(12, 0), QTime(13, 0))});
    const QRectF a = mode->timelineLayout().block("a_0")->block;
    // From the empty lanes before "a" up to its left edge exactly: only touching.
    press(QPointF(a.left() - 100, a.bottom() + 50));
    moveTo(QPointF(a.left() - 50, a.top() + 5));
    moveTo(QPointF(a.left(), a.top() + 5));
    EXPECT_TRUE(mode->dragSelection().marqueeRect().value());
    EXPECT_TRUE(mode->dragSelection().selectedBlockKeys().isEmpty());
    moveTo(QPointF(a.left() + 2, a.top() + 5));
    EXPECT_EQ(mode->dragSelection().selectedBlockKeys(), QSet<QString>{"a_0"});
    release();
    EXPECT_FALSE(mode->dragSelection().marqueeRect().value());
    // The release removes the rectangle but keeps the selection it made.
    EXPECT_EQ(mode->dragSelection().selectedBlockKeys(), QSet<QString>{"a_0"});

    // 200 px right of the left edge of "a" is 13:00, and 50 px below the block is empty lane.
    // Without a move in between, this is a click and not a new marquee.
    press(QPointF(a.left() + 200, a.bottom() + 50));
    release();
    EXPECT_TRUE(mode->dragSelection().selectedBlockKeys().isEmpty());
}

// The relation works both ways: hovering the child marks the parent and hovering the parent marks
// the child, while the hovered block itself is left out each time.
TEST_F(DesktopTimelineModeTest, HoverHighlightsParentAndChildrenButNotItself) {
    const Activity parent = timed("parent", QTime(9, 0), QTime(10, 0));
    const Activity child = anActivity().id("child").on(kBase).at(QTime(11, 0)).with([](auto &f) {
        f.parentActivityId = "parent";
    });
    make({parent, child});
    // Children start folded. The second argument is the day offset, matching the 0 in the keys,
    // and until this call there is no "child_0" block to hover.
    mode->toggleParentExpand("parent", 0);
    ASSERT_TRUE(mode->timelineLayout().block("child_0"));
    moveTo(middleOf("child_0"), Qt::NoButton);
    ASSERT_TRUE(mode->hoveredRelation());
    EXPECT_TRUE(HorizontalActivityBlock::isRelatedTo(parent, mode->hoveredRelation()));
    EXPECT_FALSE(HorizontalActivityBlock::isRelatedTo(child, mode->hoveredRelation()));
    moveTo(middleOf("parent_0"), Qt::NoButton);
    EXPECT_TRUE(HorizontalActivityBlock::isRelatedTo(child, mode->hoveredRelation()));
    EXPECT_FALSE(HorizontalActivityBlock::isRelatedTo(parent, mode->hoveredRelation()));

    // The badge folds only on a click: a press let go off it leaves the children shown.
    const QPointF badge = mode->timelineLayout().allToggles().front()->rect.center();
    press(badge);
    // The pointer leaves the badge with the button down, and release() then lets go there.
    moveTo(badge + QPointF(0, 40));
    release();
    EXPECT_TRUE(mode->timelineLayout().block("child_0"));
    press(badge);
    release();
    EXPECT_FALSE(mode->timelineLayout().block("child_0"));
}

// The pill cuts a long title at 300 px, but the fold toggle and the title's click zone follow the
// whole title, measured without a limit.
TEST_F(DesktopTimelineModeTest, TheFoldToggleStandsAfterTheWholeTitle) {
    const QString title = QString(60, u'W');
    const Activity parent =
        anActivity().id("parent").title(title).on(kBase).at(QTime(9, 0)).until(QTime(9, 30));
    const Activity child = anActivity().id("child").on(kBase).at(QTime(11, 0)).with([](auto &f) {
        f.parentActivityId = "parent";
    });
    make({parent, child});
    // Measured with the same font the loader uses, which is what allows the widths to be compared
    // as equal doubles.
    const double whole = QFontMetricsF(TimelineDayLoader::titleFont()).horizontalAdvance(title);
    // The title must be wider than the pill's limit, or a width cut at 300 px would pass the
    // checks below too.
    ASSERT_GT(whole, 300);
    const TimelineBlockLayout *block = mode->timelineLayout().block("parent_0");
    ASSERT_TRUE(block);
    EXPECT_DOUBLE_EQ(block->titleWidth, whole);
    const double titleEnd = block->block.left() + 42 + whole;
    EXPECT_DOUBLE_EQ(block->titleZone.right(), titleEnd);
    ASSERT_EQ(mode->timelineLayout().allToggles().size(), 1u);
    EXPECT_DOUBLE_EQ(mode->timelineLayout().allToggles().front()->rect.left(), titleEnd + 4);
}

namespace {

// Each channel of `mid` lies between `from` and `to`, and it is neither end.
bool isBetween(QColor from, QColor mid, QColor to) {
    // The ends are put in order first, since a channel may fall as well as rise: 150 lies between
    // 200 and 100. A channel equal at both ends must keep that very value.
    const auto within = [](int a, int m, int b) { return std::min(a, b) <= m && m <= std::max(a, b); };
    return mid != from && mid != to && within(from.red(), mid.red(), to.red()) &&
           within(from.green(), mid.green(), to.green()) && within(from.blue(), mid.blue(), to.blue());
}

} // namespace

// Samples single pixels at chosen moments of an animation: at its start, about half-way and after
// its end. Each new look must begin with the colour on screen at that moment, so that nothing
// jumps when hover, fold or drag changes.
TEST_F(DesktopTimelineModeTest, BlockLooksRunFromWhatIsShown) {
    const Activity parent = timed("parent", QTime(11, 0), QTime(13, 0));
    const Activity child =
        anActivity().id("child").on(kBase).at(QTime(16, 0)).until(QTime(17, 0)).with([](auto &f) {
            f.parentActivityId = "parent";
        });
    QList<Activity> all{parent, child};
    // Eight neighbours of 40 minutes, from 08:00 to 15:00, which must not appear among the
    // repainted blocks. The first ends at 08:40, before the rig's 09:00, and so serves as the past
    // block at the end.
    for (int i = 0; i < 8; ++i)
        all.append(timed(QStringLiteral("other%1").arg(i), QTime(8 + i, 0), QTime(8 + i, 40)));
    make(all);
    // grab() paints the viewport when called, so the colour belongs to the clock's present time
    // and needs no earlier repaint.
    const auto pixelAt = [this](QPointF content) {
        return viewport()->grab().toImage().pixelColor(at(content));
    };
    const auto advance = [this](std::chrono::milliseconds by) {
        rig->clock.advance(by);
        processPendingEvents();
    };

    mode->toggleParentExpand("parent", 0);
    // Lets the unfolding finish, so that the resting colour is not taken from a running animation.
    advance(300ms);
    ASSERT_TRUE(mode->timelineLayout().block("child_0"));
    // Inside the parent's pill, clear of its icon and title.
    const QRectF pill = mode->timelineLayout().block("parent_0")->block;
    const QPointF inside(pill.right() - 12, pill.center().y());
    const QColor rest = pixelAt(inside);

    // Hovering the child tints its parent over 150 ms, starting from the resting look.
    moveTo(middleOf("child_0"), Qt::NoButton);
    EXPECT_EQ(pixelAt(inside), rest);
    // Half of the 150 ms. The next 200 ms go past the end, so the colour after them is the final
    // one.
    advance(75ms);
    const QColor halfway = pixelAt(inside);
    advance(200ms);
    const QColor tinted = pixelAt(inside);
    EXPECT_NE(tinted, rest);
    // Can be checked only now, since it needs the final tint as its other end.
    EXPECT_TRUE(isBetween(rest, halfway, tinted)) << halfway.name().toStdString();

    // While a look runs, each frame names the moving blocks only, for the view to repaint them.
    moveTo(QPointF(pill.left() + 40, pill.center().y() + 200), Qt::NoButton);
    processPendingEvents();
    advance(75ms);
    // The leaving look was stopped 75 ms in, so it is still running and sends frames. The rig's
    // clock is not advanced during the wait, which keeps the colour read afterwards at its
    // half-way value.
    QSignalSpy frames(&mode->blockLooks(), &TimelineBlockLooks::frame);
    // Frames come from a timer: wait for some, however slow the machine is.
    EXPECT_TRUE(QTest::qWaitFor([&] { return frames.size() >= 2; }, test_support::kHangGuardMs));
    for (const QList<QVariant> &frame : frames) {
        const QString key = frame.at(0).toString();
        EXPECT_TRUE(key == "parent_0" || key == "child_0") << key.toStdString();
    }
    const QColor leaving = pixelAt(inside);
    EXPECT_TRUE(isBetween(rest, leaving, tinted)) << leaving.name().toStdString();
    // Hovering again half-way runs on from the shown look, not from either end.
    moveTo(middleOf("child_0"), Qt::NoButton);
    EXPECT_EQ(pixelAt(inside), leaving);
    advance(200ms);
    EXPECT_EQ(pixelAt(inside), tinted);
    moveTo(QPointF(pill.left() + 40, pill.center().y() + 200), Qt::NoButton);
    processPendingEvents();
    advance(200ms);
    EXPECT_EQ(pixelAt(inside), rest);

    // Folding the parent cross-fades its chevron into the badge over 180 ms.
    const QPointF toggle = mode->timelineLayout().allToggles().front()->rect.center();
    const QColor chevron = pixelAt(toggle);
    press(toggle);
    release();
    // The fold has been handled but the clock has not moved, so the cross-fade is still at its
    // first frame and shows the chevron.
    EXPECT_EQ(pixelAt(toggle), chevron);
    // Half of the 180 ms; the 200 ms after it complete the fade.
    advance(90ms);
    const QColor crossing = pixelAt(toggle);
    advance(200ms);
    const QColor badge = pixelAt(toggle);
    EXPECT_NE(badge, chevron);
    EXPECT_TRUE(isBetween(chevron, crossing, badge)) << crossing.name().toStdString();

    // A dragged block fades to 0.85 over 150 ms (a past one: its elapsed fill shows the fade).
    const QRectF other = mode->timelineLayout().block("other0_0")->block;
    const QPointF inOther(other.center().x() + 6, other.center().y());
    const QColor solid = pixelAt(inOther);
    press(other.center());
    moveTo(other.center() + QPointF(6, 0));
    // The first 6 px are below the drag distance of 8, and 12 px are past it.
    moveTo(other.center() + QPointF(12, 0));
    // The block follows the pointer by the full 12 px, so the sample point moves along and stays
    // on the same part of the block.
    const QPointF moved = inOther + QPointF(12, 0);
    const QColor lifting = pixelAt(moved);
    advance(200ms);
    // At the moment of lifting, the fade has not begun and the block still looks solid.
    EXPECT_EQ(lifting, solid);
    EXPECT_NE(pixelAt(moved), solid);
    release();
}

// Adding days on the left shifts the content, so the scroll position must grow by the same width:
// five more days are 6000 px, and 5000 becomes 11000.
TEST_F(DesktopTimelineModeTest, LoadingDaysBeforeKeepsTheSameDaysInView) {
    make({timed("a", QTime(9, 0), QTime(10, 0))});
    // The scroll bar's maximum is the content width less one viewport, so adding the viewport
    // gives the whole: 15 days, seven on either side of kBase.
    const double contentBefore = mode->canvas()->horizontalScrollBar()->maximum() + viewport()->width();
    EXPECT_DOUBLE_EQ(contentBefore, 15 * 1200);
    mode->canvas()->setScroll(5000, 0);
    // 5000 px are 100 hours after the first day's midnight, which is 1 March at 04:00. After
    // loading, 11000 px are 220 hours from a start five days earlier, the same moment.
    const QDateTime shownAt = QDateTime(kBase.addDays(-7), QTime(0, 0)).addSecs(qint64(5000 / 50.0 * 3600));
    // The new days are worked out off the UI thread.
    test_support::processEventsUntil([&] { return mode->daysBefore() == 12; });
    EXPECT_EQ(mode->daysBefore(), 12);
    EXPECT_DOUBLE_EQ(mode->canvas()->horizontalScrollBar()->maximum() + viewport()->width(), 20 * 1200);
    EXPECT_DOUBLE_EQ(mode->canvas()->scrollX(), 11000);
    // The same moment is at the left edge after the jump.
    EXPECT_EQ(QDateTime(kBase.addDays(-12), QTime(0, 0)).addSecs(qint64(11000 / 50.0 * 3600)), shownAt);
    EXPECT_TRUE(mode->isLoadingMore());
    // Still loading: nothing more is added for 100 ms.
    mode->canvas()->setScroll(100, 0);
    processPendingEvents();
    EXPECT_EQ(mode->daysBefore(), 12);
    rig->clock.advance(100ms);
    EXPECT_FALSE(mode->isLoadingMore());
    // The laid-out days moved with the new ones: hit-testing still finds what is drawn.
    ASSERT_NE(mode->timelineLayout().block("a_0"), nullptr);
    const QRectF a = mode->timelineLayout().block("a_0")->block;
    // Twelve days before kBase now, so 09:00 lies at 14400 + 450 = 14850 px.
    EXPECT_DOUBLE_EQ(a.left(), 12 * 1200 + 9 * 50);
    EXPECT_EQ(mode->timelineLayout().hitAt(a.center())->block, mode->timelineLayout().block("a_0"));
}

// Covers a result that arrives after its inputs were replaced, and one that arrives after its
// widget was deleted.
TEST_F(DesktopTimelineModeTest, DaysLoadedForOldListsOrAGoneViewAreDropped) {
    make({timed("a", QTime(9, 0), QTime(10, 0))});
    // New lists arrive while the days are being worked out: those days are dropped and loaded
    // again from the new lists.
    mode->canvas()->setScroll(5000, 0);
    QCoreApplication::processEvents();
    // The load has to be under way here, or replacing the lists would not meet a running one.
    ASSERT_TRUE(mode->isLoadingMore());
    // Ten days before kBase is inside the five days being added, offsets -12 to -8. Its block can
    // appear only if those days were worked out from the new list.
    const Activity early =
        anActivity().id("early").on(kBase.addDays(-10)).at(QTime(9, 0)).until(QTime(10, 0));
    DesktopTimelineMode::Inputs inputs = mode->inputs();
    inputs.activities << early;
    mode->setInputs(inputs);
    ASSERT_TRUE(test_support::processEventsUntil([&] { return mode->daysBefore() == 12; }));
    EXPECT_NE(mode->timelineLayout().block("early_-10"), nullptr);
    EXPECT_NE(mode->timelineLayout().block("a_0"), nullptr);

    // A view that goes while its days are worked out takes nothing and leaves nothing behind.
    rig->clock.advance(100ms);
    mode->canvas()->setScroll(100, 0);
    QCoreApplication::processEvents();
    ASSERT_TRUE(mode->isLoadingMore());
    delete mode;
    // Keeps the pointer from dangling; TearDown() deletes just the scope, which is still there.
    mode = nullptr;
    // Waits until the worker has finished, and the next line delivers whatever it posted, now that
    // the widget is gone. Getting through both is the check, so no expectation follows.
    QThreadPool::globalInstance()->waitForDone();
    processPendingEvents();
}

// The pointer's time is moved to a quarter hour: 10:40 becomes 10:45. The new task has no end.
TEST_F(DesktopTimelineModeTest, ADoubleClickOnEmptyLanesCreatesAnUntitledTaskOnTheQuarter) {
    make({timed("a", QTime(9, 0), QTime(10, 0))});
    const double x = 7 * 1200 + 10 * 50 + 40.0 / 60 * 50; // 10:40
    // 71.25 is where the lanes begin, so 60 px more is well inside them.
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, at(QPointF(x, 71.25 + 60)));
    processPendingEvents();
    rig->settle();
    const QList<Activity> all = rig->liveStored();
    ASSERT_EQ(all.size(), 2);
    // The order of the stored list is not relied on: whichever is not "a" is the new one.
    const Activity &created = all[0].id() == "a" ? all[1] : all[0];
    EXPECT_EQ(created.title(), "Untitled");
    EXPECT_EQ(created.type(), ActivityType::task);
    EXPECT_EQ(created.dueTime(), QDateTime(kBase, QTime(10, 45)));
    EXPECT_FALSE(created.endTime());
    EXPECT_GE(refreshes, 1);

    // On a block a double click only opens it, and the lanes start 1.25 px under the band.
    for (const QPointF point : {middleOf("a_0"), QPointF(x, 71)}) {
        QTest::mouseDClick(viewport(), Qt::LeftButton, {}, at(point));
        processPendingEvents();
        rig->settle();
        EXPECT_EQ(rig->liveStored().size(), 2);
    }
}

// The confetti is looked up from the top-level window, so it is found wherever it is attached. Its
// attribute makes Qt pass mouse events to what lies beneath, so the overlay does not block the
// timeline.
TEST_F(DesktopTimelineModeTest, TheCheckboxCompletesWithConfettiThatLetsClicksThrough) {
    make({timed("a", QTime(9, 0), QTime(10, 0)).copyWith({.status = ActivityStatus::inProgress})});
    const QRectF zone = mode->timelineLayout().block("a_0")->completionZone;
    press(zone.center());
    release();
    EXPECT_EQ(rig->stored("a")->status(), ActivityStatus::completed);
    const auto bursts = scope->window()->findChildren<ConfettiAnimation *>();
    ASSERT_EQ(bursts.size(), 1);
    EXPECT_TRUE(bursts[0]->testAttribute(Qt::WA_TransparentForMouseEvents));
}

// The arrows scroll by an hour and the page keys by a day. Tab goes through the blocks by start
// time, and Return and Space act on the focused one.
TEST_F(DesktopTimelineModeTest, TheKeyboardScrollsFocusesOpensAndCompletes) {
    make({timed("a", QTime(9, 0), QTime(10, 0)), timed("b", QTime(9, 30), QTime(10, 0))});
    const double start = mode->canvas()->scrollX();
    struct Case {
        Qt::Key key;
        double dx;
    };
    // Each step is followed by its opposite, so the view ends where it began. The starting scroll
    // of about 8130 leaves room for 1200 px either way, so no step is cut short at an edge.
    const Case cases[] = {
        {Qt::Key_Right, 50}, {Qt::Key_Left, -50}, {Qt::Key_PageDown, 1200}, {Qt::Key_PageUp, -1200}};
    for (const Case &c : cases) {
        const double before = mode->canvas()->scrollX();
        QTest::keyClick(mode->canvas(), c.key);
        EXPECT_DOUBLE_EQ(mode->canvas()->scrollX(), before + c.dx);
    }
    EXPECT_DOUBLE_EQ(mode->canvas()->scrollX(), start);

    QTest::keyClick(mode->canvas(), Qt::Key_Tab);
    EXPECT_EQ(mode->focusedKey(), "a_0");
    QTest::keyClick(mode->canvas(), Qt::Key_Tab);
    EXPECT_EQ(mode->focusedKey(), "b_0");
    QTest::keyClick(mode->canvas(), Qt::Key_Backtab);
    EXPECT_EQ(mode->focusedKey(), "a_0");
    QTest::keyClick(mode->canvas(), Qt::Key_Return);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].first, "a");
    // Opening the details leaves the focus on "a", so Space completes that same block.
    QTest::keyClick(mode->canvas(), Qt::Key_Space);
    processPendingEvents();
    // As after a mouse release, the change has to reach the store before it is read.
    rig->settle();
    EXPECT_EQ(rig->stored("a")->status(), ActivityStatus::completed);
}
