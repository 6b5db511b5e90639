/*
 * Exercises the timeline of a single day, from choosing its activities to painting and input. The
 * first tests call static functions without a widget: dayActivities picks and orders the day,
 * resolveVisibleActivities turns the result into rows, and isFoldedAway hides children of
 * collapsed parents. The fixture then shows a real TimelineColumn in a UiScope, feeds it through
 * setInputs and records its callbacks in string lists. Time is moved by hand on a manual clock, so
 * long presses, collapsing rows and the pulse of the now line run without real waiting.
 */
#include "features/activities/presentation/widgets/activities_page/timeline/timeline_column.h"

#include "core/clock/manual_clock.h"
#include "features/activities/presentation/widgets/activities_page/swipe_to_complete_card.h"
#include "features/activities/presentation/widgets/activities_page/timeline/timeline_day_view.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/ui_scope.h"
#include "support/activity_builder.h"
#include "support/activity_exception_builder.h"
#include "support/hang_guard.h"
#include "support/paint_recorder.h"

#include <QContextMenuEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

const QDate kTuesday(2026, 3, 3);

QStringList ids(const QList<Activity> &list) {
    QStringList out;
    for (const Activity &a : list)
        out << a.id();
    return out;
}

// The day comes last and defaults to kTuesday, so a test on another day without an end time has to
// pass std::nullopt explicitly.
Activity timed(const QString &id, QTime start, std::optional<QTime> end = std::nullopt,
               QDate day = kTuesday) {
    ActivityBuilder builder = anActivity().id(id).on(day).at(start);
    if (end) builder.until(*end);
    return builder;
}

TEST(TimelineDayViewTest, PicksTheDaysActivitiesAndOrdersUntimedOnesLast) {
    // Listed out of order on purpose: "early-new" stands before "early-old", so their swapped
    // result comes from the creation time and not from input order. The cases below pick entries
    // by index, so adding or moving one here changes what they test.
    const QList<Activity> store = {
        anActivity().id("untimed-1").on(kTuesday),
        timed("late", QTime(15, 0)),
        anActivity().id("untimed-2").on(kTuesday),
        timed("early-new", QTime(9, 0)).copyWith({.createdAt = QDateTime(kTuesday, QTime(7, 0))}),
        timed("early-old", QTime(9, 0)),
        timed("hidden", QTime(10, 0)).copyWith({.showOnTimeline = false}),
        timed("done", QTime(10, 0)).copyWith({.status = ActivityStatus::completed}),
        timed("other-day", QTime(10, 0), std::nullopt, kTuesday.addDays(1)),
        anActivity().id("daily").daily().startingOn(kTuesday.addDays(-5)).at(QTime(8, 0)),
        anActivity().id("daily-done").daily().startingOn(kTuesday.addDays(-5)).completedOn({kTuesday}),
        anActivity().id("daily-deleted").daily().startingOn(kTuesday.addDays(-5)).at(QTime(8, 0)),
    };
    const QList<ActivityException> exceptions = {
        anException().id("x").forSeries("daily-deleted").on(kTuesday).deleted(),
    };
    // No callback for applying exceptions is given, yet the deleted occurrence still has to
    // disappear through the exceptions list alone.
    const QList<Activity> day = TimelineDayView::dayActivities(store, kTuesday, exceptions, {});
    // Untimed rows never compare equal to timed ones: they follow them in their given order.
    EXPECT_EQ(ids(day), QStringList({"daily", "early-old", "early-new", "late", "untimed-1", "untimed-2"}));

    struct Case {
        const char *name;
        QList<Activity> store;
        bool visible;
    };
    // Index 10 is "daily-deleted", 9 is "daily-done" and 0 is "untimed-1". An untimed activity
    // makes the day count as visible even though the column gives it no row of its own.
    const Case cases[] = {
        {"nothing on the day", {timed("x", QTime(9, 0), std::nullopt, kTuesday.addDays(2))}, false},
        {"only a deleted occurrence", {store[10]}, false},
        {"only a completed day of a series", {store[9]}, false},
        {"an untimed one-off counts", {store[0]}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TimelineDayView::hasVisibleActivities(c.store, kTuesday, exceptions), c.visible);
    }
}

