/*
 * Tests how a chosen day and pair of times become start and end moments, then drives the compact
 * timeline and list view in a shown scope over a real bloc. The fixture's start() builds the rig,
 * installs its clock for animations, and only then creates the view from the bloc's loaded lists.
 * The reschedule sheet and the detail page are replaced by openers that record the call and keep
 * the callback, so a test plays the user by calling `answer` or `closeDetail`. Writes are read
 * back from the rig after settle(). The view is given new lists or another mode through setInputs,
 * which reshow wraps.
 */
#include "features/activities/presentation/widgets/activities_page/mobile_timeline_mode.h"

#include "core/utils/calendar_day.h"
#include "features/activities/presentation/activities_bloc_fixture.h"
#include "features/activities/presentation/widgets/activities_page/mobile_list_mode.h"
#include "features/activities/presentation/widgets/activities_page/timeline/timeline_column.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/ui_scope.h"
#include "support/activity_builder.h"
#include "support/activity_exception_builder.h"
#include "support/hang_guard.h"

#include <QTest>

#include <gtest/gtest.h>

using test_support::ActivitiesBlocRig;

namespace {

using namespace std::chrono_literals;

// The rig's clock starts at 08:00 on this day and inputs() selects it, so it is both today and the
// shown day; overdue rows are dated before it.
const QDate kDay(2026, 3, 4);

// Returns a reference into the bloc's current state, so it should be used at once and fetched
// again after a write replaces that state. The static empty list keeps the reference valid when
// nothing is loaded, but callers that index it need a loaded state.
const QList<Activity> &loadedList(const ActivitiesBloc &bloc) {
    static const QList<Activity> none;
    const auto *loaded = std::get_if<ActivitiesLoaded>(&bloc.state());
    return loaded ? loaded->activities : none;
}

// The form's rule: an end earlier on the clock than the start is on the next day; a start in the
// hour a clock change skips takes its end along.
TEST(MobileTimelineModeTimesTest, AnEndEarlierThanTheStartGoesOnTheNextDay) {
    // The last case holds only in a time zone whose clocks jump over 02:30 on this date, as in
    // Central Europe. There the start is pushed past the gap and the chosen end of 03:00 moves by
    // the same hour, to 04:00.
    const QDate skip(2027, 3, 28);
    struct Case {
        const char *name;
        QDate day;
        QTime start;
        std::optional<QTime> end;
        std::optional<QDateTime> expectedEnd;
    };
    const Case cases[] = {
        {"start only", kDay, QTime(9, 0), std::nullopt, std::nullopt},
        {"same day", kDay, QTime(9, 0), QTime(10, 30), QDateTime(kDay, QTime(10, 30))},
        {"over midnight", kDay, QTime(23, 0), QTime(1, 0), QDateTime(kDay.addDays(1), QTime(1, 0))},
        {"end equal to start", kDay, QTime(9, 0), QTime(9, 0), QDateTime(kDay, QTime(9, 0))},
        {"start in the skipped hour", skip, QTime(2, 30), QTime(3, 0), QDateTime(skip, QTime(4, 0))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto [start, end] = MobileTimelineMode::rescheduledTimes({c.day, c.start, c.end});
        // Compared through localDateTime instead of a bare QDateTime, because 02:30 on the skip
        // day does not exist as a local moment and has to be resolved by one agreed rule.
        EXPECT_EQ(start, localDateTime(c.day, c.start));
        EXPECT_EQ(end, c.expectedEnd);
    }
}

// The view on a real activities holder under a shown scope.
class MobileTimelineModeTest : public ::testing::Test {
protected:
    // Each test calls this once with its own data, since the view needs a running rig. The ASSERT
    // at its end leaves only this method, not the test that called it.
    void start(QList<Activity> activities, QList<ActivityException> exceptions = {}) {
        rig = std::make_unique<ActivitiesBlocRig>(std::move(activities), std::move(exceptions),
                                                  QDateTime(kDay, QTime(8, 0)));
        // Installed before the view is built, so that animations the view starts are timed by the
        // rig's clock and not by real time.
        AnimationClock::set(&rig->clock);
        rig->start();
        scope.resize(400, 700);
        view = new MobileTimelineMode({.activities = &rig->bloc, .clock = &rig->clock},
                                      inputs(ViewMode::timeline));
        // Nothing is answered here: the sheet counts as open until the test calls `answer`, which
        // lets a test hide the view in between.
        view->setSheetOpener([this](QWidget *, const Activity &activity, QDate,
                                    std::function<void(std::optional<RescheduleResult>)> done) {
            sheetFor << activity.id();
            answer = std::move(done);
        });
        view->setDetailOpener([this](QWidget *, std::optional<Activity> activity, QDateTime due,
                                     std::function<void()> onClosed) {
            // One entry reads "id@due", with "new" in place of the id when the opener gets no
            // activity, as in "new@2026-03-04T00:00:00".
            details << (activity ? activity->id() : QStringLiteral("new")) + "@" + due.toString(Qt::ISODate);
            closeDetail = std::move(onClosed);
        });
        scope.setContent(view);
        scope.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&scope, test_support::kHangGuardMs));
    }
    // The rig owns the clock and dies with the fixture, so the global pointer to it has to be
    // cleared here or the next test would start with a dangling one.
    void TearDown() override {
        scope.close();
        AnimationClock::set(nullptr);
    }
    // Takes a fresh copy of the bloc's lists on each call, or empty lists while nothing is loaded.
    // Day and time stay fixed, and the refresh callback only counts, so a test can tell whether
    // the view asked for a reload.
    MobileTimelineMode::Inputs inputs(ViewMode mode) {
        const auto *loaded = std::get_if<ActivitiesLoaded>(&rig->bloc.state());
        return {.activities = loaded ? loaded->activities : QList<Activity>(),
                .exceptions = loaded ? loaded->exceptions : QList<ActivityException>(),
                .selectedDay = kDay,
                .now = QDateTime(kDay, QTime(8, 0)),
                .viewMode = mode,
                .onRefresh = [this] { ++refreshes; }};
    }
    void reshow(ViewMode mode) { view->setInputs(inputs(mode)); }

