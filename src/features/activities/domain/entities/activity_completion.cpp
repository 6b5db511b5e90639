/*
 * Reads and changes the record of days on which an activity was done. The record lives in two
 * fields: `completedDates`, and `lastCompletedOn`, which decides only while the list is empty.
 * Marking and unmarking therefore write both in the same copy.
 */
#include "features/activities/domain/entities/activity_completion.h"

#include "core/utils/calendar_day.h"

#include <algorithm>

namespace ActivityCompletion {

// An empty side never matches, so two empty values are not the same day.
bool isSameDay(const std::optional<QDateTime> &a, const std::optional<QDateTime> &b) {
    return a && b && calendarDay(*a) == calendarDay(*b);
}

bool isCompletedOnDay(const Activity &activity, QDate day) {
    if (activity.completedDates().isEmpty()) {
        return activity.lastCompletedOn() && calendarDay(*activity.lastCompletedOn()) == day;
    }
    return std::ranges::any_of(activity.completedDates(),
                               [day](const QDateTime &completed) { return calendarDay(completed) == day; });
}

bool isActivityCompleted(const Activity &activity, QDate day) {
    // A completed status holds for every day, recurring or not; day records count only for
    // recurring activities.
    if (activity.status() == ActivityStatus::completed) return true;
    return activity.isRecurring() && isCompletedOnDay(activity, day);
}

Activity markCompletedOnDay(const Activity &activity, QDate day, const QDateTime &now) {
    const bool alreadyCompleted =
        std::ranges::any_of(activity.completedDates(),
                            [day](const QDateTime &completed) { return calendarDay(completed) == day; });
    // Marking twice adds no duplicate and leaves `updatedAt` alone.
    if (alreadyCompleted) return activity;
    const QDateTime midnight = startOfDay(day);
    QList<QDateTime> completedDates = activity.completedDates();
    completedDates.append(midnight);
    return activity.copyWith(
        {.updatedAt = now, .lastCompletedOn = midnight, .completedDates = completedDates});
}

Activity unmarkCompletedOnDay(const Activity &activity, QDate day, const QDateTime &now) {
    QList<QDateTime> remaining;
    for (const QDateTime &completed : activity.completedDates()) {
        if (calendarDay(completed) != day) remaining.append(completed);
    }
    // Marking order is not date order: 5, 3, 9 without 9 becomes 3, 5, so `last()` gives 5, the
    // latest day left.
    std::ranges::stable_sort(remaining, [](const QDateTime &a, const QDateTime &b) {
        return a.toMSecsSinceEpoch() < b.toMSecsSinceEpoch();
    });
    // `lastCompletedOn` has to go with the last entry, or the empty list would make it count as a
    // completed day again.
    if (remaining.isEmpty()) {
        return activity.copyWith(
            {.updatedAt = now, .completedDates = remaining, .resetLastCompletedOn = true});
    }
    return activity.copyWith(
        {.updatedAt = now, .lastCompletedOn = remaining.last(), .completedDates = remaining});
}

} // namespace ActivityCompletion
