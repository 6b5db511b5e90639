#include "features/activities/presentation/utils/activity_completion_undo.h"

#include "core/utils/calendar_day.h"

namespace ActivityCompletionUndo {

namespace {

QList<QDateTime> restoredDates(const Activity &current, const Change &change) {
    if (current.completedDates() == change.written.completedDates()) return change.before.completedDates();
    // Changed since the toggle, by another day's completion or by the store reading a one-off's
    // last completion as its completed day: only the toggled day goes back to what it was.
    QList<QDateTime> dates;
    for (const QDateTime &date : current.completedDates())
        if (calendarDay(date) != change.day) dates.append(date);
    for (const QDateTime &date : change.before.completedDates())
        if (calendarDay(date) == change.day) dates.append(date);
    return dates;
}

} // namespace

Activity revert(const Activity &current, const Change &change, const QDateTime &now) {
    Activity::Changes changes{.updatedAt = now, .completedDates = restoredDates(current, change)};
    if (current.status() == change.written.status()) changes.status = change.before.status();
    if (current.lastCompletedOn() == change.written.lastCompletedOn()) {
        changes.lastCompletedOn = change.before.lastCompletedOn();
        changes.resetLastCompletedOn = !change.before.lastCompletedOn();
    }
    return current.copyWith(changes);
}

} // namespace ActivityCompletionUndo
