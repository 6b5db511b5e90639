/*
 * Turns events into use case calls and their answers into states. The two watch streams do not
 * emit states themselves: their callbacks add events, and the handlers of those events update the
 * lists. A write that succeeds leaves the lists alone, so its effect shows only when a stream or a
 * read brings new data. Handlers that wait for an answer take a lifetime watch first and test it
 * before touching the bloc again, because the bloc may be destroyed during the wait.
 */
#include "features/activities/presentation/bloc/activities_bloc.h"

#include "core/clock/clock.h"
#include "features/activities/domain/usecases/add_activity.h"
#include "features/activities/domain/usecases/delete_activity.h"
#include "features/activities/domain/usecases/delete_activity_exception.h"
#include "features/activities/domain/usecases/get_activities.h"
#include "features/activities/domain/usecases/get_activity_exceptions.h"
#include "features/activities/domain/usecases/reorder_activities.h"
#include "features/activities/domain/usecases/save_activity_exception.h"
#include "features/activities/domain/usecases/update_activity.h"
#include "features/activities/domain/usecases/watch_activities.h"
#include "features/activities/domain/usecases/watch_activity_exceptions.h"

#include <QHash>

// Starts in the initial state and reads nothing; loading and watching begin with their events.
ActivitiesBloc::ActivitiesBloc(UseCases useCases, GetActivityExceptions &getExceptions, const Clock &clock,
                               QObject *parent)
    : Bloc(ActivitiesInitial{}, parent), m_useCases(useCases), m_getExceptions(getExceptions),
      m_clock(clock) {}

// Cancels both streams, whose callbacks would otherwise go on adding events to a closed bloc.
void ActivitiesBloc::onClose() {
    m_watch.cancel();
    m_watchExceptions.cancel();
}

void ActivitiesBloc::reportWriteFailure(const Failure &failure) {
    if (const auto *loaded = std::get_if<ActivitiesLoaded>(&state())) {
        ActivitiesLoaded next = *loaded;
        // The number tells apart two failures with the same text: the first reported on a loaded
        // state gets 1, the next 2.
        next.writeFailure = ActivitiesWriteFailure{failure.message(), ++m_failureSequence};
        emitState(std::move(next));
        return;
    }
    // Without loaded lists there is nothing to keep on show, so the failure becomes the whole
    // state.
    emitState(ActivitiesError{failure.message()});
}

// Builds a loaded state from new activities and the exceptions received so far, with the other
// fields at their defaults, so no earlier error is carried over.
ActivitiesLoaded ActivitiesBloc::freshLoaded(QList<Activity> activities) const {
    return ActivitiesLoaded{.activities = std::move(activities), .exceptions = m_exceptions};
}

QCoro::Task<> ActivitiesBloc::on(LoadActivitiesEvent) {
    const auto self = m_lifetime.watch();
    emitState(ActivitiesLoading{});
    auto reading = m_useCases.get.call(NoParams{});
    auto activities = co_await std::move(reading);
    // After the wait the bloc may be gone, and emitting would touch a destroyed object.
    if (!self) co_return;
    if (!activities) {
        emitState(ActivitiesError{activities.error().message()});
        co_return;
    }
    emitState(freshLoaded(std::move(*activities)));
}

QCoro::Task<> ActivitiesBloc::on(WatchActivitiesEvent) {
    // A repeated watch event replaces the running stream, so updates are not delivered twice.
    m_watch.cancel();
    emitState(ActivitiesLoading{});
    m_watch = m_useCases.watch.call().listen(
        this, [this](const QList<Activity> &activities) { add(ActivitiesUpdatedEvent{activities}); },
        [this](const Failure &failure) { add(ActivitiesWatchFailedEvent{failure.message()}); });
    co_return;
}

QCoro::Task<> ActivitiesBloc::on(ActivitiesUpdatedEvent event) {
    if (const auto *loaded = std::get_if<ActivitiesLoaded>(&state())) {
        ActivitiesLoaded next = *loaded;
        next.activities = std::move(event.activities);
        // New data shows that the stream works again, so its error is cleared; the exceptions and
        // a reported write failure stay in the copied state.
        next.errorMessage.reset();
        emitState(std::move(next));
    } else {
        emitState(freshLoaded(std::move(event.activities)));
    }
    co_return;
}

