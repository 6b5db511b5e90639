/*
 * Keeps the edits of one open activity form as a run of states and turns them into events for the
 * activities bloc. The setters copy the current state, change some fields and emit the result; the
 * bloc hears nothing until a save or a delete. The constructor records what the form showed at
 * opening, and a series save compares against that record to find what the user changed, while the
 * series rows it builds on are read from the bloc at save time. trySaveActivity opens a shared
 * record of writes, sendSave sends the events through send, and the replies settle the answer.
 * Deletes open no such record and do not wait. Prompts suspend the coroutines, so the code after
 * them checks that the cubit still lives before it touches a member.
 */
#include "features/activities/presentation/bloc/activity_detail_form_cubit.h"

#include "core/async/pending_writes.h"
#include "core/clock/clock.h"
#include "features/activities/domain/entities/activity_completion.h"
#include "features/activities/domain/entities/activity_exception_list.h"
#include "features/activities/domain/series/delete_following_plan.h"
#include "features/activities/domain/series/this_and_following_plan.h"
#include "features/activities/domain/validators/activity_validators.h"
#include "features/activities/presentation/bloc/activities_bloc.h"
#include "features/activities/presentation/bloc/activity_detail_form_initial_state.h"
#include "features/activities/presentation/utils/activity_form_mapper.h"
#include "features/activities/presentation/utils/activity_mutations.h"
#include "shared/utils/validators.h"

#include <algorithm>

// The base class is built first, from the parameters themselves, and the members move from them
// afterwards. Initial state must therefore keep being built in the base initializer, where the due
// date and the activity are still whole.
ActivityDetailFormCubit::ActivityDetailFormCubit(ActivitiesBloc &activitiesBloc, const Clock &clock,
                                                 std::optional<QDateTime> initialDueDate,
                                                 std::optional<ActivityType> initialType,
                                                 std::optional<Activity> activity,
                                                 std::optional<Activity> seed, IdGenerator newId,
                                                 QObject *parent)
    : Cubit(ActivityDetailFormInitialState::build(loadedExceptions(activitiesBloc.state()),
                                                  clock.now().date(), initialDueDate, initialType, activity,
                                                  seed),
            parent),
      m_bloc(activitiesBloc), m_clock(clock), m_initialDueDate(std::move(initialDueDate)),
      m_activity(std::move(activity)), m_newId(std::move(newId)) {
    // The baseline of a later save, taken before any setter can run. A new activity needs no more
    // than this, so its opened texts stay empty and it has no opened exception.
    m_opened.state = state();
    if (!m_activity) return;
    // This first call also fixes the occurrence day for good, so later changes to the due date in
    // the form do not move which day is being edited.
    const QDate day = getOccurrenceDate().date();
    if (const ActivityException *exception =
            ActivityExceptionList::findForActivity(loadedExceptions(m_bloc.state()), *m_activity, day))
        m_opened.exception = *exception;
    // Each text falls back by itself: an exception that overrides the title alone still shows the
    // description of the series.
    const auto &e = m_opened.exception;
    m_opened.title = e && e->overrideTitle() ? *e->overrideTitle() : m_activity->title();
    m_opened.description =
        e && e->overrideDescription() ? *e->overrideDescription() : m_activity->description();
}

// Worked out on the first call and cached. An edited activity gives the start of its occurrence's
// day; a new one gives the moment of that first call, which later calls repeat even though the
// clock has moved on.
QDateTime ActivityDetailFormCubit::getOccurrenceDate() {
    if (!m_occurrenceDate) {
        m_occurrenceDate = m_activity ? ActivityDetailFormInitialState::resolveOccurrenceDate(
                                            *m_activity, m_initialDueDate, m_clock.now().date())
                                            .startOfDay()
                                      : m_clock.now();
    }
    return *m_occurrenceDate;
}

// Setters -------------------------------------------------------------------------------------

