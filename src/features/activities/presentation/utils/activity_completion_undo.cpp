#include "features/activities/presentation/utils/activity_completion_undo.h"

#include "features/activities/domain/entities/activity_completion.h"

namespace ActivityCompletionUndo {

Before snapshot(const Activity &stored, QDate day) {
    return {.status = stored.status(),
            .lastCompletedOn = stored.lastCompletedOn(),
            .completedDates = stored.completedDates(),
            .dayWasCompleted = ActivityCompletion::isCompletedOnDay(stored, day)};
}

Activity revert(const Activity &current, const Before &before, QDate day, const QDateTime &now) {
    if (current.isRecurring()) {
        if (before.dayWasCompleted)
            return current.copyWith({.updatedAt = now,
                                     .lastCompletedOn = before.lastCompletedOn,
                                     .resetLastCompletedOn = !before.lastCompletedOn});
        return ActivityCompletion::unmarkCompletedOnDay(current, day, now);
    }
    return current.copyWith({.status = before.status,
                             .updatedAt = now,
                             .lastCompletedOn = before.lastCompletedOn,
                             .completedDates = before.completedDates,
                             .resetLastCompletedOn = !before.lastCompletedOn});
}

} // namespace ActivityCompletionUndo
