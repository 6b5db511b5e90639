/*
 * Plans deleting an occurrence and those after it. The chosen row is ended or deleted, then the
 * other rows of its series are sorted by start day, and last the exceptions are marked. That last
 * step depends on whether the first two left a row.
 */
#include "features/activities/domain/series/delete_following_plan.h"

#include "core/utils/calendar_day.h"
#include "features/activities/domain/entities/activity_date_range.h"
#include "features/activities/domain/entities/activity_exception_list.h"
#include "features/activities/domain/series/series_split.h"

DeleteFollowingPlan planDeleteFollowing(const Activity &row, const QList<Activity> &activities,
                                        const QList<ActivityException> &exceptions, QDate day,
                                        const QDateTime &now) {
    DeleteFollowingPlan plan;
    if (SeriesSplit::occursBefore(row, day))
        plan.endedRows.append({.before = row, .after = SeriesSplit::endedBefore(row, day, now)});
    else
        plan.deletedIds.append(row.id());

    bool rowsLeft = !plan.endedRows.isEmpty();
    for (const Activity &other : SeriesSplit::rowsOf(activities, row.seriesId())) {
        if (other.id() == row.id()) continue;
        // For a chosen day of 10 June, a row starting on the 10th goes and one starting on the 9th
        // stays; a row without a start day stays too.
        const std::optional<QDate> start = ActivityDateRange::startDay(other);
        if (start && *start >= day)
            plan.deletedIds.append(other.id());
        else
            rowsLeft = true;
    }

    for (const ActivityException &exception : ActivityExceptionList::inEffect(exceptions)) {
        if (exception.seriesId() != row.seriesId() || exception.isDeleted()) continue;
        // While a row is left, changes before the day still belong to occurrences that remain.
        if (rowsLeft && calendarDay(exception.originalDate()) < day) continue;
        // Only the mark: what the occurrence's change holds stays stored with it.
        plan.exceptionEdits.append(
            ActivityExceptionEdit::of(&exception, exception.copyWith({.updatedAt = now, .isDeleted = true})));
    }
    return plan;
}