TEST(TimelineColumnRowsTest, ContinuedRowsSitAtTheirEndButActOnTheRealActivity) {
    // Runs from Monday 10:00 to Wednesday 12:00, so Tuesday is neither its first nor its last day.
    const Activity span =
        anActivity().id("span").on(kTuesday.addDays(-1)).endingOn(kTuesday.addDays(1)).with([&](auto &f) {
            f.dueTime = QDateTime(kTuesday.addDays(-1), QTime(10, 0));
            f.endTime = QDateTime(kTuesday.addDays(1), QTime(12, 0));
        });
    // "untimed" has no time to be placed at and "done-today" is completed for this date, so two of
    // the four get a row.
    const QList<Activity> input = {
        timed("noon", QTime(11, 0)),
        span,
        anActivity().id("untimed").on(kTuesday),
        timed("done-today", QTime(8, 0))
            .copyWith({.periodicity = ActivityPeriodicity::daily,
                       .completedDates = QList<QDateTime>{kTuesday.startOfDay()}}),
    };
    const QList<TimelineColumn::VisibleRow> rows = TimelineColumn::resolveVisibleActivities(input, kTuesday);
    // Stops the test here on a wrong count, because the lines below index both rows.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].placed.id(), "noon");
    // Placed at its end, 12:00, it follows the 11:00 row; placed at its start, 10:00, it would
    // come first.
    EXPECT_EQ(rows[1].placed.id(), "span");
    EXPECT_EQ(rows[1].placed.dueTime()->time(), QTime(12, 0));
    EXPECT_FALSE(rows[1].placed.endTime()) << "the continued row shows its end time alone";
    // A row carries two versions of its activity: placed, with the shifted time for display, and
    // acting, with the true times for whatever the user does to it.
    EXPECT_EQ(rows[1].acting.dueTime(), span.dueTime());
    EXPECT_EQ(rows[1].acting.endTime(), span.endTime());
    // On its first day it is an ordinary row.
    const auto first = TimelineColumn::resolveVisibleActivities({span}, kTuesday.addDays(-1));
    // On the starting day the row keeps the real start, 10:00, instead of moving to the end time.
    EXPECT_EQ(first[0].placed.dueTime()->time(), QTime(10, 0));
}

