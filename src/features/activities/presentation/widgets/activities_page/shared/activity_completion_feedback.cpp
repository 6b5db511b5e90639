/*
 * Completes an activity for one day, celebrates it and offers to take it back. `toggleCompletion`
 * picks the list to search and hands over to `complete`, which starts the burst, builds the new
 * version with `completed` and, for a visible context, sends it to the bloc and shows the undo
 * plate. The `Record` made on the way travels inside the plate's callback, where `reverted`
 * applies it to the list loaded by then.
 */
#include "features/activities/presentation/widgets/activities_page/shared/activity_completion_feedback.h"

#include "core/clock/clock.h"
#include "features/activities/domain/entities/activity_completion.h"
#include "features/activities/presentation/bloc/activities_bloc.h"
#include "features/activities/presentation/utils/activity_mutations.h"
#include "shared/animations/confetti_animation.h"
#include "shared/widgets/snackbar_utils.h"
#include "shared/widgets/ui_scope.h"

#include <QPointer>
#include <QTimer>

using namespace std::chrono_literals;

std::pair<Activity, ActivityCompletionFeedback::Record>
ActivityCompletionFeedback::completed(const QList<Activity> &activities, const Activity &activity, QDate day,
                                      const QDateTime &now) {
    Activity done = ActivityMutations::toggleActivityCompletion(activities, true, day, activity, now);
    // `given` keeps the activity as the view passed it, while `before` is looked up by id in the
    // list; the two may differ when the view drew an older copy.
    Record record{
        .given = activity,
        .change = {.before = loadedCopyOf(activities, activity.id(), activity), .written = done, .day = day}};
    // `written` already holds its own copy of `done`, so moving `done` out here leaves the record
    // whole.
    return {std::move(done), std::move(record)};
}

Activity ActivityCompletionFeedback::reverted(const Record &record, const QList<Activity> &current,
                                              const QDateTime &now) {
    return ActivityCompletionUndo::revert(loadedCopyOf(current, record.given.id(), record.given),
                                          record.change, now);
}

void ActivityCompletionFeedback::toggleCompletion(const Activity &activity, QWidget *context, QDate day,
                                                  QPointF origin) const {
    const QList<Activity> *loaded = std::get_if<ActivitiesLoaded>(&m_bloc.state())
                                        ? &std::get<ActivitiesLoaded>(m_bloc.state()).activities
                                        : nullptr;
    // Before the list has loaded, a list of just this activity lets the lookup by id work the same
    // way.
    complete(activity, loaded ? *loaded : QList<Activity>{activity}, context, day, origin);
}

void ActivityCompletionFeedback::complete(const Activity &activity, const QList<Activity> &activities,
                                          QWidget *context, QDate day, QPointF origin) const {
    QWidget *window = context ? context->window() : nullptr;
    if (window) {
        // Removed by its own timer, whatever the animation is doing; clicks pass through it.
        auto *burst = new ConfettiAnimation(window, origin, {});
        // With the burst as the timer's context, the call is dropped if the burst is destroyed
        // first.
        QTimer::singleShot(800ms, burst, [burst] { burst->deleteLater(); });
    }
    auto [done, record] = completed(activities, activity, day, m_clock.now());
    if (!context || !context->isVisible()) return;
    m_bloc.add(UpdateActivityEvent{{.before = record.change.before, .after = std::move(done)},
                                   ActivityCompletionUndo::notingStored(record.change)});

    // Local references let the undo callback capture the bloc and the clock instead of `this`,
    // which may be gone when the button is pressed.
    ActivitiesBloc &bloc = m_bloc;
    Clock &clock = m_clock;
    const QColor color = UiScope::themeFor(context).colors.accentOrange;
    // The plate lives on the window's overlay host, so it outlives the view.
    SnackbarUtils::showUndoSnackbar(
        context, activity.title(),
        [&bloc, &clock, record = std::move(record)] {
            ActivityCompletionUndo::whenToggleLoaded(bloc, record.change, [&bloc, &clock, record] {
                // The state is read again inside the callback, so edits loaded since the
                // completion are part of what the undo starts from.
                const auto *loaded = std::get_if<ActivitiesLoaded>(&bloc.state());
                const QList<Activity> current = loaded ? loaded->activities : QList<Activity>{};
                const Activity before = loadedCopyOf(current, record.given.id(), record.given);
                bloc.add(
                    UpdateActivityEvent{{.before = before, .after = reverted(record, current, clock.now())}});
            });
        },
        color, {});
}