void ActivityDetailFormCubit::selectType(ActivityType type) {
    emitState(state().copyWith({.selectedType = type}));
}
void ActivityDetailFormCubit::selectStatus(ActivityStatus status) {
    emitState(state().copyWith({.selectedStatus = status}));
}
void ActivityDetailFormCubit::selectPriority(ActivityPriority priority) {
    emitState(state().copyWith({.selectedPriority = priority}));
}

// A field named with an empty optional is cleared, while one left out keeps its value. Choosing
// none wipes the details of the repeat rule; choosing a real periodicity clears the chosen days
// but leaves interval, end and monthly pattern as they were.
void ActivityDetailFormCubit::selectPeriodicity(ActivityPeriodicity periodicity) {
    if (periodicity == ActivityPeriodicity::none) {
        emitState(state().copyWith({.selectedPeriodicity = periodicity,
                                    .repeatDays = QList<int>{},
                                    .repeatInterval = 1,
                                    .repeatEndDate = std::optional<QDate>{},
                                    .repeatCount = std::optional<int>{},
                                    .monthlyPattern = std::optional<MonthlyPattern>{},
                                    .weekOfMonth = std::optional<int>{}}));
        return;
    }
    // Daily maps to days and monthly to months; any other periodicity counts in weeks.
    const ActivityDetailCustomUnit unit =
        periodicity == ActivityPeriodicity::daily     ? ActivityDetailCustomUnit::days
        : periodicity == ActivityPeriodicity::monthly ? ActivityDetailCustomUnit::months
                                                      : ActivityDetailCustomUnit::weeks;
    // A repeating activity needs a day to start from, so a missing due date becomes today. A date
    // already chosen is kept.
    emitState(state().copyWith({.selectedPeriodicity = periodicity,
                                .repeatDays = QList<int>{},
                                .customUnit = unit,
                                .selectedDueDate = state().selectedDueDate.value_or(m_clock.now().date())}));
}

void ActivityDetailFormCubit::setRepeatInterval(int interval) {
    emitState(state().copyWith({.repeatInterval = interval}));
}
// Days chosen under the former unit are dropped, even when the same unit is chosen again.
void ActivityDetailFormCubit::setCustomUnit(ActivityDetailCustomUnit unit) {
    emitState(state().copyWith({.repeatDays = QList<int>{}, .customUnit = unit}));
}

// With days 1, 3, 5, toggling 3 leaves 1, 5, and toggling 2 after that gives 1, 2, 5. Adding sorts
// the whole list, so a day's place does not depend on the order of the clicks.
void ActivityDetailFormCubit::toggleRepeatDay(int day) {
    QList<int> days = state().repeatDays;
    if (days.contains(day)) {
        // The rest keep the order they were stored in.
        days.removeAll(day);
    } else {
        days.append(day);
        std::sort(days.begin(), days.end());
    }
    emitState(state().copyWith({.repeatDays = days}));
}

// Keeps the details of the chosen pattern and clears those of the other. Day of month keeps the
// repeat days and drops the week; week of month drops the days and keeps the week, or starts at 1
// when none was set; a pattern that is neither drops both.
void ActivityDetailFormCubit::setMonthlyPattern(MonthlyPattern pattern) {
    const bool byDay = pattern == MonthlyPattern::dayOfMonth;
    const bool byWeek = pattern == MonthlyPattern::weekOfMonth;
    emitState(state().copyWith({
        .repeatDays = byDay ? state().repeatDays : QList<int>{},
        .monthlyPattern = std::optional(pattern),
        .weekOfMonth = byWeek ? std::optional(state().weekOfMonth.value_or(1)) : std::optional<int>{},
    }));
}

void ActivityDetailFormCubit::setWeekOfMonth(int week) {
    emitState(state().copyWith({.weekOfMonth = std::optional(week)}));
}

