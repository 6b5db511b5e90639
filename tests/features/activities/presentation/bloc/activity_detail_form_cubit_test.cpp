/*
 * Checks how ActivityDetailFormCubit opens, edits, saves and deletes one-off activities and
 * recurring series. A test that saves or deletes loads rows into the rig, builds a form, edits it,
 * runs the action and then reads the rows back from the rig's repository. The fixture carries the
 * rig, an id counter and three scripted prompts through these steps, and its helpers let the rig
 * settle before they return. Where a row changes elsewhere, the form must be opened before that
 * change is written, because the tests are about a form that holds an older copy.
 */
#include "features/activities/domain/entities/activity_recurrence.h"
#include "features/activities/presentation/activities_bloc_fixture.h"
#include "features/activities/presentation/bloc/activity_detail_form_cubit.h"
#include "support/activity_builder.h"
#include "support/activity_exception_builder.h"
#include "support/scoped_time_zone.h"

#include <gtest/gtest.h>

using test_support::ActivitiesBlocRig;
using test_support::processPendingEvents;
using test_support::runTask;

namespace {

using Choice = ActivitySeriesEditChoice;
using DeleteChoice = ActivityRecurringDeleteChoice;

// Wednesday 4 March 2026, 09:00 is the rig's "now".
const QDate kMonday(2026, 3, 2);
// Two days after kMonday, so a daily series from kMonday has two earlier occurrences, 2 and 3
// March. Splitting such a series here makes it end on 3 March.
const QDate kToday(2026, 3, 4);

// Stands in for a dialog: hands the cubit a prepared answer and counts how often it was asked, so
// a test can also prove that no question was put.
template <typename T>
struct ScriptedPrompt {
    // Empty means the prompt was dismissed, which is also the state before a test sets an answer.
    // An unexpected question therefore cancels the action instead of passing unnoticed.
    std::optional<T> answer;
    int asked = 0;
    // The callback keeps a pointer to this object, so the prompt must stay alive and in place
    // while a task may still call it. As a fixture member it outlives the task.
    std::function<QCoro::Task<std::optional<T>>()> fn() {
        // The lambda is not a coroutine itself. It passes the pointer as an argument, which is
        // stored in the coroutine frame; a capture would live in the lambda object and dangle if
        // that were destroyed before the task resumed.
        return [this]() -> QCoro::Task<std::optional<T>> { return respond(this); };
    }
    static QCoro::Task<std::optional<T>> respond(ScriptedPrompt *prompt) {
        ++prompt->asked;
        // The answer is read when the prompt runs, not when fn() is called, so a test can change
        // it between two saves.
        co_return prompt->answer;
    }
};

// Builds the same series afresh on each call, so tests use it both as the row to store and as the
// expected value when checking that the series was left alone.
Activity dailyRun() {
    return anActivity()
        .id("run")
        .title("Run")
        .daily()
        .startingOn(kMonday)
        .at(QTime(7, 0))
        .until(QTime(7, 30));
}

// Holds what one test shares between its steps. GoogleTest makes a new instance for each test, so
// counters and answers carry over between the saves and cases of one test but not between tests.
class DetailFormTest : public ::testing::Test {
protected:
    // Replaces the whole rig, so the repository holds just these rows and its call counts start
    // again. The id counter, the prompts' answers and their asked counts are not reset, which
    // tests that load more than once must allow for.
    void load(QList<Activity> activities, QList<ActivityException> exceptions = {}) {
        rig = std::make_unique<ActivitiesBlocRig>(std::move(activities), std::move(exceptions));
        rig->start();
    }
    // Makes a form on the current rig, so call load() first if the form needs stored rows or
    // exceptions. An activity means editing and none means a new one. The type comes last here but
    // second among the optional values of the constructor, so keep the order below in step with
    // it.
    std::unique_ptr<ActivityDetailFormCubit> form(std::optional<Activity> activity,
                                                  std::optional<QDateTime> initialDueDate = std::nullopt,
                                                  std::optional<Activity> seed = std::nullopt,
                                                  std::optional<ActivityType> type = std::nullopt) {
        return std::make_unique<ActivityDetailFormCubit>(
            rig->bloc, rig->clock, initialDueDate, type, activity, seed,
            [this] { return QStringLiteral("new-%1").arg(++ids); });
    }
    // Runs a save to its end, answering the series prompt from the script, and lets the rig
    // settle, so the caller can read the stored rows straight afterwards.
    ActivityDetailSaveResult save(ActivityDetailFormCubit &cubit, const QString &title,
                                  const QString &description = {}) {
        auto result = runTask(cubit.trySaveActivity(series.fn(), title, description));
        rig->settle();
        processPendingEvents();
        return result;
    }
    // Returns whether a delete was sent. Both prompts are handed over and the cubit picks one:
    // recurring for a series, simple for a one-off activity.
    bool remove(ActivityDetailFormCubit &cubit) {
        const bool sent = runTask(cubit.tryDeleteActivity(recurring.fn(), simple.fn()));
        rig->settle();
        processPendingEvents();
        return sent;
    }
    // Asks the repository again on each call, so a result taken before a save does not show what
    // the save wrote. Several tests rely on the order of the list.
    QList<ActivityException> storedExceptions() const { return rig->repository.storedExceptions(); }

    // Number of ids given out so far. A test that needs the id of the next new row computes it as
    // ids + 1 before saving.
    int ids = 0;
    // A default rig that has not been started. It is enough for tests that look at form state
    // alone; those that save or delete replace it through load().
    std::unique_ptr<ActivitiesBlocRig> rig = std::make_unique<ActivitiesBlocRig>();
    ScriptedPrompt<Choice> series;
    ScriptedPrompt<DeleteChoice> recurring;
    // Unlike the other two, this prompt has two ways to refuse: an explicit false and a dismissal.
    ScriptedPrompt<bool> simple;
};

} // namespace

// Initial state -------------------------------------------------------------------------------

