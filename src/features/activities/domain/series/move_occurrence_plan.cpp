#include "features/activities/domain/series/move_occurrence_plan.h"

#include "core/utils/calendar_day.h"
#include "features/activities/domain/entities/activity_exception_list.h"
#include "features/activities/domain/entities/activity_recurrence.h"
#include "features/activities/domain/series/series_split.h"

namespace {

// Appends what hides the series' own occurrence on `day`: nothing when it is already hidden, the
// day's change turned into a marker (its overrides stay stored), or a new marker.
void hideOccurrence(QList<ActivityExceptionEdit> &toSave, const Activity &activity,
                    const QList<ActivityException> &exceptions, QDate day,
                    const std::function<QString()> &newId, const QDateTime &now) {
    const ActivityException *existing =
        ActivityExceptionList::findForActivityIncludingDeleted(exceptions, activity, day);
    if (existing) {
        if (!existing->isDeleted())
            toSave.append(ActivityExceptionEdit::of(
                existing, existing->copyWith({.updatedAt = now, .isDeleted = true})));
        return;
    }
    toSave.append(ActivityExceptionEdit::of(nullptr, ActivityException({.id = newId(),
                                                                        .seriesId = activity.seriesId(),
                                                                        .originalDate = startOfDay(day),
                                                                        .isDeleted = true,
                                                                        .createdAt = now,
                                                                        .updatedAt = now})));
}

} // namespace

MoveOccurrencePlan planMoveThisRecurringOccurrence(const Activity &activity,
                                                   const QList<ActivityException> &exceptions,
                                                   QDate targetDay, const std::optional<QDateTime> &dueTime,
                                                   const std::optional<QDateTime> &endTime,
                                                   const std::function<QString()> &newId,
                                                   const QDateTime &now, QDate sourceDay) {
    QList<ActivityExceptionEdit> toSave;
    hideOccurrence(toSave, activity, exceptions, sourceDay, newId, now);
    // On the source day itself the marker just planned already hides it; a second would be a duplicate.
    if (targetDay != sourceDay && ActivityRecurrence::occursOnDay(activity, targetDay))
        hideOccurrence(toSave, activity, exceptions, targetDay, newId, now);

    // The copy stands on its own day whole: its end date and an end it keeps go with it, or its
    // span would end before it starts and no time view would show it.
    Activity moved = SeriesSplit::placedOn(activity, targetDay)
                         .copyWith({.id = newId(),
                                    .periodicity = ActivityPeriodicity::none,
                                    .dueTime = dueTime,
                                    .endTime = endTime,
                                    .createdAt = now,
                                    .updatedAt = now,
                                    .resetDueTime = !dueTime,
                                    .resetEndTime = !dueTime,
                                    .resetRepeatEndDate = true,
                                    .resetRepeatCount = true,
                                    .resetRootSeriesId = true});
    return {.exceptionsToSave = std::move(toSave), .movedActivity = std::move(moved)};
}