// A stream error is added to the loaded state, which keeps its lists; in other states it becomes
// the error state.
QCoro::Task<> ActivitiesBloc::on(ActivitiesWatchFailedEvent event) {
    if (const auto *loaded = std::get_if<ActivitiesLoaded>(&state())) {
        ActivitiesLoaded next = *loaded;
        next.errorMessage = std::move(event.message);
        emitState(std::move(next));
    } else {
        emitState(ActivitiesError{std::move(event.message)});
    }
    co_return;
}

QCoro::Task<> ActivitiesBloc::on(WatchActivityExceptionsEvent) {
    m_watchExceptions.cancel();
    // Errors of this stream are dropped: the last list stays.
    m_watchExceptions = m_useCases.watchExceptions.call().listen(
        this, [this](const QList<ActivityException> &list) { add(ActivityExceptionsUpdatedEvent{list}); },
        [](const Failure &) {});
    co_return;
}

QCoro::Task<> ActivitiesBloc::on(ActivityExceptionsUpdatedEvent event) {
    // Stored whatever the state is; when nothing is loaded, the next freshLoaded puts the list
    // into the state.
    m_exceptions = std::move(event.exceptions);
    if (const auto *loaded = std::get_if<ActivitiesLoaded>(&state())) {
        ActivitiesLoaded next = *loaded;
        next.exceptions = m_exceptions;
        emitState(std::move(next));
    }
    co_return;
}

QCoro::Task<> ActivitiesBloc::on(AddActivityEvent event) {
    // Lives until the coroutine returns, so the write counts as pending through the wait and the
    // reply.
    const auto ticket = m_writes.begin();
    const auto self = m_lifetime.watch();
    auto writing = m_useCases.add.call(AddActivityParams{std::move(event.activity)});
    auto done = co_await std::move(writing);
    // Once the bloc has ended, neither the sender's reply nor the state is touched.
    if (!self) co_return;
    // A sender that takes the failure shows it where the user is; otherwise the views do.
    const bool taken = event.reply(done ? std::nullopt : std::optional(done.error()));
    if (!done && !taken) reportWriteFailure(done.error());
}

// The use case checks the new copy first, so a refused title arrives here the same way as a failed
// store.
QCoro::Task<> ActivitiesBloc::on(UpdateActivityEvent event) {
    const auto ticket = m_writes.begin();
    const auto self = m_lifetime.watch();
    auto writing = m_useCases.update.call(UpdateActivityParams{std::move(event.edit)});
    auto done = co_await std::move(writing);
    if (!self) co_return;
    // A sender that takes the failure shows it where the user is; otherwise the views do.
    const bool taken = event.reply(done ? std::nullopt : std::optional(done.error()));
    if (!done && !taken) reportWriteFailure(done.error());
}

// An empty id is refused by the use case and reported like a failed write.
QCoro::Task<> ActivitiesBloc::on(DeleteActivityEvent event) {
    const auto ticket = m_writes.begin();
    const auto self = m_lifetime.watch();
    auto writing = m_useCases.remove.call(DeleteActivityParams{std::move(event.activityId)});
    auto done = co_await std::move(writing);
    if (!self) co_return;
    // A sender that takes the failure shows it where the user is; otherwise the views do.
    const bool taken = event.reply(done ? std::nullopt : std::optional(done.error()));
    if (!done && !taken) reportWriteFailure(done.error());
}

QCoro::Task<> ActivitiesBloc::on(SaveActivityExceptionEvent event) {
    const auto ticket = m_writes.begin();
    const auto self = m_lifetime.watch();
    auto writing = m_useCases.saveException.call(SaveActivityExceptionParams{std::move(event.edit)});
    auto done = co_await std::move(writing);
    if (!self) co_return;
    // A sender that takes the failure shows it where the user is; otherwise the views do.
    const bool taken = event.reply(done ? std::nullopt : std::optional(done.error()));
    if (!done && !taken) reportWriteFailure(done.error());
}

QCoro::Task<> ActivitiesBloc::on(DeleteActivityExceptionEvent event) {
    const auto ticket = m_writes.begin();
    const auto self = m_lifetime.watch();
    auto writing =
        m_useCases.deleteException.call(DeleteActivityExceptionParams{std::move(event.exceptionId)});
    auto done = co_await std::move(writing);
    if (!self) co_return;
    // A sender that takes the failure shows it where the user is; otherwise the views do.
    const bool taken = event.reply(done ? std::nullopt : std::optional(done.error()));
    if (!done && !taken) reportWriteFailure(done.error());
}