TEST(TimelineColumnRowsTest, FoldsFollowTheParentChain) {
    const auto child = [](const QString &id, const QString &parent) {
        return timed(id, QTime(10, 0)).copyWith({.parentActivityId = parent});
    };
    // Parents are looked up in this hash by id, so a parent missing from it, like "absent", can't
    // fold its child.
    QHash<QString, Activity> visible;
    for (const Activity &a :
         {timed("root", QTime(9, 0)), child("kid", "root"), child("grandkid", "kid"),
          child("orphan", "absent"), child("loop-a", "loop-b"), child("loop-b", "loop-a")})
        visible.insert(a.id(), a);
    struct Case {
        const char *name;
        QString id;
        QHash<QString, bool> expanded;
        bool hidden;
    };
    // An id missing from the expanded map counts as collapsed. For "grandkid" with just the root
    // open, its direct parent "kid" is still closed, and one closed ancestor is enough to hide it.
    const Case cases[] = {
        {"child of a collapsed parent", "kid", {}, true},
        {"child of an expanded parent", "kid", {{"root", true}}, false},
        {"grandchild under a collapsed parent of an expanded root", "grandkid", {{"root", true}}, true},
        {"grandchild with both expanded", "grandkid", {{"root", true}, {"kid", true}}, false},
        {"parent not on the timeline", "orphan", {}, false},
        // Sync can bring a cycle; the walk ends where it started.
        {"cycle of expanded parents", "loop-a", {{"loop-a", true}, {"loop-b", true}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TimelineColumn::isFoldedAway(*visible.constFind(c.id), visible, c.expanded), c.hidden);
    }
}

// A column 400 px wide under a scope, on a manual animation clock.
class TimelineColumnTest : public ::testing::Test {
protected:
    // The manual clock goes in before the column is built, so the column runs on it from the
    // start.
    void SetUp() override {
        AnimationClock::set(&clock);
        scope.resize(400, 700);
        // The callbacks only record: completing or rescheduling changes nothing in the store, so
        // the rows stay until a test passes new inputs. The open callback also notes the day it
        // was given.
        column = new TimelineColumn(TimelineColumn::Callbacks{
            .open = [this](const Activity &a,
                           QDate day) { opened << a.id() + "@" + day.toString(Qt::ISODate); },
            .complete = [this](const Activity &a) { completed << a.id(); },
            .reschedule = [this](const Activity &a) { rescheduled << a.id(); },
        });
        scope.setContent(column);
        scope.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&scope, test_support::kHangGuardMs));
    }
    // The clock is a member of the fixture and dies with it, so the global pointer to it has to be
    // cleared before the next test.
    void TearDown() override {
        scope.close();
        AnimationClock::set(nullptr);
    }
    // The inputs go in before the resize because the height hint depends on the rows they produce.
    // The list is kept in store so that a test can pass it again with another time or day.
    void show(const QList<Activity> &activities, QTime now = QTime(7, 0)) {
        store = activities;
        column->setInputs(store, kTuesday, QDateTime(kTuesday, now));
        column->resize(400, column->sizeHint().height());
    }
    // Read from the current layout at each call, so the point follows the card when rows fold or
    // move.
    QPoint cardCentre(const QString &id) const { return column->cardRect(id).center().toPoint(); }
    double height(const QString &key) const { return column->itemRect(key).height(); }

    // Declared before the scope: members are destroyed in reverse order, so the clock outlives the
    // widgets that run on it.
    ManualClock clock{QDateTime(kTuesday, QTime(7, 0))};
    UiScope scope;
    TimelineColumn *column = nullptr;
    QList<Activity> store;
    QStringList opened, completed, rescheduled;
};

TEST_F(TimelineColumnTest, GapsBetweenRowsAreSpacersUpToFiveMinutes) {
    show({timed("a", QTime(8, 0), QTime(8, 30)), timed("b", QTime(8, 35), QTime(9, 0)),
          timed("c", QTime(9, 6), QTime(10, 0)), timed("d", QTime(9, 30)), timed("e", QTime(11, 35))});
    // A gap is keyed by the row above it, and there is none after the last row.
    EXPECT_EQ(column->itemKeys(),
              QStringList({"row-a", "gap-a", "row-b", "gap-b", "row-c", "gap-c", "row-d", "gap-d", "row-e"}));
    struct Case {
        const char *key;
        int minutes;
        double height;
    };
    // The minutes run from the end of the row above, or from its start if it has no end, to the
    // start of the next. "c" ends at 10:00 and "d" starts at 09:30, which gives -30; "d" has no
    // end, so 09:30 to 11:35 gives 125.
    const Case cases[] = {
        {"gap-a", 5, 12},   // exactly five minutes: a spacer
        {"gap-b", 6, 70},   // six: the indicator
        {"gap-c", -30, 12}, // overlapping rows
        {"gap-d", 125, 70}, // from a start without an end
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(column->gapMinutes(c.key), c.minutes);
        EXPECT_DOUBLE_EQ(height(c.key), c.height);
    }
    EXPECT_TRUE(column->findChildren<QWidget *>().isEmpty()) << "rows are painted, not widgets";
}

