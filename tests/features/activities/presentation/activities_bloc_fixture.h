/*
 * Wires an ActivitiesBloc to real use cases over an in-memory repository and a manual clock, so
 * tests can drive it by events and compare its state with the store. A test seeds the store
 * through the constructor, calls start to begin both watches, and then adds events to bloc. After
 * a write, settle runs the event loop until the loaded lists have caught up with the store. Tests
 * of earlier states skip start and add the events themselves.
 */
#pragma once

#include "core/clock/manual_clock.h"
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
#include "features/activities/presentation/bloc/activities_bloc.h"
#include "support/fake_activities_repository.h"
#include "support/task_runner.h"

#include <memory>

namespace test_support {

// A real activities state holder over the in-memory store, with its use cases.
struct ActivitiesBlocRig {
    // The lists are in the store before any watch begins. The fixed default time keeps time stamps
    // predictable until a test moves the clock.
    explicit ActivitiesBlocRig(QList<Activity> activities = {}, QList<ActivityException> exceptions = {},
                               QDateTime now = QDateTime(QDate(2026, 3, 4), QTime(9, 0)))
        : clock(now), repository(std::move(activities), std::move(exceptions)) {}

    // Starts both watches, as the app-wide providers do, and waits for the first loaded state
    // that carries the store's exceptions.
    void start() {
        bloc.add(WatchActivitiesEvent{});
        bloc.add(WatchActivityExceptionsEvent{});
        settle();
    }
    void settle() {
        // Both lists are compared because they arrive through separate watches, and a loaded state
        // may appear before the exceptions do. Activities are compared with liveStored, since the
        // loaded list leaves out deleted ones.
        processEventsUntil([&] {
            const auto *loaded = std::get_if<ActivitiesLoaded>(&bloc.state());
            return loaded && loaded->activities == liveStored() &&
                   loaded->exceptions == repository.storedExceptions();
        });
    }
    QList<Activity> liveStored() const {
        QList<Activity> live;
        for (const Activity &a : repository.storedActivities())
            if (!a.isDeleted()) live.append(a);
        return live;
    }
    // Returns a copy, deleted activities included, so a test can look at what loaded lists hide.
    // An unknown id gives no value, so check before dereferencing.
    std::optional<Activity> stored(const QString &id) const {
        for (const Activity &a : repository.storedActivities())
            if (a.id() == id) return a;
        return std::nullopt;
    }

    // The order of these members matters. The use cases take references to the repository and the
    // clock, and the bloc is built from the use cases, so it comes last. Destruction runs in
    // reverse, which ends the bloc while everything it was built from still exists.
    ManualClock clock;
    FakeActivitiesRepository repository;
    AddActivity add{repository};
    DeleteActivity remove{repository};
    DeleteActivityException deleteException{repository};
    GetActivities get{repository};
    GetActivityExceptions getExceptions{repository};
    ReorderActivities reorder{repository};
    SaveActivityException saveException{repository};
    UpdateActivity update{repository, clock};
    WatchActivities watch{repository};
    WatchActivityExceptions watchExceptions{repository};
    ActivitiesBloc bloc{
        {add, remove, deleteException, get, reorder, saveException, update, watch, watchExceptions},
        getExceptions,
        clock};
};

} // namespace test_support