TEST_F(DetailFormTest, ANewFormTakesTheClickedTimeOverTheTemplatesAndTheRestFromTheTemplate) {
    // A template differs from an edited activity in having an empty id. It is marked completed on
    // purpose, to show that a new form does not take over the status.
    const Activity seed = anActivity().id("").habit().at(QTime(9, 0)).daily(2).with([](auto &f) {
        f.priority = ActivityPriority::high;
        f.repeatCount = 5;
        f.status = ActivityStatus::completed;
    });
    const QDateTime clicked(QDate(2026, 5, 12), QTime(14, 35));
    struct Case {
        const char *name;
        std::optional<QDateTime> initial;
        std::optional<Activity> seed;
        std::optional<ActivityType> type;
        // The expected day and time come from different places: in list mode the day falls back to
        // kToday while the time is still the template's 09:00, whereas a click supplies both, 12
        // May at 14:35.
        std::optional<QDate> due;
        std::optional<QTime> time;
        ActivityType expectedType;
    };
    const Case cases[] = {
        {"clicked, no template", clicked, std::nullopt, std::nullopt, QDate(2026, 5, 12), QTime(14, 35),
         ActivityType::task},
        {"clicked, template", clicked, seed, std::nullopt, QDate(2026, 5, 12), QTime(14, 35),
         ActivityType::habit},
        {"list mode, template of a series", std::nullopt, seed, std::nullopt, kToday, QTime(9, 0),
         ActivityType::habit},
        {"type given beats template", clicked, seed, ActivityType::event, QDate(2026, 5, 12), QTime(14, 35),
         ActivityType::event},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto cubit = form(std::nullopt, c.initial, c.seed, c.type);
        EXPECT_EQ(cubit->state().selectedDueDate, c.due);
        EXPECT_EQ(cubit->state().selectedDueTime, c.time);
        EXPECT_EQ(cubit->state().selectedType, c.expectedType);
        // Holds for the template cases too, although their template is completed.
        EXPECT_EQ(cubit->state().selectedStatus, ActivityStatus::notStarted);
        if (c.seed) {
            EXPECT_EQ(cubit->state().selectedPriority, ActivityPriority::high);
            EXPECT_EQ(cubit->state().repeatInterval, 2);
            // The form derives the end mode: a template with a repeat count of 5 opens as ending
            // after a count.
            EXPECT_EQ(cubit->state().endMode, ActivityDetailEndMode::afterCount);
        }
    }
}

// The form shows a series' start as "Today" when it has none; a template of a series used from the
// list (which gives no day) starts then, and is saved, rather than refused for lacking a start.
TEST_F(DetailFormTest, ASeriesTemplateFromTheListStartsOnTheDayTheFormShows) {
    load({});
    const Activity daily = anActivity().id("").title("Run").daily().at(QTime(7, 0)).until(QTime(7, 30));
    const Activity weekly = anActivity().id("").title("Gym").weekly({1}).at(QTime(18, 0));
    // The contrast to the two series. Without a recurrence the missing day is allowed to stay
    // missing, so the form must not fill in today.
    const Activity oneOff = anActivity().id("").title("Call").at(QTime(9, 0));
    struct Case {
        const char *name;
        Activity seed;
        // Today is a Wednesday, so the weekly case shows that the start is the day the form
        // displays and not the first matching Monday.
        std::optional<QDate> start;
    };
    const Case cases[] = {
        {"daily", daily, kToday},
        {"weekly on Mondays", weekly, kToday},
        {"one-off: no day, as the form shows", oneOff, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto cubit = form(std::nullopt, std::nullopt, c.seed);
        EXPECT_EQ(cubit->state().selectedDueDate, c.start);
        // Worked out before saving, because the save itself takes the id and moves the counter on.
        const QString id = QStringLiteral("new-%1").arg(ids + 1);
        ASSERT_EQ(save(*cubit, c.seed.title()), ActivityDetailSaveResult(SaveSucceeded{}));
        const std::optional<Activity> stored = rig->stored(id);
        ASSERT_TRUE(stored.has_value());
        // A day is stored as the local start of that day. For the one-off activity the due date
        // must be empty even though a time of 09:00 is stored, as the next check shows.
        EXPECT_EQ(stored->dueDate(), c.start ? std::optional(c.start->startOfDay()) : std::nullopt);
        EXPECT_EQ(stored->dueTime()->time(), c.seed.dueTime()->time());
    }
}

// An end earlier on the clock than the start, with no end date, is the next day's, as the
// reschedule sheet stores it; a start in the hour a clock change skips keeps its end after it.
TEST_F(DetailFormTest, AnEndEarlierOnTheClockThanTheStartIsStoredOnTheNextDay) {
    load({});
    struct Case {
        const char *name;
        const char *zone;
        QDate day;
        QTime start;
        QTime end;
        // An end date given here switches off the move to the next day. The end time then stays on
        // the start's day, even when that puts it before the start.
        std::optional<QDate> endDate;
        QTime storedStart;
        QDate endDay;
        QTime storedEnd;
        // Elapsed minutes, not the difference on the clock. For Santiago, 23:30 to 01:30 looks
        // like two hours, but the clock jumps from 00:00 to 01:00 in between, so only 60 minutes
        // pass.
        qint64 minutes;
    };
    const QDate newYearsEve(2026, 12, 31);
    const QDate berlinSpring(2027, 3, 28);
    const QDate santiagoSpring(2026, 9, 6);
    // From 23:50 to 00:20 is 30 minutes once the end moves to the next day; with its own end date
    // it stays put and gives 20 - 1430 = -1410. In Berlin 02:30 does not exist on the spring day,
    // so the start becomes 03:30 and the end shifts from 03:00 to 04:00, which keeps the 30
    // minutes and the order.
    const Case cases[] = {
        {"evening past midnight", "Europe/Berlin", newYearsEve, QTime(23, 50), QTime(0, 20), std::nullopt,
         QTime(23, 50), newYearsEve.addDays(1), QTime(0, 20), 30},
        {"the same day", "Europe/Berlin", newYearsEve, QTime(9, 0), QTime(10, 30), std::nullopt, QTime(9, 0),
         newYearsEve, QTime(10, 30), 90},
        {"an end equal to the start", "Europe/Berlin", newYearsEve, QTime(9, 0), QTime(9, 0), std::nullopt,
         QTime(9, 0), newYearsEve, QTime(9, 0), 0},
        {"an end date of its own", "Europe/Berlin", newYearsEve, QTime(23, 50), QTime(0, 20),
         newYearsEve.addDays(2), QTime(23, 50), newYearsEve, QTime(0, 20), -1410},
        {"a start in the skipped hour", "Europe/Berlin", berlinSpring, QTime(2, 30), QTime(3, 0),
         std::nullopt, QTime(3, 30), berlinSpring, QTime(4, 0), 30},
        {"the night before the skip", "America/Santiago", santiagoSpring.addDays(-1), QTime(23, 30),
         QTime(0, 30), std::nullopt, QTime(23, 30), santiagoSpring, QTime(1, 30), 60},
        {"a start in the skipped hour", "America/Santiago", santiagoSpring, QTime(0, 30), QTime(1, 0),
         std::nullopt, QTime(1, 30), santiagoSpring, QTime(2, 0), 30},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.zone) + ": " + c.name);
        // Must be in place before the form is made and until the checks are done, as local
        // QDateTime values are resolved in the zone in force. It belongs to one round of the loop,
        // so the cases do not share a zone.
        const ScopedTimeZone zone(c.zone);
        auto cubit = form(std::nullopt);
        cubit->selectDueDate(c.day);
        cubit->selectDueTime(c.start);
        cubit->selectEndTime(c.end);
        cubit->selectEndDate(c.endDate);
        const QString id = QStringLiteral("new-%1").arg(ids + 1);
        ASSERT_EQ(save(*cubit, "Late walk"), ActivityDetailSaveResult(SaveSucceeded{}));
        const std::optional<Activity> stored = rig->stored(id);
        // Stops the test here if a value is missing, as the lines below dereference all three.
        ASSERT_TRUE(stored && stored->dueTime() && stored->endTime());
        EXPECT_EQ(stored->dueTime()->date(), c.day);
        EXPECT_EQ(stored->dueTime()->time(), c.storedStart);
        EXPECT_EQ(stored->endTime()->date(), c.endDay);
        EXPECT_EQ(stored->endTime()->time(), c.storedEnd);
        // secsTo counts real seconds between two instants, so it shows a clock change that
        // comparing the two times of day would hide.
        EXPECT_EQ(stored->dueTime()->secsTo(*stored->endTime()) / 60, c.minutes);
    }
}