// Keeps the end date and the count from being set together by a change of mode. Going from a count
// of 5 to by-date and back gives 10, not 5, because by-date has cleared the count and the default
// fills the gap.
void ActivityDetailFormCubit::setEndMode(ActivityDetailEndMode mode) {
    switch (mode) {
    case ActivityDetailEndMode::never:
        emitState(state().copyWith(
            {.repeatEndDate = std::optional<QDate>{}, .repeatCount = std::optional<int>{}, .endMode = mode}));
        return;
    case ActivityDetailEndMode::byDate:
        emitState(state().copyWith({.repeatCount = std::optional<int>{}, .endMode = mode}));
        return;
    case ActivityDetailEndMode::afterCount:
        emitState(state().copyWith({.repeatEndDate = std::optional<QDate>{},
                                    .repeatCount = std::optional(state().repeatCount.value_or(10)),
                                    .endMode = mode}));
        return;
    }
}

void ActivityDetailFormCubit::setRepeatEndDate(std::optional<QDate> day) {
    emitState(state().copyWith({.repeatEndDate = day}));
}
void ActivityDetailFormCubit::clearRepeatEndDate() {
    emitState(state().copyWith({.repeatEndDate = std::optional<QDate>{}}));
}
void ActivityDetailFormCubit::setRepeatCount(std::optional<int> count) {
    emitState(state().copyWith({.repeatCount = count}));
}
void ActivityDetailFormCubit::selectDueDate(std::optional<QDate> day) {
    emitState(state().copyWith({.selectedDueDate = day}));
}
void ActivityDetailFormCubit::selectDueTime(std::optional<QTime> time) {
    emitState(state().copyWith({.selectedDueTime = time}));
}
void ActivityDetailFormCubit::selectEndDate(std::optional<QDate> day) {
    emitState(state().copyWith({.selectedEndDate = day}));
}
void ActivityDetailFormCubit::selectEndTime(std::optional<QTime> time) {
    emitState(state().copyWith({.selectedEndTime = time}));
}
// All four go in one emission, so no listener sees a state with the dates gone and the times still
// there.
void ActivityDetailFormCubit::clearDateTime() {
    emitState(state().copyWith({.selectedDueDate = std::optional<QDate>{},
                                .selectedEndDate = std::optional<QDate>{},
                                .selectedDueTime = std::optional<QTime>{},
                                .selectedEndTime = std::optional<QTime>{}}));
}
void ActivityDetailFormCubit::setNotificationMinutes(std::optional<int> minutes) {
    emitState(state().copyWith({.notificationMinutesBefore = minutes}));
}
void ActivityDetailFormCubit::selectIcon(std::optional<AppIcon> icon) {
    emitState(state().copyWith({.selectedIcon = icon}));
}
void ActivityDetailFormCubit::selectColor(std::optional<qint64> argb) {
    emitState(state().copyWith({.selectedColorValue = argb}));
}
void ActivityDetailFormCubit::setSelectedTagIds(const QStringList &ids) {
    emitState(state().copyWith({.selectedTagIds = ids}));
}
// Works on a copy of the list and emits it as a new state; an id that is not in the list leaves
// the list as it was.
void ActivityDetailFormCubit::removeTag(const QString &id) {
    QStringList ids = state().selectedTagIds;
    ids.removeAll(id);
    emitState(state().copyWith({.selectedTagIds = ids}));
}
void ActivityDetailFormCubit::setSelectedKnowledgeItemIds(const QStringList &ids) {
    emitState(state().copyWith({.selectedKnowledgeItemIds = ids}));
}
void ActivityDetailFormCubit::removeKnowledgeItem(const QString &id) {
    QStringList ids = state().selectedKnowledgeItemIds;
    ids.removeAll(id);
    emitState(state().copyWith({.selectedKnowledgeItemIds = ids}));
}
void ActivityDetailFormCubit::addRelatedActivity(const QString &id) {
    emitState(state().copyWith({.relatedActivityIds = state().relatedActivityIds + QStringList{id}}));
}
void ActivityDetailFormCubit::removeRelatedActivity(const QString &id) {
    QStringList ids = state().relatedActivityIds;
    ids.removeAll(id);
    emitState(state().copyWith({.relatedActivityIds = ids}));
}
void ActivityDetailFormCubit::setParentActivity(std::optional<QString> id) {
    emitState(state().copyWith({.parentActivityId = std::move(id)}));
}
void ActivityDetailFormCubit::setShowOnTimeline(bool show) {
    emitState(state().copyWith({.showOnTimeline = show}));
}
void ActivityDetailFormCubit::setShowInList(bool show) {
    emitState(state().copyWith({.showInList = show}));
}
void ActivityDetailFormCubit::setShowInCategories(bool show) {
    emitState(state().copyWith({.showInCategories = show}));
}

