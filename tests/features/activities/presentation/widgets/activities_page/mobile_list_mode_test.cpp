/*
 * Tests the phone list from its sorting rules up to its gestures. The first tests call the section
 * sorting and the completion undo directly, with no widget. The fixture then puts the list into a
 * window, records what its callbacks report, and steps animations with a manual clock, so a test
 * has to advance that clock before it reads the end of an animation. Large lists go through the
 * global thread pool, and there the tests wait for the workers and then pump events to let the
 * answers in.
 */
#include "core/clock/manual_clock.h"
#include "features/activities/domain/entities/activity_completion.h"
#include "features/activities/domain/entities/activity_exception_list.h"
#include "features/activities/presentation/utils/activity_completion_undo.h"
#include "features/activities/presentation/utils/activity_mutations.h"
#include "features/activities/presentation/widgets/activities_page/mobile_list_mode.h"
#include "features/activities/presentation/widgets/activities_page/swipe_to_complete_card.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/ui_scope.h"
#include "support/activity_builder.h"
#include "support/activity_exception_builder.h"
#include "support/hang_guard.h"
#include "support/task_runner.h"

#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// 2 March 2026 is a Monday; the dates in the tests are counted from it.
const QDate kMonday(2026, 3, 2);

QStringList ids(const QList<Activity> &list) {
    QStringList out;
    for (const Activity &a : list)
        out << a.id();
    return out;
}

MobileListSections::Resolver applying(const QList<ActivityException> &exceptions) {
    // The exceptions are captured by value, so the resolver stays usable after the caller's list
    // has gone. The worker tests rely on this.
    return [exceptions](const Activity &a, QDate day) {
        return ActivityExceptionList::applyExceptionTo(exceptions, a, day);
    };
}