// The form is given only the series and the day. The exception reaches it through the rig, so the
// rows must be loaded before the form is made.
TEST_F(DetailFormTest, EditingAnOccurrenceShowsItsExceptionAndACompletionWins) {
    const ActivityException change =
        anException()
            .id("x")
            .forSeries("run")
            .on(kToday)
            .at(QTime(10, 0))
            .until(QTime(11, 0))
            .with([](auto &f) { f.overrideStatus = ActivityStatus::inProgress; });
    load({dailyRun()}, {change});
    auto cubit = form(dailyRun(), kToday.startOfDay());
    EXPECT_EQ(cubit->state().selectedDueTime, QTime(10, 0));
    EXPECT_EQ(cubit->state().selectedEndTime, QTime(11, 0));
    EXPECT_EQ(cubit->state().selectedStatus, ActivityStatus::inProgress);
    // The due date shown remains the start of the series, not the occurrence, although time and
    // status come from the occurrence's exception.
    EXPECT_EQ(cubit->state().selectedDueDate, kMonday);

    // The in-progress exception is still loaded, so both statuses compete for the same day and the
    // completion recorded on the series has to win.
    const Activity completed =
        anActivity().id("run").daily().startingOn(kMonday).at(QTime(7, 0)).completedOn({kToday});
    cubit = form(completed, kToday.startOfDay());
    EXPECT_EQ(cubit->state().selectedStatus, ActivityStatus::completed);
}

// The activities are passed to the form directly, and without an initial date the form has to find
// the occurrence itself.
TEST_F(DetailFormTest, TheOccurrenceDateIsTheNextOccurrenceAndIsKept) {
    const Activity in20Days =
        anActivity().id("m").periodicity(ActivityPeriodicity::monthly).startingOn(kToday.addDays(20));
    // Starts years after the rig's "now", so no occurrence is found near enough and the form falls
    // back to today, whereas a start 20 days ahead is still found.
    const Activity never = anActivity().id("n").daily().startingOn(QDate(2030, 1, 1));
    EXPECT_EQ(form(in20Days)->getOccurrenceDate(), kToday.addDays(20).startOfDay());
    EXPECT_EQ(form(never)->getOccurrenceDate(), kToday.startOfDay());

    auto cubit = form(dailyRun());
    const QDateTime first = cubit->getOccurrenceDate();
    // Moves the clock past the first occurrence. A date worked out afresh would now be 7 March;
    // the form must hold on to the one it gave before, or an open form would switch to another
    // day.
    rig->clock.setNow(QDateTime(kToday.addDays(3), QTime(9, 0)));
    EXPECT_EQ(cubit->getOccurrenceDate(), first);
}

// Setters -------------------------------------------------------------------------------------

TEST_F(DetailFormTest, RepeatDaysToggleSortedAndEveryCopyLeaves) {
    auto cubit = form(std::nullopt);
    cubit->selectPeriodicity(ActivityPeriodicity::weekly);
    // Traced: 5 is added, 1 is added and sorted before it, the second 5 removes it, and the third
    // adds it again, leaving 1 and 5.
    for (int day : {5, 1, 5, 5})
        cubit->toggleRepeatDay(day);
    EXPECT_EQ(cubit->state().repeatDays, (QList<int>{1, 5}));
    cubit->toggleRepeatDay(3);
    EXPECT_EQ(cubit->state().repeatDays, (QList<int>{1, 3, 5}));
    cubit->toggleRepeatDay(3);
    EXPECT_EQ(cubit->state().repeatDays, (QList<int>{1, 5}));

    // Taking a day out of days stored in another order leaves the others where they were.
    auto stored = form(anActivity().id("w").weekly({5, 1, 3}).startingOn(kMonday).build());
    // Only adding a day sorts the list. Sorting on removal as well would reorder days the user
    // never touched and make them look edited.
    stored->toggleRepeatDay(3);
    EXPECT_EQ(stored->state().repeatDays, (QList<int>{5, 1}));

    cubit->addRelatedActivity("a");
    cubit->addRelatedActivity("a");
    // Adding does not check for duplicates, so removal has to take out each copy, or a link the
    // user removed would still be there.
    EXPECT_EQ(cubit->state().relatedActivityIds, (QStringList{"a", "a"}));
    cubit->removeRelatedActivity("a");
    EXPECT_TRUE(cubit->state().relatedActivityIds.isEmpty());
}

// Steps through the end modes in order on one form, so each check depends on the count left by the
// calls before it.
TEST_F(DetailFormTest, EndModesKeepOrDropTheCountAndNoneKeepsTheEndMode) {
    auto cubit = form(std::nullopt);
    cubit->selectPeriodicity(ActivityPeriodicity::daily);
    // Choosing a recurrence on a form without a start day fills in today.
    EXPECT_EQ(cubit->state().selectedDueDate, kToday);
    EXPECT_EQ(cubit->state().customUnit, ActivityDetailCustomUnit::days);
    cubit->setEndMode(ActivityDetailEndMode::afterCount);
    // With no count set, switching to this mode supplies 10.
    EXPECT_EQ(cubit->state().repeatCount, 10);
    cubit->setRepeatCount(4);
    cubit->setEndMode(ActivityDetailEndMode::afterCount);
    // Choosing the mode that is already active must not put the default back over the user's 4.
    EXPECT_EQ(cubit->state().repeatCount, 4);
    cubit->setEndMode(ActivityDetailEndMode::never);
    cubit->setEndMode(ActivityDetailEndMode::afterCount);
    // Going through never dropped the 4, so the default is supplied again.
    EXPECT_EQ(cubit->state().repeatCount, 10);

    cubit->setRepeatInterval(3);
    cubit->selectPeriodicity(ActivityPeriodicity::none);
    EXPECT_EQ(cubit->state().repeatInterval, 1);
    EXPECT_EQ(cubit->state().repeatCount, std::nullopt);
    // Interval and count are reset together with the recurrence, but the end mode is left as it
    // was, so code reading the state must look at the periodicity before it trusts the end mode.
    EXPECT_EQ(cubit->state().endMode, ActivityDetailEndMode::afterCount);
}