// Save and delete -----------------------------------------------------------------------------

struct ActivityDetailFormCubit::SaveWrites {
    // Holds one ticket for each event of the save that has not been answered yet; trySaveActivity
    // waits for them to be given back.
    PendingWrites running;
    // The first refusal of the save; later ones do not replace it.
    std::optional<Failure> failure;
};

// Any event sent while m_saveWrites is set carries a reply that reports to that save; otherwise it
// goes out with no reply attached. The event type must have a reply member, since the assignment
// is compiled for each type sent.
template <typename Event>
void ActivityDetailFormCubit::send(Event event) {
    if (auto writes = m_saveWrites) {
        // The ticket is taken before the event is added, so the write counts as running even if
        // the answer comes at once. It sits behind a shared pointer because the reply's captures
        // are const and the reply still has to replace the ticket.
        auto ticket = std::make_shared<PendingWrites::Ticket>(writes->running.begin());
        // The reply owns the record and the ticket and does not capture the cubit, so it can still
        // run after the form is gone. The failure is stored before the ticket is given up, because
        // giving up the last one lets the waiting save go on and read it.
        event.reply = WriteReply{[writes, ticket](const std::optional<Failure> &failure) {
            if (failure && !writes->failure) writes->failure = failure;
            *ticket = PendingWrites::Ticket();
            return true;
        }};
    }
    m_bloc.add(std::move(event));
}

// Checks in the order title, description, repeat rule, and stops at the first refusal. Both
// callers pass trimmed texts, so the checks judge what would be stored. The repeat rule is judged
// on a whole activity built from the form.
std::optional<QString> ActivityDetailFormCubit::validate(const QString &title,
                                                         const QString &description) const {
    if (auto refused = Validators::validateTitle(title)) return refused;
    if (auto refused = Validators::validateDescription(description)) return refused;
    return ActivityValidators::validatePeriodic(buildCurrentActivity(title, description));
}

// Gives the row as the bloc holds it now, or the argument when its id is not there, as when no
// data is loaded and the list is empty. Returned by value, since the bloc may replace its list
// while the caller is suspended or sending.
Activity ActivityDetailFormCubit::loadedCopy(const Activity &activity) const {
    return loadedCopyOf(loadedActivities(m_bloc.state()), activity.id(), activity);
}

// One clock reading serves both the resolved times and the activity, so the two cannot disagree
// about the moment.
Activity ActivityDetailFormCubit::buildCurrentActivity(const QString &title,
                                                       const QString &description) const {
    const QDateTime now = m_clock.now();
    return ActivityFormMapper::buildNewActivity(state(), description,
                                                ActivityFormMapper::resolveTimes(state(), now),
                                                m_activity ? m_activity->id() : QString(), title, now);
}