// One store is sorted for four different days. Rows of the chosen day and overdue rows put timed
// ones first, while undated rows follow their sort order. Hidden and completed single activities
// appear in no section, and a repeating one is missing just on the days it was completed or
// deleted.
TEST(MobileListSectionsTest, SortsActivitiesIntoTheirSections) {
    const QDate wednesday = kMonday.addDays(2);
    const QList<Activity> store = {
        anActivity().id("yesterday").on(kMonday.addDays(-1)),
        anActivity().id("span").on(kMonday).endingOn(wednesday),
        anActivity().id("undated").with([](auto &f) { f.sortOrder = 1; }),
        anActivity().id("undated-first"),
        anActivity().id("timed-only").with([](auto &f) { f.dueTime = QDateTime(kMonday, QTime(10, 0)); }),
        anActivity().id("hidden").on(kMonday).with([](auto &f) { f.showInList = false; }),
        anActivity().id("done").on(kMonday).status(ActivityStatus::completed),
        anActivity().id("daily").daily().startingOn(kMonday.addDays(-10)),
        anActivity()
            .id("daily-done")
            .daily()
            .startingOn(kMonday.addDays(-10))
            .completedOn({kMonday, wednesday}),
        anActivity().id("daily-deleted").daily().startingOn(kMonday.addDays(-10)),
        anActivity().id("daily-moved").daily().startingOn(kMonday.addDays(-10)),
        // A second row of the same series after the first claimed its id.
        anActivity().id("daily").title("copy").daily().startingOn(kMonday.addDays(-10)),
    };
    // Both exceptions touch Monday alone: one removes that day's occurrence, the other gives it a
    // time and a new title. On the other days both series are listed like plain daily ones.
    const QList<ActivityException> exceptions = {
        anException().id("x1").forSeries("daily-deleted").on(kMonday).deleted(),
        anException().id("x2").forSeries("daily-moved").on(kMonday).at(QTime(7, 0)).title("Moved"),
    };
    struct Case {
        const char *name;
        QDate day;
        QStringList day_, overdue;
    };
    // On Monday the moved occurrence leads with 07:00, then comes the row whose due time is 10:00,
    // then the untimed ones. The span runs to Wednesday, so it still belongs to that day and
    // becomes overdue on Thursday. Missed days of a repeating series are not listed as overdue.
    const Case cases[] = {
        {"monday", kMonday, {"daily-moved", "timed-only", "span", "daily"}, {"yesterday"}},
        {"wednesday",
         wednesday,
         {"span", "daily", "daily-deleted", "daily-moved"},
         {"timed-only", "yesterday"}},
        {"thursday",
         wednesday.addDays(1),
         {"daily", "daily-done", "daily-deleted", "daily-moved"},
         {"timed-only", "yesterday", "span"}},
        {"the day before yesterday",
         kMonday.addDays(-2),
         {"daily", "daily-done", "daily-deleted", "daily-moved"},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto sections = MobileListSections::compute(store, exceptions, c.day, applying(exceptions));
        // Untimed rows of the same creation time keep their given order.
        EXPECT_EQ(ids(sections.day), c.day_);
        EXPECT_EQ(ids(sections.overdue), c.overdue);
        // The row with sort order 1 is stored first and still comes second, and the chosen day
        // makes no difference to this section.
        EXPECT_EQ(ids(sections.undated), QStringList({"undated-first", "undated"}));
        EXPECT_TRUE(MobileListSections::hasVisibleActivities(store, c.day, exceptions));
    }
    const auto monday = MobileListSections::compute(store, exceptions, kMonday, applying(exceptions));
    EXPECT_EQ(monday.day.front().title(), "Moved") << "entered as resolved for the day";
    // Two stored rows share the id "daily". The first one keeps its place, and the later copy is
    // not listed a second time.
    EXPECT_NE(monday.day[3].title(), "copy");
}

// Both nine o'clock rows are stored older first, so the expected order can't come from the store:
// 10:00 beats 08:00 as creation time. The untimed row is stored first and ends last.
TEST(MobileListSectionsTest, TimedRowsGoFirstAndTiesGoToTheNewer) {
    const auto created = [](int hour) { return QDateTime(QDate(2026, 1, 1), QTime(hour, 0)); };
    const QList<Activity> store = {
        anActivity().id("untimed").on(kMonday),
        anActivity().id("nine-old").on(kMonday).at(QTime(9, 0)).with([&](auto &f) {
            f.createdAt = created(8);
        }),
        anActivity().id("nine-new").on(kMonday).at(QTime(9, 0)).with([&](auto &f) {
            f.createdAt = created(10);
        }),
        anActivity().id("eight").on(kMonday).at(QTime(8, 0)),
    };
    // With no exceptions there is nothing to resolve, and an empty resolver is accepted.
    const auto sections = MobileListSections::compute(store, {}, kMonday, {});
    EXPECT_EQ(ids(sections.day), QStringList({"eight", "nine-new", "nine-old", "untimed"}));
    // The single activity falls on this very day but is hidden from the list, so nothing counts as
    // visible.
    EXPECT_FALSE(MobileListSections::hasVisibleActivities(
        {anActivity().on(kMonday).with([](auto &f) { f.showInList = false; })}, kMonday, {}));
}

// A stored completion takes a row off the list, but a completed status that comes from the day's
// exception does not: the row stays and shows as completed.
TEST(MobileListSectionsTest, AnOccurrenceCompletedByItsExceptionStaysListed) {
    const Activity series = anActivity().id("s").daily().startingOn(kMonday);
    const QList<ActivityException> exceptions = {anException().forSeries("s").on(kMonday).with(
        [](auto &f) { f.overrideStatus = ActivityStatus::completed; })};
    const auto sections = MobileListSections::compute({series}, exceptions, kMonday, applying(exceptions));
    ASSERT_EQ(sections.day.size(), 1);
    EXPECT_EQ(sections.day.front().status(), ActivityStatus::completed);
}

// Completes an activity, edits it in another way, then undoes the completion. The undo has to
// restore the status, the last completion and the day's own mark from before, and leave the later
// edit alone.
TEST(ActivityCompletionUndoTest, UndoPutsBackWhatTheCompletionReplaced) {
    const QDateTime now(kMonday, QTime(12, 0));
    struct Case {
        const char *name;
        Activity stored;
        ActivityStatus status;
        std::optional<QDateTime> lastCompletedOn;
        // Whether Monday still counts as completed after the undo. It does just where the series
        // had that day done beforehand, since the completion then added nothing that could be
        // taken back.
        bool dayCompleted;
    };
    const Case cases[] = {
        {"in progress", anActivity().on(kMonday).status(ActivityStatus::inProgress),
         ActivityStatus::inProgress, std::nullopt, false},
        {"cancelled, done before",
         anActivity().on(kMonday).status(ActivityStatus::cancelled).lastCompletedOn(kMonday.addDays(-3)),
         ActivityStatus::cancelled, kMonday.addDays(-3).startOfDay(), false},
        {"series day open", anActivity().daily().startingOn(kMonday).completedOn({kMonday.addDays(1)}),
         ActivityStatus::notStarted, kMonday.addDays(1).startOfDay(), false},
        {"series day already done", anActivity().daily().startingOn(kMonday).completedOn({kMonday}),
         ActivityStatus::notStarted, kMonday.startOfDay(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Activity completed =
            ActivityMutations::toggleActivityCompletion({c.stored}, true, kMonday, c.stored, now);
        // The change keeps the activity before and after the completion together with the day,
        // which lets the undo tell what the completion itself altered.
        const ActivityCompletionUndo::Change change{c.stored, completed, kMonday};
        // Another edit reaches the store before undo is pressed.
        const Activity current = completed.copyWith({.title = QStringLiteral("Renamed")});
        // The undo starts from the current activity, not from the stored one. Putting the stored
        // one back whole would lose the new title.
        const Activity reverted = ActivityCompletionUndo::revert(current, change, now);
        EXPECT_EQ(reverted.title(), "Renamed");
        EXPECT_EQ(reverted.status(), c.status);
        EXPECT_EQ(reverted.lastCompletedOn(), c.lastCompletedOn);
        EXPECT_EQ(ActivityCompletion::isCompletedOnDay(reverted, kMonday), c.dayCompleted);
    }
}

// The list at 400 × 600 under a scope, with a manual animation clock.
class MobileListModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the list is built, so that the list's animations move only when a test
        // advances this clock.
        AnimationClock::set(&clock);
        scope.resize(400, 600);
        // The first resolver reads the fixture's exceptions at the time of the call. The worker's
        // is built from the list it is handed and touches nothing of the fixture, because it is
        // used on another thread.
        list = new MobileListMode(MobileListMode::Callbacks{
            .resolve = [this](const Activity &a, QDate day) { return applying(exceptions)(a, day); },
            .open = [this](const Activity &a, QDate) { opened << a.id(); },
            .complete = [this](const Activity &a) { completed << a.id(); },
            .reorder =
                [this](int from, int to, const QList<Activity> &undated) {
                    reorders.push_back({from, to});
                    reorderedList = undated;
                },
            .workerResolver = [](const QList<ActivityException> &on) { return applying(on); },
        });
        scope.setContent(list);
        scope.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&scope, test_support::kHangGuardMs));
    }
    void TearDown() override {
        // The window closes while the clock is still installed. The global pointer is then
        // cleared, as it would otherwise outlive the fixture's clock.
        scope.close();
        AnimationClock::set(nullptr);
    }
    void show(const QList<Activity> &activities, QDate day = kMonday) {
        store = activities;
        list->setInputs(store, exceptions, day, QDateTime(kMonday, QTime(9, 0)));
        // The list stands here without a scroll area, so it gets its full height by hand;
        // otherwise lower rows could lie outside the widget and miss the mouse.
        list->resize(400, list->sizeHint().height());
    }
    QPoint centreOf(const QString &key) const { return list->rowRect(key).center().toPoint(); }
    // Drags sideways in ten equal steps and lets go at the last one. A distance of 100 px sends
    // moves at 10, 20 and so on up to 100, so the release adds no further movement.
    void dragRow(const QString &key, int dx) {
        const QPoint start = centreOf(key);
        QTest::mousePress(list, Qt::LeftButton, {}, start);
        for (int i = 1; i <= 10; ++i) {
            QMouseEvent move(QEvent::MouseMove, start + QPointF(dx * i / 10.0, 0), list->mapToGlobal(start),
                             Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(list, &move);
        }
        QTest::mouseRelease(list, Qt::LeftButton, {}, start + QPoint(dx, 0));
    }

    // Declared before the scope and therefore destroyed after it, so the widgets never outlive
    // their clock.
    ManualClock clock{QDateTime(kMonday, QTime(9, 0))};
    UiScope scope;
    MobileListMode *list = nullptr;
    QList<Activity> store;
    QList<ActivityException> exceptions;
    QStringList opened, completed;
    std::vector<std::pair<int, int>> reorders;
    QList<Activity> reorderedList;
};

