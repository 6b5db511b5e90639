/*
 * Lets callers read the bloc's state without testing which state it is. The functions return
 * references, not copies, so a result is valid only as long as the state, list or fallback it came
 * from.
 */
#include "features/activities/presentation/bloc/activities_state.h"

#include <algorithm>

const QList<Activity> &loadedActivities(const ActivitiesState &state) {
    // Static, so the reference stays valid after the call when nothing is loaded.
    static const QList<Activity> none;
    const auto *loaded = std::get_if<ActivitiesLoaded>(&state);
    return loaded ? loaded->activities : none;
}

const QList<ActivityException> &loadedExceptions(const ActivitiesState &state) {
    static const QList<ActivityException> none;
    const auto *loaded = std::get_if<ActivitiesLoaded>(&state);
    return loaded ? loaded->exceptions : none;
}

// The fallback must outlive the result, since it is returned itself when no activity has the id.
const Activity &loadedCopyOf(const QList<Activity> &activities, const QString &id, const Activity &fallback) {
    const auto found =
        std::find_if(activities.begin(), activities.end(), [&](const Activity &a) { return a.id() == id; });
    return found != activities.end() ? *found : fallback;
}