    // Declared before the scope so that it is destroyed after it: the view inside the scope points
    // to the rig's bloc and clock.
    std::unique_ptr<ActivitiesBlocRig> rig;
    UiScope scope;
    MobileTimelineMode *view = nullptr;
    QStringList sheetFor, details;
    // Holds the callback of the last sheet opened. Calling it before a sheet has opened throws, as
    // the function is still empty.
    std::function<void(std::optional<RescheduleResult>)> answer;
    std::function<void()> closeDetail;
    int refreshes = 0;
};

// The series began three days earlier, so its occurrence on the shown day is an ordinary one that
// the exception deletes. That leaves one overdue and one undated row, enough for the list but
// nothing for the timeline.
TEST_F(MobileTimelineModeTest, EachViewShowsWhatItHasOrTheRightEmptyState) {
    const Activity overdue = anActivity().id("overdue").on(kDay.addDays(-2));
    const Activity undated = anActivity().id("undated");
    start({overdue, undated, anActivity().id("series").daily().startingOn(kDay.addDays(-3)).at(QTime(9, 0))},
          {anException().id("x").forSeries("series").on(kDay).deleted()});
    // Overdue and undated rows fill the list; the timeline has nothing, and the deleted
    // occurrence shows in neither.
    reshow(ViewMode::list);
    EXPECT_TRUE(view->list()->isVisible());
    EXPECT_EQ(view->list()->rowKeys(),
              QStringList({"header-overdue", "overdue", "header-nodate", "undated"}));
    reshow(ViewMode::timeline);
    ASSERT_TRUE(view->emptyState() && view->emptyState()->isVisible());
    EXPECT_FALSE(view->column()->isVisible());
    EXPECT_EQ(view->emptyState()->content().title, "Nothing planned");
    EXPECT_EQ(view->emptyState()->content().message, "No activities for this day");

    // Emptied in the inputs alone, with the bloc left as it is. With no activities at all the list
    // invites the user to add one, where the timeline above only said that this day has none.
    MobileTimelineMode::Inputs empty = inputs(ViewMode::list);
    empty.activities = {};
    empty.exceptions = {};
    view->setInputs(empty);
    EXPECT_EQ(view->emptyState()->content().title, "No activities");
    EXPECT_EQ(view->emptyState()->content().message, "Add your first activity\nto plan your day");
    EXPECT_EQ(view->emptyState()->content().actionLabel, "New activity");
    emit view->emptyState()->actionTriggered();
    // The new activity is due at the start of the selected day, not at the current 08:00.
    EXPECT_EQ(details, QStringList({"new@2026-03-04T00:00:00"}));
    closeDetail();
    // Closing the detail page is what asks for the refresh; one call in total also shows that the
    // mode changes before it asked for none.
    EXPECT_EQ(refreshes, 1);
}

