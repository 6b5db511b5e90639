#include "features/activities/presentation/bloc/activities_state.h"

const QList<Activity> &loadedActivities(const ActivitiesState &state) {
    static const QList<Activity> none;
    const auto *loaded = std::get_if<ActivitiesLoaded>(&state);
    return loaded ? loaded->activities : none;
}

const QList<ActivityException> &loadedExceptions(const ActivitiesState &state) {
    static const QList<ActivityException> none;
    const auto *loaded = std::get_if<ActivitiesLoaded>(&state);
    return loaded ? loaded->exceptions : none;
}