TEST_F(MobileListModeTest, SwipeCompletesAtTheThresholdButNotOnePixelShort) {
    show({anActivity().id("a").on(kMonday)});
    // The threshold depends on the card's width and may be a fraction. With 140.5 px the drags
    // would be 140 and 141 px, the last whole pixel that falls short and the first that reaches
    // it.
    const double threshold = SwipeToCompleteCard::thresholdFor(list->rowRect("a").width());
    dragRow("a", int(std::ceil(threshold)) - 1);
    EXPECT_TRUE(completed.isEmpty());
    // Gives the card time to spring back, so that the second drag starts from a row at rest.
    clock.advance(300ms);
    dragRow("a", int(std::ceil(threshold)));
    EXPECT_EQ(completed, QStringList({"a"}));
    EXPECT_TRUE(opened.isEmpty()) << "a swipe is no tap";
    clock.advance(300ms);
    EXPECT_EQ(list->swipeFor("a"), nullptr) << "the sprung-back card lets its swipe go";
}

TEST_F(MobileListModeTest, ClickAndKeysOpenCompleteAndMove) {
    show(
        {anActivity().id("a").on(kMonday).at(QTime(8, 0)), anActivity().id("b").on(kMonday).at(QTime(9, 0))});
    QTest::mouseClick(list, Qt::LeftButton, {}, centreOf("b"));
    clock.advance(200ms);
    EXPECT_EQ(opened, QStringList({"b"}));
    list->setFocus();
    // The click made "b" the current row. Up moves to "a", which Return opens, and Down goes back
    // to "b", which Space completes.
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(opened, QStringList({"b", "a"}));
    EXPECT_EQ(completed, QStringList({"b"}));
}