TEST_F(MobileTimelineModeTest, TheResolveCacheLastsWhileTheListsAreTheSame) {
    const QTime nine(9, 0);
    start({anActivity().id("series").daily().startingOn(kDay.addDays(-3)).at(nine)},
          {anException().id("x").forSeries("series").on(kDay).with(
              [](auto &f) { f.overrideStatus = ActivityStatus::completed; })});
    // The exception completes the day: resolved with that status, it leaves the timeline.
    EXPECT_EQ(view->resolveActivity(loadedList(rig->bloc)[0], kDay).status(), ActivityStatus::completed);
    EXPECT_TRUE(view->column()->isEmpty());
    const int cached = view->resolveCacheSize();
    // A lower bound, since building the view may resolve entries besides the one asked for here.
    EXPECT_GE(cached, 1);
    reshow(ViewMode::list);
    // reshow copies the lists out of the unchanged bloc state, so new list objects with the same
    // content must not count as a change.
    EXPECT_EQ(view->resolveCacheSize(), cached) << "switching views keeps the cache";
    // New lists drop it: without the exception the occurrence is open again.
    MobileTimelineMode::Inputs fresh = view->inputs();
    // Starting from the view's own inputs leaves the activities untouched, so the missing
    // exception is the only difference in the data. A cache entry that survived would still answer
    // "completed" below.
    fresh.exceptions = {};
    fresh.viewMode = ViewMode::timeline;
    view->setInputs(fresh);
    EXPECT_EQ(view->resolveActivity(loadedList(rig->bloc)[0], kDay).status(), ActivityStatus::notStarted);
    EXPECT_TRUE(view->column()->isVisible());
    EXPECT_EQ(view->column()->itemKeys(), QStringList({"row-series"}));
}

// Two activities name "p" as their parent and start folded under it. The column's new height must
// reach both the column itself and the size hint of the view around it, or a surrounding layout
// would keep the old height.
TEST_F(MobileTimelineModeTest, TheViewGrowsWithTheColumnWhenChildrenUnfold) {
    start({anActivity().id("p").on(kDay).at(QTime(9, 0)),
           anActivity().id("k1").on(kDay).at(QTime(10, 0)).with([](auto &f) { f.parentActivityId = "p"; }),
           anActivity().id("k2").on(kDay).at(QTime(11, 0)).with([](auto &f) { f.parentActivityId = "p"; })});
    const int folded = view->column()->height();
    view->column()->toggleExpanded("p");
    // Lets posted events run, so that the heights are read after the view has reacted to the
    // unfolding.
    QCoreApplication::processEvents();
    // The column is placed by hand, so it must be told; otherwise the unfolded rows are cut off.
    EXPECT_GT(view->column()->height(), folded);
    EXPECT_EQ(view->column()->height(), view->column()->sizeHint().height());
    EXPECT_EQ(view->sizeHint().height(), view->column()->sizeHint().height());
}

// Runs the sheet four times: dismissed, a start without an end, an end past midnight, and an
// answer that arrives after the view was hidden. Only the second and third may change the stored
// row.
TEST_F(MobileTimelineModeTest, ARescheduleAppliesTheChosenTimesOnlyWhileTheViewIsShown) {
    start({anActivity().id("a").on(kDay).at(QTime(9, 0)), anActivity().id("b").on(kDay).at(QTime(10, 0))});
    const auto storedTimes = [this](const QString &id) {
        // Dereferenced without a check, so the id must exist in the store.
        const Activity stored = *rig->stored(id);
        return std::pair(stored.dueTime(), stored.endTime());
    };
    ASSERT_TRUE(view->column()->isVisible());
    const auto before = storedTimes("a");

    view->rescheduleActivity(loadedList(rig->bloc)[0]);
    ASSERT_EQ(sheetFor, QStringList({"a"}));
    answer(std::nullopt);
    // Writes finish asynchronously; without this wait an unwanted write could land after the
    // comparison and go unnoticed.
    rig->settle();
    EXPECT_EQ(storedTimes("a"), before) << "dismissed";

    view->rescheduleActivity(loadedList(rig->bloc)[0]);
    answer(RescheduleResult{kDay, QTime(11, 0), std::nullopt});
    rig->settle();
    EXPECT_EQ(storedTimes("a"),
              std::pair(std::optional(QDateTime(kDay, QTime(11, 0))), std::optional<QDateTime>()));

    // Fetched from the bloc again because the previous write replaced the loaded activity. The end
    // of 01:00 lies before 23:00 on the clock and is therefore stored on the following day.
    view->rescheduleActivity(loadedList(rig->bloc)[0]);
    answer(RescheduleResult{kDay, QTime(23, 0), QTime(1, 0)});
    rig->settle();
    EXPECT_EQ(storedTimes("a"), std::pair(std::optional(QDateTime(kDay, QTime(23, 0))),
                                          std::optional(QDateTime(kDay.addDays(1), QTime(1, 0)))));
    EXPECT_GE(refreshes, 1);

    const auto beforeB = storedTimes("b");
    view->rescheduleActivity(loadedList(rig->bloc)[1]);
    // Hidden after the sheet opened but before its answer: the callback still runs, and the view
    // has to drop the result.
    view->hide();
    answer(RescheduleResult{kDay, QTime(15, 0), std::nullopt});
    rig->settle();
    EXPECT_EQ(storedTimes("b"), beforeB) << "the view went away while the sheet was open";
    view->rescheduleActivity(loadedList(rig->bloc)[1]);
    // Three sheets for "a" and one for "b" make four; the call on the hidden view must not add a
    // fifth.
    EXPECT_EQ(sheetFor.size(), 4) << "a hidden view opens no sheet";
}

