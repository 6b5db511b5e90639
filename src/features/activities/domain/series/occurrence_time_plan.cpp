/*
 * Plans new times for one occurrence as a single exception edit. The day's change is updated when
 * one is found, and otherwise a new one is made, so the series row itself isn't written.
 */
#include "features/activities/domain/series/occurrence_time_plan.h"

#include "core/utils/calendar_day.h"
#include "features/activities/domain/entities/activity_exception_list.h"

ActivityExceptionEdit planUpdateRecurringOccurrenceTime(
    const Activity &activity, const QList<ActivityException> &exceptions, QDate day, const QDateTime &dueTime,
    const std::optional<QDateTime> &endTime, const std::function<QString()> &newId, const QDateTime &now) {
    // The copy keeps the change's other overrides, and passing `existing` as the starting point
    // lets the edit tell what differs.
    if (const ActivityException *existing = ActivityExceptionList::findForActivity(exceptions, activity, day))
        return ActivityExceptionEdit::of(
            existing,
            existing->copyWith({.updatedAt = now, .overrideDueTime = dueTime, .overrideEndTime = endTime}));
    // An occurrence is identified by the start of its day, not by its due time. `newId` is called
    // on this path only.
    return ActivityExceptionEdit::of(nullptr, ActivityException({.id = newId(),
                                                                 .seriesId = activity.seriesId(),
                                                                 .originalDate = startOfDay(day),
                                                                 .overrideDueTime = dueTime,
                                                                 .overrideEndTime = endTime,
                                                                 .isDeleted = false,
                                                                 .createdAt = now,
                                                                 .updatedAt = now}));
}