TEST_F(MobileListModeTest, TheCheckBoxCompletesOnWiderWindowsOnly) {
    show({anActivity().id("a").on(kMonday)});
    EXPECT_TRUE(list->findChildren<QWidget *>().isEmpty()) << "rows are painted, not widgets";
    // The point clicked is 27 px from the right edge, 16 px of margin plus half of a 22 px box. At
    // this width the same spot belongs to the card itself.
    const QRectF narrowCard = list->rowRect("a");
    QTest::mouseClick(list, Qt::LeftButton, {},
                      QPointF(narrowCard.right() - 27, narrowCard.center().y()).toPoint());
    clock.advance(200ms);
    EXPECT_TRUE(completed.isEmpty()) << "no box on compact widths: the click opens";
    EXPECT_EQ(opened, QStringList({"a"}));
    scope.resize(700, 600);
    // The height is asked for again because the new width can change the layout, and the row is
    // measured only after the pending events have run.
    list->resize(700, list->sizeHint().height());
    QCoreApplication::processEvents();
    const QRectF card = list->rowRect("a");
    // The box sits 16 px inside the right edge, 22 px square.
    QTest::mouseClick(list, Qt::LeftButton, {}, QPointF(card.right() - 27, card.center().y()).toPoint());
    clock.advance(200ms);
    EXPECT_EQ(completed, QStringList({"a"}));
    EXPECT_EQ(opened, QStringList({"a"}));
}