QCoro::Task<> ActivitiesBloc::on(ReorderActivitiesEvent event) {
    // With no loaded list the event is dropped before a write is counted.
    if (!std::holds_alternative<ActivitiesLoaded>(state())) co_return;
    const auto ticket = m_writes.begin();
    const auto self = m_lifetime.watch();
    auto writing = m_useCases.reorder.call(std::move(event.activities));
    auto done = co_await std::move(writing);
    // The event carries no reply, so a failure goes to the state. The order on show was not
    // changed beforehand, so there is nothing to roll back.
    if (self && !done) reportWriteFailure(done.error());
}

QCoro::Task<> ActivitiesBloc::on(BatchUpdateActivitiesEvent event) {
    if (!std::holds_alternative<ActivitiesLoaded>(state())) co_return;
    const auto ticket = m_writes.begin();
    const auto self = m_lifetime.watch();
    // Each edit is awaited before the next one starts. If the second of three fails, the first
    // stays written and the third is not sent.
    for (ActivityEdit &edit : event.edits) {
        auto writing = m_useCases.update.call(UpdateActivityParams{std::move(edit)});
        auto done = co_await std::move(writing);
        if (!self) co_return;
        if (!done) {
            reportWriteFailure(done.error());
            co_return;
        }
    }
}

// Reads both lists again after a sync. No loading state is emitted, so the views keep what they
// show during the reads.
QCoro::Task<> ActivitiesBloc::on(ActivitiesSyncDataAppliedEvent) {
    const auto self = m_lifetime.watch();
    // Both reads are started before either answer is looked at.
    auto readingActivities = m_useCases.get.call(NoParams{});
    auto readingExceptions = m_getExceptions.call(NoParams{});
    auto activities = co_await std::move(readingActivities);
    auto exceptions = co_await std::move(readingExceptions);
    // A failed read of the activities leaves the current state in place and reports nothing, even
    // when the exceptions were read.
    if (!self || !activities) co_return;
    if (const auto *loaded = std::get_if<ActivitiesLoaded>(&state())) {
        // On a loaded state both lists change together or not at all, so new activities are not
        // paired with exceptions from before the sync.
        if (!exceptions) co_return;
        m_exceptions = std::move(*exceptions);
        ActivitiesLoaded next = *loaded;
        next.activities = std::move(*activities);
        next.exceptions = m_exceptions;
        emitState(std::move(next));
        co_return;
    }
    // With nothing loaded there is no pair to protect: the activities are shown even if the
    // exceptions could not be read, along with the last exceptions known.
    if (exceptions) m_exceptions = std::move(*exceptions);
    emitState(freshLoaded(std::move(*activities)));
}

QCoro::Task<> ActivitiesBloc::on(SyncBidirectionalLinksEvent event) {
    const auto ticket = m_writes.begin();
    const auto *loaded = std::get_if<ActivitiesLoaded>(&state());
    if (!loaded) {
        // The sender is still answered, without a failure, although no link is written.
        event.reply(std::nullopt);
        co_return;
    }
    // Copied before the first wait, because `loaded` points into the state, which other events may
    // replace while a link is being written.
    QHash<QString, Activity> byId;
    byId.reserve(loaded->activities.size());
    for (const Activity &activity : loaded->activities)
        byId.insert(activity.id(), activity);

    const auto self = m_lifetime.watch();
    for (const QString &relatedId : std::as_const(event.relatedActivityIds)) {
        // An activity is not linked back to itself.
        if (relatedId == event.activityId) continue;
        auto found = byId.constFind(relatedId);
        // Ids not in the list and activities that already link back are skipped. For activity A
        // related to A, B and C, where C already links to A, only B is written.
        if (found == byId.constEnd() || found->relatedActivityIds().contains(event.activityId)) continue;
        QStringList links = found->relatedActivityIds();
        links.append(event.activityId);
        // Only the link is added, to the list as stored: the loaded copy may miss a save still
        // on its way (the other activity's form, a sync).
        ActivityEdit linked{.before = *found,
                            .after =
                                found->copyWith({.updatedAt = m_clock.now(), .relatedActivityIds = links})};
        auto writing = m_useCases.update.call(UpdateActivityParams{std::move(linked)});
        // The result is not looked at, so one failed link does not keep the remaining ones from
        // being tried.
        co_await std::move(writing);
        if (!self) co_return;
    }
    // A link back is the other activity's, not part of what the sender saved.
    event.reply(std::nullopt);
}
