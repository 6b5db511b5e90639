/*
 * Builds an ActivitiesBloc for tests directly on a repository and a clock, by keeping one object
 * of each use case it needs beside it. The constructor hands the repository to the use cases,
 * gives the clock to the update use case and to the bloc, and then passes the use cases to the
 * bloc.
 */
#pragma once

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
#include "features/activities/presentation/bloc/activities_bloc.h"

namespace test_support {

// The activities state holder over any repository (a SQLite file's, say), with its use cases,
// wired as the app wires them. The repository and the clock outlive it.
struct WiredActivitiesBloc {
    // Members are built in the order they are declared, whatever the order here. The bloc takes
    // the exception reader as an argument of its own, outside the braced group.
    WiredActivitiesBloc(ActivitiesRepository &repository, const Clock &clock)
        : add(repository), remove(repository), deleteException(repository), get(repository),
          getExceptions(repository), reorder(repository), saveException(repository),
          update(repository, clock), watch(repository), watchExceptions(repository),
          bloc({add, remove, deleteException, get, reorder, saveException, update, watch, watchExceptions},
               getExceptions, clock) {}

    AddActivity add;
    DeleteActivity remove;
    DeleteActivityException deleteException;
    GetActivities get;
    GetActivityExceptions getExceptions;
    ReorderActivities reorder;
    SaveActivityException saveException;
    UpdateActivity update;
    WatchActivities watch;
    WatchActivityExceptions watchExceptions;
    // Stays last: the use cases must exist before it is built from them, and they are destroyed
    // after it.
    ActivitiesBloc bloc;
};

} // namespace test_support