// The now line goes by the rows' estimated tops and heights (from the description alone), not by
// the painted cards.
TEST_F(TimelineColumnTest, TheNowLineFollowsTheEstimatedRowsAndIsAbsentBeforeTheFirst) {
    // Three lines of description make this row taller than the bare 57 px of "b".
    const Activity described =
        timed("a", QTime(9, 0), QTime(10, 0)).copyWith({.description = "Warm up\nRun\nStretch"});
    show({described, timed("b", QTime(13, 0))}, QTime(11, 0));
    const double columnTop = TimelineColumn::kHeader + TimelineColumn::kPadTop;
    // 57 + 42.9 + 2 = 101.9 px, which with the 70 px gap puts the second row 171.9 px below the
    // first.
    const double heightA = 57 + 3 * 11 * 1.3 + 2;
    const double topB = heightA + 70; // a gap of more than five minutes
    struct Case {
        const char *name;
        QDateTime now;
        std::optional<double> line;
    };
    // Between two rows the line moves in proportion to the time between their starts, 09:00 and
    // 13:00: 11:00 is half of the four hours and 09:30 an eighth. After the last start it rests at
    // that row's estimated bottom. It is absent before the first row and whenever the current time
    // falls on a day other than the one shown.
    const Case cases[] = {
        {"halfway_between_the_starts", QDateTime(kTuesday, QTime(11, 0)), columnTop + topB / 2},
        {"an_eighth_of_the_way", QDateTime(kTuesday, QTime(9, 30)), columnTop + topB / 8},
        {"before_the_first_row", QDateTime(kTuesday, QTime(8, 59)), std::nullopt},
        {"after_the_last_row", QDateTime(kTuesday, QTime(20, 0)), columnTop + topB + 57},
        {"another_day", QDateTime(kTuesday.addDays(1), QTime(11, 0)), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        column->setInputs(store, kTuesday, c.now);
        // Asserted, not just expected, because the value is dereferenced below.
        ASSERT_EQ(column->nowLineTop().has_value(), c.line.has_value());
        if (c.line) {
            EXPECT_NEAR(*column->nowLineTop(), *c.line, 0.01);
        }
    }
}

// At rest the now line's pulse repaints its dot's halo a dozen times a second, not its band.
TEST_F(TimelineColumnTest, ThePulseRepaintsOnlyTheHaloOfTheNowLine) {
    show({timed("a", QTime(9, 0), QTime(10, 0)), timed("b", QTime(13, 0))}, QTime(11, 0));
    ASSERT_TRUE(column->nowLineTop());
    // Lets the paints that follow the first layout pass before recording starts; one full repaint
    // among them would spoil the size check below.
    runDisplayFrames(clock, 100ms);
    PaintRecorder recorder(column);
    runDisplayFrames(clock, 1s);
    // The bounds leave room around a dozen for frames that fall just inside or outside the second.
    EXPECT_GE(recorder.paints.size(), 8) << "the dot still breathes";
    EXPECT_LE(recorder.paints.size(), 13);
    // The dot: 24.5 px into the band past the left padding, 6 px into its 24 px box.
    const QPoint dot(qRound(TimelineColumn::kPadLeft + 24.5 + 6), qRound(*column->nowLineTop() + 4 + 6 + 6));
    // The box around everything painted in that second, so a single wide repaint would be enough
    // to fail.
    const QRect painted = recorder.painted().boundingRect();
    EXPECT_TRUE(painted.contains(dot));
    // The 12 px dot and the 16 px reach of its glow on each side.
    EXPECT_LE(painted.width(), 50) << "painted " << painted.width() << " x " << painted.height();
    EXPECT_LE(painted.height(), 50);
}

TEST_F(TimelineColumnTest, ParentsFoldTheirChildrenFromTheBadge) {
    const auto child = [](const QString &id, QTime at, const QString &parent) {
        return timed(id, at).copyWith({.parentActivityId = parent});
    };
    // "untimed-kid" comes before its parent in the list and has no time, so it tests counting on
    // its own, apart from placement.
    show({timed("parent", QTime(9, 0)), child("kid-1", QTime(10, 0), "parent"),
          child("kid-2", QTime(11, 0), "parent"),
          anActivity().id("untimed-kid").on(kTuesday).with([](auto &f) { f.parentActivityId = "other"; }),
          timed("other", QTime(12, 0))});
    EXPECT_EQ(column->itemKeys(), QStringList({"row-parent", "gap-parent", "row-other"}));
    EXPECT_EQ(column->childCount("parent"), 2);
    EXPECT_EQ(column->childCount("other"), 1) << "untimed children count, though they get no row";

    // The left of the row toggles, on a click: a press alone, or one let go off the toggle, folds nothing.
    const QRectF row = column->itemRect("row-parent");
    // 10 px inside the left edge of the row, the part that folds instead of opening.
    const QPoint toggle = QPointF(row.left() + 10, row.center().y()).toPoint();
    QTest::mousePress(column, Qt::LeftButton, {}, toggle);
    EXPECT_FALSE(column->isExpanded("parent"));
    // Let go over another card, the press must neither fold the parent nor open the card under the
    // pointer.
    QTest::mouseRelease(column, Qt::LeftButton, {}, cardCentre("other"));
    EXPECT_FALSE(column->isExpanded("parent"));
    EXPECT_TRUE(opened.isEmpty());
    QTest::mouseClick(column, Qt::LeftButton, {}, toggle);
    EXPECT_TRUE(column->isExpanded("parent"));
    // The children take their places by time between their parent and "other", each with its own
    // gap.
    EXPECT_EQ(column->itemKeys(), QStringList({"row-parent", "gap-parent", "row-kid-1", "gap-kid-1",
                                               "row-kid-2", "gap-kid-2", "row-other"}));
    EXPECT_TRUE(opened.isEmpty());
    // Left folds from the keyboard; another day forgets the expansion.
    column->setFocus();
    QTest::keyClick(column, Qt::Key_Left);
    EXPECT_FALSE(column->isExpanded("parent"));
    // Opens the parent again, so that the change of day has an expansion to forget.
    QTest::keyClick(column, Qt::Key_Right);
    column->setInputs(store, kTuesday.addDays(1), QDateTime(kTuesday, QTime(7, 0)));
    EXPECT_FALSE(column->isExpanded("parent"));
}

TEST_F(TimelineColumnTest, RowsThatLeaveShrinkAwayInsteadOfJumping) {
    show({timed("a", QTime(9, 0)), timed("b", QTime(10, 0)), timed("c", QTime(11, 0))});
    // Taken before the change, as the reference for the shrinking checks.
    const double fullHeight = column->sizeHint().height();
    const double cTop = *column->rowTop("c");
    // "b" was completed elsewhere: the new list no longer has it.
    QList<Activity> next = {store[0], store[2]};
    column->setInputs(next, kTuesday, QDateTime(kTuesday, QTime(7, 0)));
    // While it shrinks, a leaving row is still among the items but no longer has a position to act
    // on.
    EXPECT_TRUE(column->isCollapsing("row-b"));
    EXPECT_FALSE(column->rowTop("b")) << "a leaving row takes no input";
    // Part of the way through the collapse: "c" has already moved up, while "b" still takes some
    // room.
    clock.advance(140ms);
    EXPECT_LT(*column->rowTop("c"), cTop);
    EXPECT_LT(column->sizeHint().height(), fullHeight);
    clock.advance(200ms);
    // Delivers the events posted by then, before the keys are read.
    QCoreApplication::processEvents();
    // "b" takes its own gap with it, and "gap-a" now spans from "a" to "c".
    EXPECT_EQ(column->itemKeys(), QStringList({"row-a", "gap-a", "row-c"}));
    // Another day replaces the rows at once.
    column->setInputs({timed("d", QTime(9, 0), std::nullopt, kTuesday.addDays(1))}, kTuesday.addDays(1),
                      QDateTime(kTuesday, QTime(7, 0)));
    EXPECT_EQ(column->itemKeys(), QStringList({"row-d"}));
}

TEST_F(TimelineColumnTest, ClickOpensLongPressAndRightClickReschedule) {
    show({timed("a", QTime(9, 0)), timed("b", QTime(10, 0))});
    QTest::mouseClick(column, Qt::LeftButton, {}, cardCentre("b"));
    clock.advance(200ms);
    // Recorded as the id and the day handed to the callback.
    EXPECT_EQ(opened, QStringList({"b@2026-03-03"}));

    QTest::mousePress(column, Qt::LeftButton, {}, cardCentre("a"));
    // The manual clock passes the long-press time while the button is held, so the reschedule
    // comes from the hold, and the release after it must not count as a click.
    clock.advance(TimelineColumn::kLongPress);
    QTest::mouseRelease(column, Qt::LeftButton, {}, cardCentre("a"));
    clock.advance(200ms);
    EXPECT_EQ(rescheduled, QStringList({"a"}));
    EXPECT_EQ(opened.size(), 1) << "a long press is no tap";

    // Sent by hand as a mouse context menu, with the position both in the column and on the
    // screen.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, cardCentre("b"), column->mapToGlobal(cardCentre("b")));
    QApplication::sendEvent(column, &menu);
    EXPECT_EQ(rescheduled, QStringList({"a", "b"}));

    // Keyboard: Down to the second row, Shift+F10 reschedules, Space completes, Enter opens.
    column->setFocus();
    QTest::keyClick(column, Qt::Key_Down);
    QTest::keyClick(column, Qt::Key_F10, Qt::ShiftModifier);
    QTest::keyClick(column, Qt::Key_Space);
    // Completing "b" was just recorded and its row is still there, so Up goes from it to "a".
    QTest::keyClick(column, Qt::Key_Up);
    QTest::keyClick(column, Qt::Key_Return);
    EXPECT_EQ(rescheduled, QStringList({"a", "b", "b"}));
    EXPECT_EQ(completed, QStringList({"b"}));
    EXPECT_EQ(opened.last(), "a@2026-03-03");
}

TEST_F(TimelineColumnTest, ASwipeCompletesTheRealActivityOfAContinuedRow) {
    // Starts on Monday and ends on Tuesday, the day shown, so the row is a continued one placed at
    // its end time.
    const Activity span =
        anActivity().id("span").on(kTuesday.addDays(-1)).endingOn(kTuesday).with([&](auto &f) {
            f.dueTime = QDateTime(kTuesday.addDays(-1), QTime(10, 0));
            f.endTime = QDateTime(kTuesday, QTime(12, 0));
        });
    show({span});
    const QPoint start = cardCentre("span");
    // The distance needed depends on the card's width, so it is asked for instead of written as a
    // number.
    const double threshold = SwipeToCompleteCard::thresholdFor(column->cardRect("span").width());
    QTest::mousePress(column, Qt::LeftButton, {}, start);
    // Ten even steps, the last one 2 px past the threshold, so the card sees a drag and not a
    // single jump.
    for (int i = 1; i <= 10; ++i) {
        const QPointF at = start + QPointF((threshold + 2) * i / 10.0, 0);
        // In a Qt move event the changed button is none, while the held buttons still have to
        // include the left one for it to count as a drag.
        QMouseEvent move(QEvent::MouseMove, at, column->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(column, &move);
    }
    // Cutting the distance to whole pixels loses less than one, so the release still lies beyond
    // the threshold.
    QTest::mouseRelease(column, Qt::LeftButton, {}, start + QPoint(int(threshold + 2), 0));
    // Gives the swipe time to finish before the recorded callbacks are checked.
    clock.advance(600ms);
    EXPECT_EQ(completed, QStringList({"span"}));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(rescheduled.isEmpty()) << "the swipe outlasted the long press without being one";
}

TEST_F(TimelineColumnTest, ADayWithOnlyUntimedActivitiesSaysSo) {
    show({anActivity().id("u").on(kTuesday)});
    // Untimed activities get no rows, so the column counts as empty here although its list is not.
    // It still asks for some height, which leaves room to say so.
    EXPECT_TRUE(column->isEmpty());
    EXPECT_TRUE(column->itemKeys().isEmpty());
    EXPECT_GT(column->sizeHint().height(), 0);
}

} // namespace