TEST_F(MobileListModeTest, RecomputesOnNewListsOnlyAndTheHeaderFollowsMidnight) {
    // The list shows Tuesday while now is still Monday, so the header gives the date. When now
    // passes midnight the header turns to "Today" with the sections left as they are.
    show({anActivity().id("a").on(kMonday.addDays(1))}, kMonday.addDays(1));
    const int recomputes = list->recomputeCount();
    EXPECT_EQ(list->headerText("header-today"), QStringLiteral("3 March"));
    list->setInputs(store, exceptions, kMonday.addDays(1), QDateTime(kMonday.addDays(1), QTime(0, 0)));
    EXPECT_EQ(list->recomputeCount(), recomputes) << "a new now alone";
    EXPECT_EQ(list->headerText("header-today"), QStringLiteral("Today"));
    QList<Activity> copy = store;
    // Detaching gives the copy its own storage with equal contents. The list takes that for a new
    // list and recomputes, so callers should pass the same list on when nothing has changed.
    copy.detach();
    list->setInputs(copy, exceptions, kMonday.addDays(1), QDateTime(kMonday.addDays(1), QTime(0, 1)));
    EXPECT_EQ(list->recomputeCount(), recomputes + 1);
}

// Large lists are sorted on a worker: the rows shown stay until the answer, an answer for inputs
// asked before newer ones is dropped, small inputs overtake one on its way, and an answer for a
// list that has gone reaches nothing.
TEST_F(MobileListModeTest, LargeListsArriveFromAWorkerAndOnlyTheLastAskedAreShown) {
    show({anActivity().id("first").on(kMonday)});
    QList<Activity> base;
    // Exactly the threshold number of rows is enough to send the work to a worker. None of them
    // has a date, so they all end up in the undated section.
    for (qsizetype i = 0; i < MobileListMode::kWorkerThreshold; ++i)
        base.append(anActivity().id(QStringLiteral("u%1").arg(i)));
    list->setInputs(base, exceptions, kMonday, QDateTime(kMonday, QTime(9, 0)));
    EXPECT_TRUE(list->isPreparing());
    EXPECT_EQ(ids(list->sections().day), QStringList({"first"})) << "the rows before stay meanwhile";
    ASSERT_TRUE(test_support::processEventsUntil([&] { return !list->isPreparing(); }));
    EXPECT_TRUE(list->sections().day.isEmpty());
    ASSERT_EQ(list->sections().undated.size(), MobileListMode::kWorkerThreshold);
    const int computed = list->recomputeCount();

    QList<Activity> withB = base;
    withB.append(anActivity().id("b").on(kMonday));
    QList<Activity> withC = base;
    withC.append(anActivity().id("c").on(kMonday.addDays(1)));
    // Three requests follow each other with no events handled in between. The second and third
    // share a list and differ in the day, so the answer must match the day as well as the list.
    list->setInputs(withB, exceptions, kMonday, QDateTime(kMonday, QTime(9, 0)));
    list->setInputs(withC, exceptions, kMonday, QDateTime(kMonday, QTime(9, 0)));
    list->setInputs(withC, exceptions, kMonday.addDays(1), QDateTime(kMonday, QTime(9, 0)));
    EXPECT_TRUE(list->isPreparing());
    // Waiting for the pool blocks without handling events, so the finished answers are still
    // queued. The next line delivers them together, which is where the outdated ones have to be
    // dropped.
    QThreadPool::globalInstance()->waitForDone();
    test_support::processPendingEvents();
    EXPECT_FALSE(list->isPreparing());
    EXPECT_EQ(list->recomputeCount(), computed + 1) << "only the answer for the last inputs is taken";
    // "c" is dated Tuesday, so it would be missing here if an answer for Monday had been taken.
    EXPECT_EQ(ids(list->sections().day), QStringList({"c"})) << "of the day asked last";

    list->setInputs(withB, exceptions, kMonday, QDateTime(kMonday, QTime(9, 0)));
    // A short list is sorted on the spot, which ends the preparing state although the worker's
    // answer for the long one is still to come.
    list->setInputs({anActivity().id("s").on(kMonday)}, exceptions, kMonday, QDateTime(kMonday, QTime(9, 0)));
    EXPECT_FALSE(list->isPreparing());
    QThreadPool::globalInstance()->waitForDone();
    test_support::processPendingEvents();
    EXPECT_EQ(ids(list->sections().day), QStringList({"s"})) << "the large answer came too late";

    auto *gone = new MobileListMode(MobileListMode::Callbacks{
        .resolve = applying({}),
        .workerResolver = [](const QList<ActivityException> &on) { return applying(on); },
    });
    gone->setInputs({}, {}, kMonday, {});
    gone->setInputs(withB, {}, kMonday, {});
    ASSERT_TRUE(gone->isPreparing());
    // The list is deleted while its answer is outstanding. Waiting and pumping events afterwards
    // brings the late answer in during this test, where reaching for the deleted widget would show
    // up as a crash.
    delete gone;
    QThreadPool::globalInstance()->waitForDone();
    test_support::processPendingEvents();
}

