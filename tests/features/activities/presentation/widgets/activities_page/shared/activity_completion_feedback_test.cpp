#include "features/activities/presentation/widgets/activities_page/shared/activity_completion_feedback.h"

#include "core/database/models/activity/activity_model.h"
#include "features/activities/domain/entities/activity_completion.h"
#include "features/activities/presentation/activities_bloc_fixture.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/notification_plate.h"
#include "shared/widgets/overlays/undo_overlay.h"
#include "shared/widgets/ui_scope.h"
#include "support/activity_builder.h"

#include <QTest>

#include <gtest/gtest.h>

using test_support::ActivitiesBlocRig;
using test_support::processPendingEvents;

namespace {

const QDate kDay(2026, 3, 4);
const QDateTime kNow(kDay, QTime(14, 30));

// A view in a shown window over the started rig; animations and plates read the rig's clock
// while it lives.
struct ShownView {
    explicit ShownView(ActivitiesBlocRig &rig) {
        AnimationClock::set(&rig.clock);
        rig.start();
        window.resize(800, 600);
        window.setContent(view);
        window.show();
    }
    ~ShownView() { AnimationClock::set(nullptr); }

    // Presses Undo on the one plate the window shows.
    void pressUndo() {
        const auto plates = window.findChildren<NotificationPlate *>();
        ASSERT_EQ(plates.size(), 1);
        auto *content = qobject_cast<UndoContent *>(plates[0]->content());
        ASSERT_TRUE(content);
        QTest::mouseClick(content, Qt::LeftButton, {}, content->undoButtonRect().center().toPoint());
        processPendingEvents();
    }

    UiScope window;
    QWidget *view = new QWidget;
};

} // namespace