// Fields that may be empty need three meanings in copyWith: left out, set to a value and set to
// none. A plain optional could not tell the first from the last.
TEST_F(DetailFormTest, CopyWithTellsALeftOutFieldFromOneSetToNone) {
    ActivityDetailFormState state;
    state.selectedDueDate = kToday;
    state.selectedColorValue = 0xFF00FF00;
    const auto kept = state.copyWith({.selectedType = ActivityType::event});
    EXPECT_EQ(kept.selectedDueDate, kToday);
    EXPECT_EQ(kept.selectedColorValue, 0xFF00FF00);
    // The empty value is spelled with its inner type, so it counts as a given value that is none.
    // A bare std::nullopt would read as a field left out, and the date would stay.
    const auto cleared = state.copyWith({.selectedDueDate = std::optional<QDate>{}});
    EXPECT_EQ(cleared.selectedDueDate, std::nullopt);
    EXPECT_EQ(cleared.selectedColorValue, 0xFF00FF00);
}

// Save ----------------------------------------------------------------------------------------

TEST_F(DetailFormTest, SaveChecksTextsAndRuleBeforeSendingAnything) {
    load({});
    struct Case {
        const char *name;
        QString title;
        QString description;
        bool weekdayChosen;
        // Empty means the save is expected to go through.
        std::optional<QString> refusal;
    };
    // Each refused case fails one check: a title of blanks counts as empty, 5001 characters is one
    // over the limit, and the weekly rule has neither a start nor a weekday. The last case differs
    // from that one by a single weekday and passes.
    const Case cases[] = {
        {"empty title", "   ", "", true, QStringLiteral("Title cannot be empty")},
        {"long description", "Walk", QString(5001, 'x'), true,
         QStringLiteral("Description must contain at most 5000 characters")},
        {"weekly without start or day", "Walk", "", false,
         QStringLiteral("For recurring activity, either start date or repeat days must be specified")},
        {"weekly with one day", "Walk", "", true, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto cubit = form(std::nullopt);
        cubit->selectPeriodicity(ActivityPeriodicity::weekly);
        // Comes after the periodicity, since choosing a recurrence can fill in a start day, which
        // would satisfy the rule and hide the refusal.
        cubit->selectDueDate(std::nullopt);
        if (c.weekdayChosen) cubit->toggleRepeatDay(1);
        // All cases share one rig, so the count is compared with its value before this save and
        // not with zero.
        const int before = rig->repository.callCount("addActivity");
        const auto result = save(*cubit, c.title, c.description);
        if (c.refusal) {
            EXPECT_EQ(result, ActivityDetailSaveResult(SaveValidationFailed{*c.refusal}));
            EXPECT_EQ(rig->repository.callCount("addActivity"), before);
        } else {
            EXPECT_EQ(result, ActivityDetailSaveResult(SaveSucceeded{}));
            EXPECT_EQ(rig->repository.callCount("addActivity"), before + 1);
        }
    }

    auto invalid = form(std::nullopt);
    // The outer optional says whether autoSave has finished, the inner one what it returned.
    // Without the outer one, "still running" and "nothing to save" would look alike.
    std::optional<std::optional<ActivityDetailSaveResult>> autoSaved;
    auto saving = test_support::awaitInto(invalid->autoSave(series.fn(), "", "x"), autoSaved);
    ASSERT_TRUE(test_support::processEventsUntil([&] { return autoSaved.has_value(); }));
    EXPECT_FALSE(*autoSaved) << "nothing to save";
    processPendingEvents();
    EXPECT_TRUE(std::holds_alternative<ActivitiesLoaded>(rig->bloc.state()));
    // Text that cannot be saved yet is not a failed write, so the autosave must leave no failure
    // in the state.
    EXPECT_FALSE(std::get<ActivitiesLoaded>(rig->bloc.state()).writeFailure);
}

// A link is kept on both sides: saving the new activity also writes its new id into each activity
// it names.
TEST_F(DetailFormTest, ANewActivityIsAddedAndItsRelatedActivitiesLinkBack) {
    load({anActivity().id("A"), anActivity().id("B")});
    auto cubit = form(std::nullopt, QDateTime(kToday, QTime(14, 35)));
    cubit->addRelatedActivity("A");
    cubit->addRelatedActivity("B");
    EXPECT_EQ(save(*cubit, "  Read  "), ActivityDetailSaveResult(SaveSucceeded{}));
    const Activity added = *rig->stored("new-1");
    // The blanks around the title are trimmed before it is stored.
    EXPECT_EQ(added.title(), "Read");
    EXPECT_EQ(added.dueTime(), QDateTime(kToday, QTime(14, 35)));
    EXPECT_EQ(rig->stored("A")->relatedActivityIds(), QStringList{"new-1"});
    EXPECT_EQ(rig->stored("B")->relatedActivityIds(), QStringList{"new-1"});
    // A new form has no id of its own until it is saved, so an activity built from it for other
    // uses carries an empty one.
    EXPECT_TRUE(form(std::nullopt)->buildCurrentActivity("x", "").id().isEmpty());
}

// A completion is saved together with the other edits instead of replacing them.
TEST_F(DetailFormTest, CompletingAnOccurrenceKeepsTheOtherEdits) {
    load({dailyRun()});
    auto cubit = form(dailyRun(), kToday.startOfDay());
    cubit->selectStatus(ActivityStatus::completed);
    cubit->setRepeatInterval(2);
    // Prepared although no question is expected. If one were put, the save would still succeed,
    // and the count below is what would reveal it.
    series.answer = Choice::thisOnly;
    EXPECT_EQ(save(*cubit, "Run"), ActivityDetailSaveResult(SaveSucceeded{}));
    EXPECT_EQ(series.asked, 0);
    const Activity stored = *rig->stored("run");
    // A completion is kept in the list on the series, not on an exception for the day.
    EXPECT_EQ(stored.completedDates(), QList<QDateTime>{kToday.startOfDay()});
    EXPECT_EQ(stored.repeatInterval(), 2);
    EXPECT_EQ(stored.title(), "Run");
    // Completion and interval go out in one write. Two writes built from the same opened copy
    // could undo each other.
    EXPECT_EQ(rig->repository.callCount("changeActivity"), 1);

    cubit = form(stored, kToday.startOfDay());
    // The day is already completed in this form, so selecting it again changes nothing. The new
    // title is the only edit, and it needs the prompt, whose thisOnly answer is still set.
    cubit->selectStatus(ActivityStatus::completed);
    EXPECT_EQ(save(*cubit, "Sprint"), ActivityDetailSaveResult(SaveSucceeded{}));
    // The counter runs on from the first save, so this is the first question in the test.
    EXPECT_EQ(series.asked, 1);
    EXPECT_EQ(rig->stored("run")->title(), "Run");
    ASSERT_EQ(storedExceptions().size(), 1);
    EXPECT_EQ(storedExceptions()[0].overrideTitle(), "Sprint");
}

TEST_F(DetailFormTest, UncompletingAnOccurrenceRemovesOnlyThatDay) {
    const Activity done = anActivity().id("run").daily().startingOn(kMonday).completedOn({kMonday, kToday});
    load({done});
    auto cubit = form(done, kToday.startOfDay());
    cubit->selectStatus(ActivityStatus::notStarted);
    // The title has to equal the one the series already has. A different one would count as an
    // edit and bring up the series prompt, which has no answer here and would cancel the save.
    EXPECT_EQ(save(*cubit, "Activity"), ActivityDetailSaveResult(SaveSucceeded{}));
    EXPECT_EQ(rig->stored("run")->completedDates(), QList<QDateTime>{kMonday.startOfDay()});
}

// A day has at most one exception here: a new change is merged into the one it has, keeping its id
// and the overrides the user did not touch.
TEST_F(DetailFormTest, OnlyThisStoresTheChangeBesideTheExistingOverrides) {
    const ActivityException earlier = anException().id("x").forSeries("run").on(kToday).with(
        [](auto &f) { f.overridePriority = ActivityPriority::high; });
    load({dailyRun()}, {earlier});
    auto cubit = form(dailyRun(), kToday.startOfDay());
    series.answer = Choice::thisOnly;
    EXPECT_EQ(save(*cubit, "Long run"), ActivityDetailSaveResult(SaveSucceeded{}));
    ASSERT_EQ(storedExceptions().size(), 1);
    EXPECT_EQ(storedExceptions()[0].id(), "x");
    EXPECT_EQ(storedExceptions()[0].overrideTitle(), "Long run");
    EXPECT_EQ(storedExceptions()[0].overridePriority(), ActivityPriority::high);
    EXPECT_EQ(rig->stored("run")->title(), "Run");

    series.answer = std::nullopt;
    // Uses the next day, which has no exception yet, so a cancelled save that wrote anyway would
    // show up as a second one.
    auto again = form(dailyRun(), kToday.addDays(1).startOfDay());
    EXPECT_EQ(save(*again, "Other"), ActivityDetailSaveResult(SaveCancelled{}));
    EXPECT_EQ(storedExceptions().size(), 1);
}

// "This and following" from a later day: the series keeps its days before it and ends there, a
// member carries the new time from it; the day's own time gives way to it and the day's status
// goes onto its exception; hidden occurrences stay hidden.
TEST_F(DetailFormTest, ThisAndFollowingChangesTheDaysFromTheOccurrenceOn) {
    // The two exceptions lie on either side of the split: the hidden Monday stays with the old
    // series, while the one on kToday has to follow its day to the new one.
    const ActivityException hidden = anException().id("hidden").forSeries("run").on(kMonday).deleted();
    const ActivityException moved = anException().id("moved").forSeries("run").on(kToday).at(QTime(8, 0));
    load({dailyRun()}, {hidden, moved});
    auto cubit = form(dailyRun(), kToday.startOfDay());
    cubit->selectDueTime(QTime(6, 0));
    // A status belongs to the single day even when the answer covers the following days too, so it
    // must not end up on the new series.
    cubit->selectStatus(ActivityStatus::inProgress);
    series.answer = Choice::thisAndFuture;
    EXPECT_EQ(save(*cubit, "Run"), ActivityDetailSaveResult(SaveSucceeded{}));

    const Activity ended = *rig->stored("run");
    EXPECT_EQ(ended.dueTime(), dailyRun().dueTime());
    EXPECT_EQ(ended.repeatEndDate(), kToday.addDays(-1).startOfDay());
    ASSERT_TRUE(rig->stored("new-1"));
    const Activity member = *rig->stored("new-1");
    // Marks the day on which this member takes over from the earlier series.
    EXPECT_EQ(member.originalDueDate(), kToday.startOfDay());
    EXPECT_EQ(member.dueDate(), kToday.startOfDay());
    EXPECT_EQ(member.dueTime(), QDateTime(kToday, QTime(6, 0)));
    EXPECT_EQ(member.status(), ActivityStatus::notStarted);
    // The day's exception goes with the day to the new series, its time given way to the new one.
    QStringList ids;
    for (const ActivityException &e : storedExceptions())
        ids.append(e.id());
    // The new series takes the first id and the day's exception the second. The old exception is
    // not removed from the list but emptied, which is why three are left.
    EXPECT_EQ(ids, (QStringList{"hidden", "moved", "new-2"}));
    EXPECT_TRUE(storedExceptions()[0].isDeleted());
    EXPECT_TRUE(storedExceptions()[1].changesNothing());
    const ActivityException day = storedExceptions()[2];
    EXPECT_EQ(day.seriesId(), "new-1");
    EXPECT_EQ(day.originalDate(), kToday.startOfDay());
    // The exception said 08:00, but the user has just chosen 06:00 for this day and the ones after
    // it. Keeping the old override would hide the new time on the very day it was set.
    EXPECT_FALSE(day.overrideDueTime());
    EXPECT_EQ(day.overrideStatus(), ActivityStatus::inProgress);
}

// A status can only mean the one day and a recurrence rule only the whole series, so neither
// leaves anything to ask. The status goes to an exception and the rule to the series.
TEST_F(DetailFormTest, AStatusOrARuleChangeAloneIsSavedWithoutAsking) {
    load({dailyRun()});
    auto cubit = form(dailyRun(), kToday.startOfDay());
    cubit->selectStatus(ActivityStatus::inProgress);
    EXPECT_EQ(save(*cubit, "Run"), ActivityDetailSaveResult(SaveSucceeded{}));
    ASSERT_EQ(storedExceptions().size(), 1);
    EXPECT_EQ(storedExceptions()[0].overrideStatus(), ActivityStatus::inProgress);
    // Nothing may be written to the series for a status, or it would show on its other days.
    EXPECT_EQ(rig->repository.callCount("changeActivity"), 0);

    cubit = form(dailyRun(), kToday.startOfDay());
    cubit->selectPeriodicity(ActivityPeriodicity::weekly);
    cubit->toggleRepeatDay(1);
    EXPECT_EQ(save(*cubit, "Run"), ActivityDetailSaveResult(SaveSucceeded{}));
    EXPECT_EQ(series.asked, 0);
    EXPECT_EQ(rig->stored("run")->periodicity(), ActivityPeriodicity::weekly);
    EXPECT_EQ(rig->stored("run")->title(), "Run");
    EXPECT_EQ(rig->stored("run")->dueTime(), dailyRun().dueTime());
}

// A custom rule shown in days or months has no weekdays; it is stored as the rule it stands for.
TEST_F(DetailFormTest, CustomRulesInDaysOrMonthsAreStoredSoTheyOccur) {
    load({});
    struct Case {
        ActivityDetailCustomUnit unit;
        ActivityPeriodicity stored;
        // Weekdays for the weekly rule but a day of the month for the monthly one: the 4 comes
        // from the start on 4 March, the 2 from the weekday toggled below.
        QList<qint64> days;
    };
    const Case cases[] = {
        {ActivityDetailCustomUnit::days, ActivityPeriodicity::daily, {}},
        {ActivityDetailCustomUnit::months, ActivityPeriodicity::monthly, {4}},
        {ActivityDetailCustomUnit::weeks, ActivityPeriodicity::custom, {2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(enumText(c.unit).toStdString());
        // The start day matters here, as the monthly rule takes its day of the month from it.
        auto cubit = form(std::nullopt, kToday.startOfDay());
        cubit->selectPeriodicity(ActivityPeriodicity::custom);
        cubit->setCustomUnit(c.unit);
        cubit->setRepeatInterval(3);
        if (c.unit == ActivityDetailCustomUnit::weeks) cubit->toggleRepeatDay(2);
        // Builds the activity without saving, which is enough to see how the form's custom unit
        // becomes a stored rule. The interval of 3 has to survive the change of periodicity.
        const Activity built = cubit->buildCurrentActivity("x", "");
        EXPECT_EQ(built.periodicity(), c.stored);
        EXPECT_EQ(built.repeatDays(), c.days);
        EXPECT_EQ(built.repeatInterval(), 3);
    }
}

// Delete --------------------------------------------------------------------------------------

TEST_F(DetailFormTest, DeletingOnlyThisOccurrenceHidesThatDayAlone) {
    load({dailyRun()});
    recurring.answer = DeleteChoice::thisOnly;
    EXPECT_TRUE(remove(*form(dailyRun(), QDate(2026, 3, 3).startOfDay())));
    ASSERT_EQ(storedExceptions().size(), 1);
    EXPECT_TRUE(storedExceptions()[0].isDeleted());
    EXPECT_EQ(storedExceptions()[0].originalDate().date(), QDate(2026, 3, 3));
    // Deleting a day that is already hidden reports success but writes nothing, so the count stays
    // at one and no second mark appears.
    EXPECT_TRUE(remove(*form(dailyRun(), QDate(2026, 3, 3).startOfDay())));
    EXPECT_EQ(rig->repository.callCount("changeException"), 1);
}

// Ending the series keeps its past; only a series with nothing before the day is removed.
TEST_F(DetailFormTest, DeletingThisAndFollowingEndsTheSeriesTheDayBefore) {
    const Activity run = anActivity().id("run").daily().startingOn(kMonday).completedOn({kMonday});
    load({run});
    recurring.answer = DeleteChoice::thisAndFuture;
    // Monday and Tuesday lie before the day, so the series is cut off at 3 March and not removed,
    // and Monday's completion survives.
    EXPECT_TRUE(remove(*form(run, kToday.startOfDay())));
    const Activity ended = *rig->stored("run");
    EXPECT_FALSE(ended.isDeleted());
    EXPECT_EQ(ended.repeatEndDate(), QDate(2026, 3, 3).startOfDay());
    EXPECT_EQ(ended.completedDates(), QList<QDateTime>{kMonday.startOfDay()});

    // Uses the row as it is after the first delete. Monday is the first day, so ending the series
    // the day before would leave it without occurrences, and it is deleted instead.
    EXPECT_TRUE(remove(*form(ended, kMonday.startOfDay())));
    EXPECT_TRUE(rig->stored("run")->isDeleted());
}

// A series on chosen weekdays without a start date has no first day: it is ended the day before
// the occurrence too, and keeps its completions.
TEST_F(DetailFormTest, DeletingThisAndFollowingEndsASeriesWithoutAStartDateTheDayBefore) {
    // 25 February, one of the weekdays of the series, so there is a past completion that removing
    // the series would lose.
    const QDate lastWednesday = kToday.addDays(-7);
    const Activity gym = anActivity().id("gym").title("Gym").weekly({1, 3}).completedOn({lastWednesday});
    // Makes sure the series really has no start date, as otherwise the test would repeat the
    // previous one.
    ASSERT_FALSE(gym.dueDate().has_value());
    load({gym});
    recurring.answer = DeleteChoice::thisAndFuture;
    // The time of day plays no part in the cut: 18:00 on 4 March still ends the series at the
    // start of 3 March.
    EXPECT_TRUE(remove(*form(gym, QDateTime(kToday, QTime(18, 0)))));
    const Activity ended = *rig->stored("gym");
    EXPECT_FALSE(ended.isDeleted());
    EXPECT_EQ(ended.repeatEndDate(), QDate(2026, 3, 3).startOfDay());
    EXPECT_EQ(ended.repeatDays(), (QList<qint64>{1, 3}));
    EXPECT_EQ(ended.completedDates(), QList<QDateTime>{lastWednesday.startOfDay()});
}

TEST_F(DetailFormTest, DismissedDeletePromptsSendNothing) {
    load({anActivity().id("one"), dailyRun()});
    simple.answer = false;
    EXPECT_FALSE(remove(*form(*rig->stored("one"))));
    recurring.answer = std::nullopt;
    EXPECT_FALSE(remove(*form(dailyRun())));
    // A form for a new activity has nothing stored to delete, so it returns false whatever the
    // prompts say.
    EXPECT_FALSE(remove(*form(std::nullopt)));
    // Leaves out the two watch calls that belong to loading. What remains would be reads or writes
    // caused by the refused deletes, and there must be none.
    EXPECT_EQ(rig->repository.totalCalls() - rig->repository.callCount("watchActivities") -
                  rig->repository.callCount("watchExceptions"),
              0);

    simple.answer = true;
    EXPECT_TRUE(remove(*form(*rig->stored("one"))));
    EXPECT_TRUE(rig->stored("one")->isDeleted());
}

// The form writes what the user changed in it, on the activity as stored when it saves: what the
// list or a sync changed while the form was open stays.
TEST_F(DetailFormTest, ASaveKeepsWhatChangedElsewhereWhileTheFormWasOpen) {
    const Activity opened =
        anActivity().id("a").title("Report").on(kToday).with([](auto &f) { f.tagIds = {"t1"}; });
    load({opened});
    auto cubit = form(opened);
    // Writes past the form while it is open, so the form still holds the old status and tags.
    // Storing its whole copy would bring them back.
    ASSERT_TRUE(runTask(rig->repository.updateActivity(
        opened.copyWith({.status = ActivityStatus::inProgress, .tagIds = QStringList{"t1", "t2"}}))));
    rig->settle();

    ASSERT_TRUE(std::holds_alternative<SaveSucceeded>(save(*cubit, "Report, revised")));
    const Activity stored = *rig->stored("a");
    EXPECT_EQ(stored.title(), "Report, revised");
    EXPECT_EQ(stored.status(), ActivityStatus::inProgress);
    EXPECT_EQ(stored.tagIds(), (QStringList{"t1", "t2"}));
}

namespace {

// Starts from the fields of dailyRun(), so the result differs from it only where the change says
// so, as a before and after pair needs.
Activity runWith(const std::function<void(Activity::Fields &)> &change) {
    Activity::Fields fields = dailyRun().fields();
    change(fields);
    return Activity(std::move(fields));
}

} // namespace

// A series' form writes what the user changed in it, on the series as stored when it saves,
// whichever way the save goes: an end, a link, a colour or a day's completion stored elsewhere
// (the list, another tab, a sync) while the form was open stays.
TEST_F(DetailFormTest, ASeriesSaveKeepsWhatChangedElsewhereWhileTheFormWasOpen) {
    struct Case {
        const char *name;
        std::function<void(ActivityDetailFormCubit &)> edit;
        QString title;
        // Also says whether the prompt is expected: no answer means the save must go through
        // without asking.
        std::optional<Choice> answer;
        // Checks what is special to one way of saving. What all ways must keep is checked once at
        // the end of the loop.
        std::function<void(const Activity &)> done;
    };
    const Case cases[] = {
        {"a series setting, no prompt", [](ActivityDetailFormCubit &cubit) { cubit.setShowInList(false); },
         "Run", std::nullopt,
         [](const Activity &series) {
             EXPECT_FALSE(series.showInList());
             EXPECT_EQ(series.title(), "Run");
         }},
        {"only this occurrence", [](ActivityDetailFormCubit &) {}, "Late run", Choice::thisOnly,
         [this](const Activity &series) {
             EXPECT_EQ(series.title(), "Run");
             ASSERT_EQ(storedExceptions().size(), 1);
             EXPECT_EQ(storedExceptions()[0].overrideTitle(), "Late run");
         }},
        {"this and following", [](ActivityDetailFormCubit &) {}, "Long run", Choice::thisAndFuture,
         [this](const Activity &series) {
             EXPECT_EQ(series.title(), "Long run");
             EXPECT_EQ(series.originalDueDate(), kToday.startOfDay());
             const Activity before = *rig->stored("run");
             EXPECT_EQ(before.title(), "Run");
             EXPECT_EQ(before.repeatEndDate(), kToday.addDays(-1).startOfDay());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        load({dailyRun()});
        auto cubit = form(dailyRun(), kToday.startOfDay());
        // Ended, linked, recoloured and the day ticked off elsewhere.
        const Activity elsewhere = runWith([](auto &f) {
            f.repeatEndDate = QDate(2026, 3, 31).startOfDay();
            f.relatedActivityIds = {"stretch"};
            f.colorValue = 0xFF00AA00;
            f.completedDates = {kToday.startOfDay()};
        });
        // Comes after the form is made and before the edit, so the form's copy lacks all four
        // changes when it saves.
        ASSERT_TRUE(runTask(rig->repository.changeActivity({.before = dailyRun(), .after = elsewhere})));
        rig->settle();

        c.edit(*cubit);
        series.answer = c.answer;
        ASSERT_EQ(save(*cubit, c.title), ActivityDetailSaveResult(SaveSucceeded{}));
        EXPECT_EQ(series.asked > 0, c.answer.has_value());
        // The row that holds the day: the series, or the member that carries it from the day on.
        const QList<Activity> rows = rig->liveStored();
        // After "this and following" two rows are live: "run" ends on 3 March, so only the new
        // member occurs today. In the other cases the series itself is found. The list is a named
        // variable because the iterator points into it.
        const auto holder = std::ranges::find_if(
            rows, [](const Activity &a) { return ActivityRecurrence::occursOnDay(a, kToday); });
        ASSERT_NE(holder, rows.end());
        const Activity stored = *holder;
        c.done(stored);
        EXPECT_EQ(stored.repeatEndDate(), QDate(2026, 3, 31).startOfDay());
        EXPECT_EQ(stored.relatedActivityIds(), QStringList{"stretch"});
        EXPECT_EQ(stored.colorValue(), 0xFF00AA00);
        // For the new member this means that a completion on the split day moves over with the
        // day.
        EXPECT_EQ(stored.completedDates(), QList<QDateTime>{kToday.startOfDay()});
        // Reset by hand, because load() makes a new rig but keeps the prompts, and the next case
        // would otherwise count this question.
        series.asked = 0;
    }
}

// "This and following" writes what the user changed, not what the form showed of the occurrence's
// own: the day keeps its own time and icon, the series its own, and a field stored meanwhile stays.
TEST_F(DetailFormTest, ThisAndFollowingWritesOnlyWhatTheUserChanged) {
    const ActivityException late = anException()
                                       .id("x")
                                       .forSeries("run")
                                       .on(kToday)
                                       .at(QTime(18, 0))
                                       .until(QTime(18, 30))
                                       .with([](auto &f) { f.overrideIconName = "fitness_center"; });
    load({dailyRun()}, {late});
    auto cubit = form(dailyRun(), kToday.startOfDay());
    // The series gains a reminder while the form is open. The new member must be built from this
    // stored row, or the 10 would be lost at the split.
    ASSERT_TRUE(runTask(rig->repository.changeActivity(
        {.before = dailyRun(), .after = runWith([](auto &f) { f.notificationMinutesBefore = 10; })})));
    rig->settle();

    series.answer = Choice::thisAndFuture;
    ASSERT_EQ(save(*cubit, "Evening run"), ActivityDetailSaveResult(SaveSucceeded{}));
    EXPECT_EQ(rig->stored("run")->title(), "Run");
    const Activity member = *rig->stored("new-1");
    EXPECT_EQ(member.title(), "Evening run");
    // The form showed 18:00, the day's own time, but the user did not change it. The member
    // therefore takes 07:00 from the series, moved to its first day.
    EXPECT_EQ(member.dueTime(), QDateTime(kToday, QTime(7, 0)));
    EXPECT_EQ(member.endTime(), QDateTime(kToday, QTime(7, 30)));
    EXPECT_FALSE(member.iconName());
    EXPECT_EQ(member.notificationMinutesBefore(), 10);
    // The day keeps its own time and icon, now as a day of the new series.
    const auto dayOf = [this](const QString &seriesId) -> std::optional<ActivityException> {
        // Skips emptied exceptions, since the old series may keep one for the day after its
        // contents have moved to the new series.
        for (const ActivityException &e : storedExceptions())
            if (e.seriesId() == seriesId && !e.changesNothing()) return e;
        return std::nullopt;
    };
    ASSERT_TRUE(dayOf("new-1"));
    EXPECT_EQ(dayOf("new-1")->overrideDueTime(), late.overrideDueTime());
    EXPECT_EQ(dayOf("new-1")->overrideEndTime(), late.overrideEndTime());
    EXPECT_EQ(dayOf("new-1")->overrideIconName(), "fitness_center");
    // The new title belongs to the series from this day on, so the day needs no override of it.
    EXPECT_FALSE(dayOf("new-1")->overrideTitle());
    EXPECT_FALSE(dayOf("run"));

    // An untimed weekly event whose day was moved to 10:00: a new title leaves the series untimed
    // and the day at 10:00.
    const Activity friday =
        anActivity().id("fri").title("Review").weekly({3}).startingOn(kMonday.addDays(-5));
    // The series starts on 25 February and repeats on Wednesdays, so one occurrence lies before
    // today and the split has something to keep.
    const ActivityException atTen = anException().id("ten").forSeries("fri").on(kToday).at(QTime(10, 0));
    load({friday}, {atTen});
    auto weekly = form(friday, kToday.startOfDay());
    // The answer set earlier still applies, so this save splits the series as well.
    ASSERT_EQ(save(*weekly, "Weekly review"), ActivityDetailSaveResult(SaveSucceeded{}));
    EXPECT_FALSE(rig->stored("fri")->dueTime());
    // The counter was not reset by the second load. The first split took new-1 and new-2, so this
    // member is new-3.
    const Activity renamed = *rig->stored("new-3");
    EXPECT_EQ(renamed.title(), "Weekly review");
    EXPECT_FALSE(renamed.dueTime());
    ASSERT_TRUE(dayOf("new-3"));
    EXPECT_EQ(dayOf("new-3")->overrideDueTime(), atTen.overrideDueTime());
}

// A save of one occurrence writes what the user changed in the form onto the day's exception as
// stored when it saves: a move on the timeline or a status set in the list meanwhile stays, and an
// exception made for the day meanwhile takes the change rather than gaining a twin.
TEST_F(DetailFormTest, AnOccurrenceSaveKeepsWhatChangedElsewhereInItsException) {
    const ActivityException renamed = anException().id("x").forSeries("run").on(kToday).title("Late run");
    struct Case {
        const char *name;
        // Exceptions stored before the form is opened. Empty means the day gets its exception only
        // while the form is already open.
        QList<ActivityException> opened;
        // The change made behind the form's back; without a before value it creates a new
        // exception.
        ActivityExceptionEdit elsewhere;
        std::function<void(ActivityDetailFormCubit &)> edit;
        QString title;
        std::optional<Choice> answer;
        QString expectedId;
        QString expectedTitle;
        std::optional<ActivityPriority> expectedPriority;
        std::optional<ActivityStatus> expectedStatus;
    };
    // Keeps the id, the title and the timestamp, so it differs from the opened exception only in
    // its times and status.
    const ActivityException movedRenamed =
        ActivityException(renamed).copyWith({.updatedAt = renamed.updatedAt(),
                                             .overrideDueTime = QDateTime(kToday, QTime(18, 0)),
                                             .overrideEndTime = QDateTime(kToday, QTime(18, 30)),
                                             .overrideStatus = ActivityStatus::inProgress});
    const ActivityException movedOnly =
        anException()
            .id("moved")
            .forSeries("run")
            .on(kToday)
            .at(QTime(18, 0))
            .until(QTime(18, 30))
            .with([](auto &f) { f.overrideStatus = ActivityStatus::inProgress; });
    // In the first case the priority joins the 18:00 time and the status set meanwhile. In the
    // second the form knew no exception, yet the title must land on "moved" and not on a new one.
    // In the third both sides set the status, and the user's cancelled wins over in progress.
    const Case cases[] = {
        {"its priority, only this",
         {renamed},
         {.before = renamed, .after = movedRenamed},
         [](ActivityDetailFormCubit &cubit) { cubit.selectPriority(ActivityPriority::high); },
         "Late run",
         Choice::thisOnly,
         "x",
         "Late run",
         ActivityPriority::high,
         ActivityStatus::inProgress},
        {"its title, the exception made meanwhile",
         {},
         {.before = std::nullopt, .after = movedOnly},
         [](ActivityDetailFormCubit &) {},
         "Run later",
         Choice::thisOnly,
         "moved",
         "Run later",
         std::nullopt,
         ActivityStatus::inProgress},
        {"its status alone",
         {renamed},
         {.before = renamed, .after = movedRenamed},
         [](ActivityDetailFormCubit &cubit) { cubit.selectStatus(ActivityStatus::cancelled); },
         "Late run",
         std::nullopt,
         "x",
         "Late run",
         std::nullopt,
         ActivityStatus::cancelled},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        load({dailyRun()}, c.opened);
        auto cubit = form(dailyRun(), kToday.startOfDay());
        ASSERT_TRUE(runTask(rig->repository.changeException(c.elsewhere)));
        rig->settle();

        c.edit(*cubit);
        series.answer = c.answer;
        // Clears the count from the case before, as the prompt outlives each rig.
        series.asked = 0;
        ASSERT_EQ(save(*cubit, c.title), ActivityDetailSaveResult(SaveSucceeded{}));
        EXPECT_EQ(series.asked > 0, c.answer.has_value());
        // Exactly one, or the day would have two exceptions that could contradict each other.
        ASSERT_EQ(storedExceptions().size(), 1);
        const ActivityException stored = storedExceptions()[0];
        EXPECT_EQ(stored.id(), c.expectedId);
        EXPECT_EQ(stored.overrideTitle(), c.expectedTitle);
        EXPECT_EQ(stored.overrideDueTime(), QDateTime(kToday, QTime(18, 0)));
        EXPECT_EQ(stored.overrideEndTime(), QDateTime(kToday, QTime(18, 30)));
        EXPECT_EQ(stored.overridePriority(), c.expectedPriority);
        EXPECT_EQ(stored.overrideStatus(), c.expectedStatus);
        // Hides the fixture's prompt of the same name for the rest of the loop body, so work on
        // the prompt has to come before this line.
        const Activity series = *rig->stored("run");
        EXPECT_EQ(series, dailyRun()) << "the series is not written";
    }
}

// A day hidden elsewhere while its form was open stays hidden when the form saves a change of
// that day alone: the change is kept on the day's mark, not on a second exception that shows it.
TEST_F(DetailFormTest, AnOccurrenceHiddenWhileItsFormWasOpenStaysHidden) {
    load({dailyRun()});
    auto cubit = form(dailyRun(), kToday.startOfDay());
    const ActivityException hidden = anException().id("gone").forSeries("run").on(kToday).deleted();
    // The day is hidden only after the form was opened, so the form still treats it as visible and
    // without an exception.
    ASSERT_TRUE(runTask(rig->repository.changeException({.before = std::nullopt, .after = hidden})));
    rig->settle();

    series.answer = Choice::thisOnly;
    ASSERT_EQ(save(*cubit, "Late run"), ActivityDetailSaveResult(SaveSucceeded{}));
    // The change has to find the mark stored meanwhile. An exception under a new id would bring
    // the hidden day back into view.
    ASSERT_EQ(storedExceptions().size(), 1);
    EXPECT_EQ(storedExceptions()[0].id(), "gone");
    EXPECT_TRUE(storedExceptions()[0].isDeleted());
    // The edit is not lost either: it is kept on the same exception that hides the day.
    EXPECT_EQ(storedExceptions()[0].overrideTitle(), "Late run");
}
