#pragma once

#include "core/async/lifetime.h"
#include "core/async/pending_writes.h"

#include "core/async/subscription.h"
#include "core/bloc/bloc.h"
#include "features/activities/presentation/bloc/activities_event.h"
#include "features/activities/presentation/bloc/activities_state.h"

#include <qcoro/qcorotask.h>

class AddActivity;
class Clock;
class DeleteActivity;
class DeleteActivityException;
class Failure;
class GetActivities;
class GetActivityExceptions;
class ReorderActivities;
class SaveActivityException;
class UpdateActivity;
class WatchActivities;
class WatchActivityExceptions;

// The one path by which activities and occurrence exceptions change. Follows both watch streams
// and runs the writes; a failed write is reported without emptying the views, and told to its
// sender when the event asks. Every write counts in `pendingWrites` until it has run. UI thread
// only; the use cases and the clock must outlive it.
class ActivitiesBloc final : public Bloc<ActivitiesBloc, ActivitiesEvent, ActivitiesState> {
public:
    struct UseCases {
        AddActivity &add;
        DeleteActivity &remove;
        DeleteActivityException &deleteException;
        GetActivities &get;
        ReorderActivities &reorder;
        SaveActivityException &saveException;
        UpdateActivity &update;
        WatchActivities &watch;
        WatchActivityExceptions &watchExceptions;
    };
    ActivitiesBloc(UseCases useCases, GetActivityExceptions &getExceptions, const Clock &clock,
                   QObject *parent = nullptr);
    ~ActivitiesBloc() override { m_lifetime.end(); }

    PendingWrites &pendingWrites() { return m_writes; }

protected:
    void onClose() override;

private:
    friend class Bloc<ActivitiesBloc, ActivitiesEvent, ActivitiesState>;
    QCoro::Task<> on(LoadActivitiesEvent event);
    QCoro::Task<> on(WatchActivitiesEvent event);
    QCoro::Task<> on(AddActivityEvent event);
    QCoro::Task<> on(UpdateActivityEvent event);
    QCoro::Task<> on(DeleteActivityEvent event);
    QCoro::Task<> on(ActivitiesUpdatedEvent event);
    QCoro::Task<> on(ActivitiesWatchFailedEvent event);
    QCoro::Task<> on(ReorderActivitiesEvent event);
    QCoro::Task<> on(BatchUpdateActivitiesEvent event);
    QCoro::Task<> on(ActivitiesSyncDataAppliedEvent event);
    QCoro::Task<> on(SyncBidirectionalLinksEvent event);
    QCoro::Task<> on(WatchActivityExceptionsEvent event);
    QCoro::Task<> on(SaveActivityExceptionEvent event);
    QCoro::Task<> on(DeleteActivityExceptionEvent event);
    QCoro::Task<> on(ActivityExceptionsUpdatedEvent event);

    void reportWriteFailure(const Failure &failure);
    ActivitiesLoaded freshLoaded(QList<Activity> activities) const;

    UseCases m_useCases;
    GetActivityExceptions &m_getExceptions;
    const Clock &m_clock;
    Subscription m_watch;
    Subscription m_watchExceptions;
    PendingWrites m_writes;
    // Kept apart from the state, so a list that arrives before the first data, or while an
    // error is shown, is not lost.
    QList<ActivityException> m_exceptions;
    int m_failureSequence = 0;
    Lifetime m_lifetime;
};