// Say the series is titled Run and this day overrides it with Long run. If the user leaves the
// title alone, both sides carry Long run and the edit holds no title change, so the day's own
// title does not reach the series. A new title differs from the opened one and does.
ActivityEdit ActivityDetailFormCubit::seriesEdit(const Activity &stored, const Activity &completed,
                                                 bool seriesFieldsOnly, const QString &title,
                                                 const QString &description, const ResolvedTimes &times,
                                                 const QDateTime &now) const {
    const auto build = [&](const ActivityDetailFormState &form, const Activity &onto,
                           const QString &formTitle, const QString &formDescription,
                           const ResolvedTimes &formTimes) {
        const Activity built = ActivityFormMapper::buildUpdatedActivity(
            form, onto, formDescription, formTimes, seriesFieldsOnly, formTitle, now);
        // A series' own status is never one day's.
        return built.isRecurring() ? built.copyWith({.status = ActivityStatus::notStarted}) : built;
    };
    // Both sides start from what the form showed, the occurrence's own values included: only what
    // the user changed differs, and only that reaches the series.
    const ResolvedTimes openedTimes = ActivityFormMapper::resolveTimes(m_opened.state, now);
    // The opened form is resolved with the same moment as the current one, so times filled in from
    // the clock do not show up as a change. Building the second side on the completed row makes
    // the day's completion part of the edit.
    return {.before = build(m_opened.state, stored, m_opened.title, m_opened.description, openedTimes),
            .after = build(state(), completed, title, description, times)};
}

// Needs an edited activity, as it looks the day up through m_activity. The new exception takes the
// id of the one already stored for the day, so the write lands on that entry instead of making a
// second one for the same day.
ActivityExceptionEdit ActivityDetailFormCubit::occurrenceEdit(ActivityException made, QDate day) const {
    ActivityException::Fields fields = made.fields();
    const QList<ActivityException> &exceptions = loadedExceptions(m_bloc.state());
    // A day hidden meanwhile stays hidden: the change goes onto its mark rather than beside it.
    const ActivityException *current = ActivityExceptionList::findForActivity(exceptions, *m_activity, day);
    // A visible exception is preferred; a hidden one is looked for when there is no visible one.
    if (!current)
        current = ActivityExceptionList::findForActivityIncludingDeleted(exceptions, *m_activity, day);
    if (current) fields.id = current->id();
    return {.before = m_opened.exception, .after = ActivityException(std::move(fields))};
}

void ActivityDetailFormCubit::sendUpdateWithLinks(ActivityEdit edit) {
    // The id is copied first, because the edit is moved into the event before the links are sent.
    const QString id = edit.id();
    send(UpdateActivityEvent{std::move(edit)});
    send(SyncBidirectionalLinksEvent{id, state().relatedActivityIds});
}

// The whole plan is worked out from the loaded lists before the first event goes out, so none of
// these writes can alter what the plan was based on. Exceptions are sent first, then changes to
// existing rows, then the new row if the plan has one.
void ActivityDetailFormCubit::applyThisAndFollowing(const Activity &loaded, const Activity &base,
                                                    const QString &title, const QString &description,
                                                    const ResolvedTimes &times, const SeriesChanges &changes,
                                                    QDate day, const QDateTime &now) {
    // Each flag tells the plan whether the user changed that field; a field left alone is passed
    // as false.
    const ReplacedOverrides replaced{.times = changes.timeChanged,
                                     .reminder = changes.notificationChanged,
                                     .title = changes.titleChanged,
                                     .icon = changes.iconChanged,
                                     .description = changes.descriptionChanged,
                                     .type = changes.typeChanged,
                                     .priority = changes.priorityChanged,
                                     .colour = changes.colorValueChanged,
                                     .tags = changes.tagIdsChanged,
                                     .knowledgeItems = changes.knowledgeItemIdsChanged};
    // The day's status is its own: it goes onto the day's exception.
    const ThisAndFollowingPlan plan = planChangeThisAndFollowing(
        loaded, seriesEdit(loaded, base, false, title, description, times, now),
        loadedActivities(m_bloc.state()), loadedExceptions(m_bloc.state()), day, replaced,
        changes.statusChanged ? std::optional(state().selectedStatus) : std::nullopt, m_newId, now);
    for (const ActivityExceptionEdit &edit : plan.exceptionEdits)
        send(SaveActivityExceptionEvent{edit});
    for (qsizetype i = 0; i < plan.activityEdits.size(); ++i) {
        // Links are written for the first edited row and for the added one, but not for further
        // edited rows. A plan with three edits and a new row thus sends two link events.
        if (i == 0)
            sendUpdateWithLinks(plan.activityEdits[i]);
        else
            send(UpdateActivityEvent{plan.activityEdits[i]});
    }
    if (plan.addedMember) {
        send(AddActivityEvent{*plan.addedMember});
        send(SyncBidirectionalLinksEvent{plan.addedMember->id(), state().relatedActivityIds});
    }
}