// A trip from the day before to the day after is shown on the selected day too, and its sheet
// opens on that day: a choice counts from there, and the whole trip moves by it.
TEST_F(MobileTimelineModeTest, ARescheduleOfATripShownAfterItsFirstDayMovesTheWholeTrip) {
    const auto trip = [](const QString &id) {
        return anActivity()
            .id(id)
            .title("Trip")
            .on(kDay.addDays(-1))
            .endingOn(kDay.addDays(1))
            .at(QTime(9, 0))
            .until(QTime(17, 0))
            .build();
    };
    // `id` serves as the activity's id and as the trace text. `start` and `end` are the stored
    // times, both on the trip's first day, while `lastDay` is kept apart as the stored end date.
    struct Case {
        const char *id;
        RescheduleResult choice;
        QDateTime start;
        QDateTime end;
        QDate lastDay;
    };
    // The sheet opens on kDay although the trip starts a day earlier, so what counts is the
    // distance from kDay. Choosing kDay moves no day; choosing the day after moves by one, taking
    // the start from kDay - 1 to kDay and the last day from kDay + 1 to kDay + 2.
    const Case cases[] = {
        {"saved as it opened",
         {kDay, QTime(9, 0), QTime(17, 0)},
         QDateTime(kDay.addDays(-1), QTime(9, 0)),
         QDateTime(kDay.addDays(-1), QTime(17, 0)),
         kDay.addDays(1)},
        {"an hour later",
         {kDay, QTime(10, 0), QTime(18, 0)},
         QDateTime(kDay.addDays(-1), QTime(10, 0)),
         QDateTime(kDay.addDays(-1), QTime(18, 0)),
         kDay.addDays(1)},
        {"a day later",
         {kDay.addDays(1), QTime(9, 0), QTime(17, 0)},
         QDateTime(kDay, QTime(9, 0)),
         QDateTime(kDay, QTime(17, 0)),
         kDay.addDays(2)},
    };
    QList<Activity> trips;
    for (const Case &c : cases)
        trips.append(trip(c.id));
    start(trips);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        // Resolved for the shown day, as the view would pass it on from a row, instead of the
        // stored trip that is due a day earlier.
        view->rescheduleActivity(view->resolveActivity(trip(c.id), kDay));
        ASSERT_EQ(sheetFor.last(), c.id);
        answer(c.choice);
        rig->settle();
        const Activity stored = *rig->stored(c.id);
        EXPECT_EQ(stored.dueTime(), c.start);
        EXPECT_EQ(stored.endTime(), c.end);
        EXPECT_EQ(stored.endDate(), c.lastDay.startOfDay());
    }
}

// Four undated rows start with sort orders 0 to 3. After one swap the whole stored order is
// checked, so a write that renumbered just the moved row would fail.
TEST_F(MobileTimelineModeTest, ReorderingUndatedRowsSendsTheWholeListInItsNewOrder) {
    QList<Activity> undated;
    for (int i = 0; i < 4; ++i)
        undated << anActivity().id(QString("u%1").arg(i)).with([i](auto &f) { f.sortOrder = i; });
    start(undated);
    reshow(ViewMode::list);
    view->list()->setFocus();
    // Ctrl+Down is the list's keyboard reorder: u0 moves below u1.
    QTest::keyClick(view->list(), Qt::Key_Down, Qt::ControlModifier);
    rig->settle();
    // Each stored id goes into the slot its sort order names. A duplicate or missing order leaves
    // a slot empty and fails the comparison; an order outside 0 to 3 would index past the list.
    QStringList order(4);
    for (const Activity &a : rig->liveStored())
        if (a.sortOrder()) order[*a.sortOrder()] = a.id();
    EXPECT_EQ(order, QStringList({"u1", "u0", "u2", "u3"}));
}

TEST_F(MobileTimelineModeTest, CompletingFromTheTimelineReachesTheHolder) {
    start({anActivity().id("a").title("Walk").on(kDay).at(QTime(9, 0))});
    // Focus comes first, so that Space has a row to act on; with one activity that row is "a".
    view->column()->setFocus();
    QTest::keyClick(view->column(), Qt::Key_Space);
    rig->settle();
    EXPECT_EQ(rig->stored("a")->status(), ActivityStatus::completed);
    // The row's open goes through the detail opener with the row's day.
    reshow(ViewMode::timeline);
    // The view was given the lists anew, and their single activity is now completed, so the
    // timeline has nothing left to show.
    EXPECT_TRUE(view->emptyState() && view->emptyState()->isVisible());
}

} // namespace
