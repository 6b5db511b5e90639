#include "features/activities/presentation/utils/activity_completion_undo.h"

#include "core/utils/calendar_day.h"
#include "features/activities/domain/entities/activity_completion.h"
#include "features/activities/presentation/bloc/activities_bloc.h"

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

bool refused(const Change &change) {
    return change.stored->has_value() && !**change.stored;
}

bool toggleLoaded(const ActivitiesBloc &bloc, const Change &change) {
    const auto *loaded = std::get_if<ActivitiesLoaded>(&bloc.state());
    if (!loaded) return true;
    const auto shown = std::ranges::find(loaded->activities, change.before.id(), &Activity::id);
    // Gone from the list: nothing to wait for, the undo finds no row to change.
    if (shown == loaded->activities.cend()) return true;
    return ActivityCompletion::isActivityCompleted(*shown, change.day) ==
           ActivityCompletion::isActivityCompleted(change.written, change.day);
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

WriteReply notingStored(const Change &change) {
    return {[stored = change.stored](const std::optional<Failure> &failure) {
        *stored = !failure;
        // Only noted: the state holder still tells the failure.
        return false;
    }};
}

void whenToggleLoaded(ActivitiesBloc &bloc, const Change &change, std::function<void()> undo) {
    if (refused(change)) return;
    if (toggleLoaded(bloc, change)) {
        undo();
        return;
    }
    auto *waiting = new QObject(&bloc);
    QObject::connect(&bloc, &StateHolder::stateChanged, waiting,
                     [&bloc, change, undo = std::move(undo), waiting] {
                         const bool givenUp = refused(change);
                         if (!givenUp && !toggleLoaded(bloc, change)) return;
                         const std::function<void()> run = undo;
                         QObject::disconnect(&bloc, nullptr, waiting, nullptr);
                         waiting->deleteLater();
                         if (!givenUp) run();
                     });
}

} // namespace ActivityCompletionUndo