// Runs in two stages: sendSave decides and sends, then this waits until the store has answered
// each event. The save record must be in place before sendSave starts, or its first events would
// go out uncounted.
QCoro::Task<ActivityDetailSaveResult>
ActivityDetailFormCubit::trySaveActivity(SeriesPrompt askSeries, QString title, QString description) {
    const auto self = m_lifetime.watch();
    // Shared between this coroutine, the cubit and the replies, so it lasts as long as the longest
    // of them.
    const auto writes = std::make_shared<SaveWrites>();
    m_saveWrites = writes;
    auto sending = sendSave(std::move(askSeries), std::move(title), std::move(description));
    const ActivityDetailSaveResult sent = co_await sending;
    // The cubit may have been destroyed during a prompt, so self is tested before the member is
    // read. The comparison leaves the record alone if another save has put its own in place
    // meanwhile.
    if (self && m_saveWrites == writes) m_saveWrites.reset();
    // A refused validation and a dismissed prompt both come before the first send, so there is
    // nothing to wait for.
    if (!std::holds_alternative<SaveSucceeded>(sent)) co_return sent;
    // From here on only locals are used, so the wait may outlast the cubit.
    auto storing = writes->running.finished();
    co_await storing;
    if (writes->failure) co_return SaveFailed{*writes->failure};
    co_return sent;
}

