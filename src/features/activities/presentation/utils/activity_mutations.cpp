/*
 * Builds changed copies of activities and occurrence exceptions, and counts completion over a run
 * of days. A toggle and withLinkedIds change the activity itself, while the two exception builders
 * record a change for one day and leave the series as it is. The functions keep no state, so the
 * counts are worked out anew from the lists passed in.
 */
#include "features/activities/presentation/utils/activity_mutations.h"

#include "features/activities/domain/entities/activity_completion.h"
#include "features/activities/domain/statistics/activity_stats_index.h"
#include "features/activities/domain/statistics/range_stats_index.h"
#include "features/activities/presentation/bloc/activities_state.h"

namespace ActivityMutations {

Activity toggleActivityCompletion(const QList<Activity> &activities, bool completed, QDate day,
                                  const Activity &activity, const QDateTime &now) {
    const Activity &base = loadedCopyOf(activities, activity.id(), activity);
    // A single status cannot tell which days of a series are done, so completion is recorded for
    // the day.
    if (base.isRecurring()) {
        return completed ? ActivityCompletion::markCompletedOnDay(base, day, now)
                         : ActivityCompletion::unmarkCompletedOnDay(base, day, now);
    }
    if (completed) {
        // The completed day is the day shown, not the moment of the click: ticking yesterday's row
        // today stores yesterday, and only updatedAt takes `now`.
        return base.copyWith(
            {.status = ActivityStatus::completed, .updatedAt = now, .lastCompletedOn = day.startOfDay()});
    }
    // Clearing the day needs the reset flag, as an unset value in the changes leaves the field
    // alone. The earlier status is not restored here; ActivityCompletionUndo::revert does that.
    return base.copyWith(
        {.status = ActivityStatus::notStarted, .updatedAt = now, .resetLastCompletedOn = true});
}

ActivityException occurrenceStatusException(const Activity &activity, QDate day,
                                            const ActivityException *existing, ActivityStatus status,
                                            const QDateTime &now, const IdGenerator &newId) {
    // `day` and `newId` are used only when there is no exception yet; an existing one keeps its id
    // and original date.
    const ActivityException base = existing ? *existing
                                            : ActivityException({.id = newId(),
                                                                 .seriesId = activity.seriesId(),
                                                                 .originalDate = day.startOfDay(),
                                                                 .createdAt = now,
                                                                 .updatedAt = now});
    return base.copyWith({.updatedAt = now, .overrideStatus = status});
}

// Reads the activity's own lists; overrides held by an exception are not looked at.
QStringList linkedIds(const Activity &activity, LinkedItems items) {
    return items == LinkedItems::tags ? activity.tagIds() : activity.knowledgeItemIds();
}

// Replaces the whole list: with tags {a, b}, passing {b} removes a. To add one link, pass the
// current ids plus the new one.
Activity withLinkedIds(const Activity &activity, LinkedItems items, const QStringList &ids,
                       const QDateTime &now) {
    if (items == LinkedItems::tags) return activity.copyWith({.tagIds = ids, .updatedAt = now});
    return activity.copyWith({.knowledgeItemIds = ids, .updatedAt = now});
}

ActivityException occurrenceLinksException(const Activity &activity, QDate day,
                                           const ActivityException *existing, LinkedItems items,
                                           const QStringList &ids, const QDateTime &now,
                                           const IdGenerator &newId) {
    // An empty `ids` still sets the override, so the occurrence then has no links even where its
    // series has some. The other list's override stays as it was.
    ActivityException::Fields f = existing ? existing->fields()
                                           : ActivityException::Fields{.id = newId(),
                                                                       .seriesId = activity.seriesId(),
                                                                       .originalDate = day.startOfDay(),
                                                                       .createdAt = now};
    (items == LinkedItems::tags ? f.overrideTagIds : f.overrideKnowledgeItemIds) = ids;
    f.updatedAt = now;
    return ActivityException(std::move(f));
}

std::pair<int, int> dayRangeCompletion(const QList<Activity> &activities, int count,
                                       const QList<ActivityException> &exceptions, QDate start) {
    const auto index = ActivityStatsIndex::build(activities, exceptions);
    // The first day counts: 7 days from a Monday end with the Sunday.
    const RangeStats range = RangeStatsIndex::rangeStats(index, count, start);
    return {range.completedCount(), range.plannedCount()};
}

double dayRangeCompletionFraction(const QList<Activity> &activities, int count,
                                  const QList<ActivityException> &exceptions, QDate start) {
    const auto [completed, planned] = dayRangeCompletion(activities, count, exceptions, start);
    // The check avoids dividing zero by zero, and the casts keep the fraction: 3 of 4 gives 0.75,
    // where integer division would give 0.
    return planned == 0 ? 0.0 : double(completed) / double(planned);
}

} // namespace ActivityMutations
