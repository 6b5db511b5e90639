/*
 * Plans giving one pair of times to a whole series. The root is updated first, and its resulting
 * times are then copied to the members split off it, so that all rows agree. Nothing is stored
 * here; the plan is only returned.
 */
#include "features/activities/domain/series/apply_series_time_plan.h"

#include <algorithm>

namespace {

Activity withTimes(const Activity &activity, const std::optional<QDateTime> &dueTime,
                   const std::optional<QDateTime> &endTime, const QDateTime &now) {
    // Without a due time an end time is dropped as well. The reset flags are needed because an
    // absent value in `copyWith` keeps the old one.
    const bool untimed = !dueTime.has_value();
    return activity.copyWith({.dueTime = dueTime,
                              .endTime = endTime,
                              .updatedAt = now,
                              .resetDueTime = untimed,
                              .resetEndTime = untimed || !endTime.has_value()});
}

} // namespace

ApplySeriesTimePlan planApplyTimeChangesToSeries(const Activity &activity, const QList<Activity> &activities,
                                                 const QList<ActivityException> &exceptions,
                                                 const std::optional<QDateTime> &dueTime,
                                                 const std::optional<QDateTime> &endTime,
                                                 const QDateTime &now) {
    const QString seriesId = activity.seriesId();
    // When the list doesn't hold the root, the passed activity takes its place and is updated
    // under its own id.
    const auto root = std::ranges::find_if(activities, [&](const Activity &a) { return a.id() == seriesId; });
    const Activity updatedRoot =
        withTimes(root != activities.cend() ? *root : activity, dueTime, endTime, now);

    QStringList exceptionIdsToDelete;
    for (const ActivityException &e : exceptions) {
        if (e.seriesId() == seriesId && !e.isDeleted()) exceptionIdsToDelete.append(e.id());
    }

    QList<Activity> updatedMembers;
    for (const Activity &a : activities) {
        // The id check keeps the root out of the members, so it isn't written twice even if it
        // names itself as its root.
        if (a.rootSeriesId() == seriesId && a.id() != seriesId)
            updatedMembers.append(withTimes(a, updatedRoot.dueTime(), updatedRoot.endTime(), now));
    }
    return {.exceptionIdsToDelete = std::move(exceptionIdsToDelete),
            .updatedRoot = updatedRoot,
            .updatedMembers = std::move(updatedMembers)};
}