// Chooses among four outcomes: add a new activity, update a single one, ask how far a series
// change reaches, or write a series without asking. The success it returns means sent, not stored.
QCoro::Task<ActivityDetailSaveResult> ActivityDetailFormCubit::sendSave(SeriesPrompt askSeries, QString title,
                                                                        QString description) {
    title = title.trimmed();
    description = description.trimmed();
    if (auto refused = validate(title, description)) co_return SaveValidationFailed{*refused};

    // Not const, since both values are taken afresh after the series prompt.
    QDateTime now = m_clock.now();
    ResolvedTimes times = ActivityFormMapper::resolveTimes(state(), now);

    if (!m_activity) {
        // The id is made once here and shared by the add and the link event.
        const Activity created =
            ActivityFormMapper::buildNewActivity(state(), description, times, m_newId(), title, now);
        send(AddActivityEvent{created});
        send(SyncBidirectionalLinksEvent{created.id(), state().relatedActivityIds});
        co_return SaveSucceeded{};
    }

    const Activity activity = *m_activity;
    // A row that does not repeat itself but carries a root series id still goes the series way
    // below.
    if (!activity.rootSeriesId() && !activity.isRecurring()) {
        // Built on the copy the form opened with: a field the user left keeps what is stored now.
        sendUpdateWithLinks({.before = activity,
                             .after = ActivityFormMapper::buildUpdatedActivity(state(), activity, description,
                                                                               times, false, title, now)});
        co_return SaveSucceeded{};
    }

    const QDate day = getOccurrenceDate().date();
    // The stored row may be newer than the copy the form opened with: series edits build on this
    // one, while changes are detected against the opened copy.
    const Activity loaded = loadedCopy(activity);
    Activity base = loaded;
    // A completion is one more change, never the only one written: it is applied to the base
    // that the other changes are built on, and only when the user changed it here and it changes
    // the day as stored (a completion made elsewhere meanwhile stays).
    bool completionPending = false;
    if (activity.isRecurring()) {
        // If the form opened as not completed and the user picks completed, the day is marked on
        // the base, unless it has been completed elsewhere by now. If the user left the status
        // alone, wanted and shown are equal and the stored completion is not touched, whatever it
        // is.
        const bool wantsCompleted = state().selectedStatus == ActivityStatus::completed;
        const bool showedCompleted = m_opened.state.selectedStatus == ActivityStatus::completed;
        if (wantsCompleted != showedCompleted &&
            wantsCompleted != ActivityCompletion::isCompletedOnDay(base, day)) {
            base = wantsCompleted ? ActivityCompletion::markCompletedOnDay(base, day, now)
                                  : ActivityCompletion::unmarkCompletedOnDay(base, day, now);
            completionPending = true;
        }
    }

    // Compared with what the occurrence showed when the form opened, not with what it shows now.
    const ActivityException *existing = m_opened.exception ? &*m_opened.exception : nullptr;
    // The exception pointer leads into m_opened, not into the bloc's list, so it stays valid over
    // the prompt below for as long as the cubit lives.
    const SeriesChanges changes =
        ActivityFormMapper::detectSeriesChanges(state(), activity, description, times, existing, title);

    // The question is put when a field changed whose reach the user must choose; other changes go
    // on to the series update further down.
    if (changes.anyFieldChanged) {
        const auto self = m_lifetime.watch();
        const std::optional<ActivitySeriesEditChoice> choice = co_await askSeries();
        // Self is tested first, as everything after this line uses members. Nothing has been sent
        // yet, so leaving here writes nothing.
        if (!self || !choice) co_return SaveCancelled{};
        // The form may have changed while the prompt was open.
        now = m_clock.now();
        times = ActivityFormMapper::resolveTimes(state(), now);
        // Detected again from the current state, so edits made behind the prompt count too. Title
        // and description remain the ones passed in.
        const SeriesChanges chosen =
            ActivityFormMapper::detectSeriesChanges(state(), activity, description, times, existing, title);
        if (*choice == ActivitySeriesEditChoice::thisOnly) {
            // The completion lives on the series row, not on the exception, so it needs an update
            // of its own. Its two sides differ by the completion alone, and the user's other
            // changes stay off the series.
            if (completionPending) send(UpdateActivityEvent{{.before = loaded, .after = base}});
            // The day's own times stand on that day, not on the day the series began.
            ActivityDetailFormState onDay = state();
            onDay.selectedDueDate = day;
            const ResolvedTimes dayTimes = ActivityFormMapper::resolveTimes(onDay, now);
            send(SaveActivityExceptionEvent{occurrenceEdit(
                ActivityFormMapper::buildSeriesException(state(), chosen, day, description, dayTimes,
                                                         existing, activity.seriesId(), title, now,
                                                         m_newId()),
                day)});
            co_return SaveSucceeded{};
        }
        applyThisAndFollowing(loaded, base, title, description, times, chosen, day, now);
        co_return SaveSucceeded{};
    }

    // Reached when nothing changed that needs the prompt. The edit is limited to series fields and
    // already holds a pending completion through the base.
    ActivityEdit seriesUpdate = seriesEdit(loaded, base, true, title, description, times, now);
    if (changes.statusChanged) {
        send(SaveActivityExceptionEvent{
            occurrenceEdit(ActivityMutations::occurrenceStatusException(activity, day, existing,
                                                                        state().selectedStatus, now, m_newId),
                           day)});
        // With a changed status the exception is written in any case, so the row and its links are
        // sent only if the edit would alter the row as loaded.
        if (seriesUpdate.appliedTo(loaded) != loaded) sendUpdateWithLinks(std::move(seriesUpdate));
        co_return SaveSucceeded{};
    }
    // Sent without that comparison: saving an untouched recurring form still sends an update and a
    // link event.
    sendUpdateWithLinks(std::move(seriesUpdate));
    co_return SaveSucceeded{};
}