TEST(ActivityCompletionFeedbackTest, UndoRestoresWhatWasThereBefore) {
    const QDate earlier = kDay.addDays(-3);
    struct Case {
        const char *name;
        Activity activity;
        ActivityStatus statusAfterUndo;
        std::optional<QDate> lastCompletedAfterUndo;
        bool dayCompletedAfterUndo;
    };
    const Case cases[] = {
        {"one_off_not_started", anActivity().id("a"), ActivityStatus::notStarted, std::nullopt, false},
        {"one_off_in_progress", anActivity().id("a").status(ActivityStatus::inProgress),
         ActivityStatus::inProgress, std::nullopt, false},
        {"one_off_cancelled_done_before",
         anActivity().id("a").status(ActivityStatus::cancelled).lastCompletedOn(earlier),
         ActivityStatus::cancelled, earlier, false},
        {"series_day_open", anActivity().id("a").daily().startingOn(earlier).completedOn({earlier}),
         ActivityStatus::notStarted, earlier, false},
        // Completed before the call: the undo leaves it completed.
        {"series_day_done_before", anActivity().id("a").daily().startingOn(earlier).completedOn({kDay}),
         ActivityStatus::notStarted, kDay, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The day carries a time of day; only its date counts.
        auto [done, record] = ActivityCompletionFeedback::completed({c.activity}, c.activity, kDay, kNow);
        EXPECT_TRUE(ActivityCompletion::isActivityCompleted(done, kDay));
        // Meanwhile the title changed in the store; the undo starts from that version.
        const Activity current = done.copyWith({.title = QStringLiteral("renamed")});
        const Activity result = ActivityCompletionFeedback::reverted(record, {current}, kNow);
        EXPECT_EQ(result.title(), "renamed");
        EXPECT_EQ(result.status(), c.statusAfterUndo);
        EXPECT_EQ(ActivityCompletion::isCompletedOnDay(result, kDay), c.dayCompletedAfterUndo);
        EXPECT_EQ(result.lastCompletedOn() ? std::optional(result.lastCompletedOn()->date()) : std::nullopt,
                  c.lastCompletedAfterUndo);
    }
}

// The store reads a completed one-off back with its last completion as a completed day; an undo
// that kept that day would leave it counted as done in the statistics and streaks.
TEST(ActivityCompletionFeedbackTest, UndoOfAStoredOneOffLeavesNoCompletedDayBehind) {
    const QDate earlier = kDay.addDays(-3);
    const Activity cases[] = {anActivity().id("a"), anActivity().id("a").lastCompletedOn(earlier)};
    for (const Activity &activity : cases) {
        SCOPED_TRACE(activity.lastCompletedOn() ? "done before" : "never done");
        const Activity stored = ActivityModel::fromEntity(activity).toEntity();
        auto [done, record] = ActivityCompletionFeedback::completed({stored}, stored, kDay, kNow);
        const Activity readBack = ActivityModel::fromEntity(done).toEntity();
        const Activity result = ActivityCompletionFeedback::reverted(record, {readBack}, kNow);
        EXPECT_EQ(result.completedDates(), stored.completedDates());
        EXPECT_FALSE(ActivityCompletion::isCompletedOnDay(result, kDay));
        EXPECT_EQ(ActivityModel::fromEntity(result).toEntity().completedDates(), stored.completedDates());
    }
}

TEST(ActivityCompletionFeedbackTest, TheUndoPlateStillWorksAfterTheViewHasGone) {
    const Activity activity = anActivity().id("a").title("Walk").on(kDay).status(ActivityStatus::inProgress);
    ActivitiesBlocRig rig({activity});
    ShownView shown(rig);
    ActivityCompletionFeedback(rig.bloc, rig.clock).toggleCompletion(activity, shown.view, kDay);
    rig.settle();
    EXPECT_EQ(rig.stored("a")->status(), ActivityStatus::completed);
    EXPECT_EQ(rig.stored("a")->lastCompletedOn(), kDay.startOfDay());

    delete shown.view;
    shown.pressUndo();
    rig.settle();
    EXPECT_EQ(rig.stored("a")->status(), ActivityStatus::inProgress);
}

// A block completed as it was drawn, and its undo, write only the completion, on the activity as
// stored when the write runs: a title saved since stays through both.
TEST(ActivityCompletionFeedbackTest, CompletionAndUndoKeepWhatWasStoredSinceTheBlockWasDrawn) {
    const Activity drawn = anActivity().id("a").title("Walk").on(kDay);
    ActivitiesBlocRig rig({drawn});
    ShownView shown(rig);
    ASSERT_TRUE(test_support::runTask(
        rig.repository.updateActivity(drawn.copyWith({.title = QStringLiteral("Walk the dog")}))));

    ActivityCompletionFeedback(rig.bloc, rig.clock).toggleCompletion(drawn, shown.view, kDay);
    rig.settle();
    EXPECT_EQ(rig.stored("a")->status(), ActivityStatus::completed);
    EXPECT_EQ(rig.stored("a")->title(), "Walk the dog");

    shown.pressUndo();
    rig.settle();
    EXPECT_EQ(rig.stored("a")->status(), ActivityStatus::notStarted);
    EXPECT_EQ(rig.stored("a")->title(), "Walk the dog");
}

// Undo pressed while the completion is still being written: worked out from the list as loaded
// then, it would change nothing and the completion would stand.
TEST(ActivityCompletionFeedbackTest, UndoPressedBeforeTheCompletionIsLoadedStillTakesItBack) {
    const Activity activity = anActivity().id("a").title("Walk").on(kDay).status(ActivityStatus::inProgress);
    ActivitiesBlocRig rig({activity});
    ShownView shown(rig);
    rig.repository.hold(QStringLiteral("changeActivity"));
    ActivityCompletionFeedback(rig.bloc, rig.clock).toggleCompletion(activity, shown.view, kDay);
    processPendingEvents();
    shown.pressUndo();

    rig.repository.release(QStringLiteral("changeActivity"));
    // Written, then taken back: the row is stamped anew and in progress again.
    EXPECT_TRUE(test_support::processEventsUntil([&] {
        const auto stored = rig.stored("a");
        return stored->updatedAt() != activity.updatedAt() && stored->status() == ActivityStatus::inProgress;
    })) << "status "
        << int(rig.stored("a")->status());
    rig.settle();
    EXPECT_FALSE(rig.stored("a")->lastCompletedOn());
}

// A completion whose write failed has nothing to take back: an Undo pressed before the failure
// came does not wait on, to take back a completion the user makes by hand later.
TEST(ActivityCompletionFeedbackTest, UndoOfACompletionThatWasNeverStoredLeavesALaterOneAlone) {
    const Activity activity = anActivity().id("a").title("Walk").on(kDay).status(ActivityStatus::inProgress);
    ActivitiesBlocRig rig({activity});
    ShownView shown(rig);
    rig.repository.hold(QStringLiteral("changeActivity"));
    rig.repository.failNext(DatabaseFailure("disk full"), QStringLiteral("changeActivity"));
    ActivityCompletionFeedback feedback(rig.bloc, rig.clock);
    feedback.toggleCompletion(activity, shown.view, kDay);
    processPendingEvents();
    shown.pressUndo();
    rig.repository.release(QStringLiteral("changeActivity"));
    rig.settle();
    ASSERT_EQ(rig.stored("a")->status(), ActivityStatus::inProgress);

    rig.clock.advance(std::chrono::minutes(1));
    const Activity stored = *rig.stored("a");
    rig.bloc.add(UpdateActivityEvent{
        {.before = stored, .after = stored.copyWith({.status = ActivityStatus::completed})}});
    processPendingEvents();
    rig.settle();
    EXPECT_EQ(rig.stored("a")->status(), ActivityStatus::completed);
}