TEST_F(MobileListModeTest, AtMostTwoLeavingRowsCollapseAndTheRestGoAtOnce) {
    show({anActivity().id("a").on(kMonday), anActivity().id("b").on(kMonday),
          anActivity().id("c").on(kMonday), anActivity().id("d").on(kMonday)});
    const int fullHeight = list->sizeHint().height();
    show({anActivity().id("d").on(kMonday)});
    // Three rows leave at once. "a" and "b" keep their keys while they collapse, and "c", the
    // third, is dropped immediately.
    EXPECT_EQ(list->rowKeys(), QStringList({"header-today", "a", "b", "d"}));
    EXPECT_TRUE(list->isCollapsing("a"));
    EXPECT_TRUE(list->isCollapsing("b"));
    // Partway through, the list is shorter than before but still taller than the bottom of "d". At
    // 290 ms in total the collapsing rows are gone from the keys.
    clock.advance(140ms);
    EXPECT_LT(list->sizeHint().height(), fullHeight);
    EXPECT_GT(list->sizeHint().height(), list->rowRect("d").bottom());
    clock.advance(150ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->rowKeys(), QStringList({"header-today", "d"}));
}

TEST_F(MobileListModeTest, HoldingAnUndatedRowReordersIt) {
    QList<Activity> undated;
    for (int i = 0; i < 5; ++i)
        undated << anActivity().id(QString("u%1").arg(i)).with([i](auto &f) { f.sortOrder = i; });
    show(undated);
    const QPoint start = centreOf("u2");
    QTest::mousePress(list, Qt::LeftButton, {}, start);
    // The hold has to last this long before the move; moving only afterwards is what makes the
    // gesture a reorder.
    clock.advance(MobileListMode::kLongPress);
    const QPoint target = centreOf("u0") - QPoint(0, 10);
    QMouseEvent move(QEvent::MouseMove, target, list->mapToGlobal(target), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(list, &move);
    QTest::mouseRelease(list, Qt::LeftButton, {}, target);
    ASSERT_EQ(reorders.size(), 1u);
    EXPECT_EQ(reorders.front(), std::make_pair(2, 0));
    // The callback gets the rows in their order before the move, and the two indices refer to that
    // order. Applying the move is left to the receiver.
    EXPECT_EQ(ids(reorderedList), QStringList({"u0", "u1", "u2", "u3", "u4"}));
    EXPECT_TRUE(opened.isEmpty());
    // The keyboard form: Ctrl+Down moves the current undated row one place down.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Up);
    // Pressing "u2" had made it the current row, so two steps up reach "u0". The target counts
    // positions before the row is taken out: moving 0 down by one place means inserting before
    // index 2, not 1.
    QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(reorders.back(), std::make_pair(0, 2));
}

} // namespace