// Checks before saving, so that closing a form with invalid input answers none, not a validation
// failure. The trimming here serves the check; the texts are passed on as typed and trimmed again
// by the save.
QCoro::Task<std::optional<ActivityDetailSaveResult>>
ActivityDetailFormCubit::autoSave(SeriesPrompt askSeries, QString title, QString description) {
    if (validate(title.trimmed(), description.trimmed())) co_return std::nullopt;
    auto saving = trySaveActivity(std::move(askSeries), std::move(title), std::move(description));
    ActivityDetailSaveResult saved = co_await saving;
    co_return saved;
}

// Plans on the row as stored now, then sends in order: changed exceptions, rows that end earlier,
// and rows deleted outright. The plan is complete before the first event is sent.
void ActivityDetailFormCubit::deleteFollowing(const Activity &activity, QDate day) {
    const DeleteFollowingPlan plan =
        planDeleteFollowing(loadedCopy(activity), loadedActivities(m_bloc.state()),
                            loadedExceptions(m_bloc.state()), day, m_clock.now());
    for (const ActivityExceptionEdit &edit : plan.exceptionEdits)
        send(SaveActivityExceptionEvent{edit});
    for (const ActivityEdit &edit : plan.endedRows)
        send(UpdateActivityEvent{edit});
    for (const QString &id : plan.deletedIds)
        send(DeleteActivityEvent{id});
}

// Answers false for a new activity, a dismissed or refused prompt, or a cubit destroyed while the
// prompt was open. It does not wait for the store, so true says nothing about whether the write
// succeeded.
QCoro::Task<bool> ActivityDetailFormCubit::tryDeleteActivity(RecurringDeletePrompt askRecurring,
                                                             SimpleDeletePrompt askSimple) {
    if (!m_activity) co_return false;
    const Activity activity = *m_activity;
    const auto self = m_lifetime.watch();
    // A row that does not repeat is deleted whole after a plain confirmation, even if it has a
    // root series id.
    if (!activity.isRecurring()) {
        const std::optional<bool> confirmed = co_await askSimple();
        // Covers both a dismissed prompt, which gives none, and an explicit no.
        if (!self || confirmed != true) co_return false;
        send(DeleteActivityEvent{activity.id()});
        co_return true;
    }

    const std::optional<ActivityRecurringDeleteChoice> choice = co_await askRecurring();
    if (!self || !choice) co_return false;
    const QDate day = getOccurrenceDate().date();
    if (*choice == ActivityRecurringDeleteChoice::thisAndFuture) {
        // Earlier occurrences, their completions and their history stay.
        deleteFollowing(activity, day);
        co_return true;
    }

    const QDateTime now = m_clock.now();
    // Looked up after the prompt, so it reflects the day as stored now, and hidden exceptions are
    // included, so that a day already hidden is not given a second mark.
    const ActivityException *existing = ActivityExceptionList::findForActivityIncludingDeleted(
        loadedExceptions(m_bloc.state()), activity, day);
    // One occurrence is removed by hiding its day, and the series row stays as it is. A day with
    // no exception gets a new one that holds just the mark.
    if (!existing) {
        send(SaveActivityExceptionEvent{
            ActivityExceptionEdit::of(nullptr, ActivityException({.id = m_newId(),
                                                                  .seriesId = activity.seriesId(),
                                                                  .originalDate = day.startOfDay(),
                                                                  .isDeleted = true,
                                                                  .createdAt = now,
                                                                  .updatedAt = now}))});
    } else if (!existing->isDeleted()) {
        // Only the mark: what the day's change holds stays stored with it.
        send(SaveActivityExceptionEvent{
            ActivityExceptionEdit::of(existing, existing->copyWith({.updatedAt = now, .isDeleted = true}))});
    }
    // A day that was already hidden comes here with no event sent and still answers true, as the
    // occurrence is gone either way.
    co_return true;
}
