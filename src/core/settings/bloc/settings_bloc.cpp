/*
 * Turns settings events into states: a one-off load, a load followed by a watch, and an update.
 * Both loads and stored updates end in SettingsLoaded, which an update in turn needs as its
 * starting point. A stored change of language also asks the reminders to be planned again.
 */
#include "core/settings/bloc/settings_bloc.h"

#include "core/settings/domain/reminder_reconciler.h"
#include "core/settings/domain/usecases/get_settings.h"
#include "core/settings/domain/usecases/update_settings.h"
#include "core/settings/domain/usecases/watch_settings.h"

#include <QMetaObject>

SettingsBloc::SettingsBloc(GetSettings &getSettings, WatchSettings &watchSettings,
                           UpdateSettings &updateSettings, ReminderReconciler &reminders, QObject *parent)
    : Bloc(SettingsInitial{}, parent), m_getSettings(getSettings), m_watchSettings(watchSettings),
      m_updateSettings(updateSettings), m_reminders(reminders) {}

// Cancelling the watch stops further emissions into a closed bloc.
void SettingsBloc::onClose() {
    m_watch.cancel();
}

SettingsError SettingsBloc::errorFor(const Failure &failure) {
    // Only the settings store's own failures have words meant for the user.
    return SettingsError{failure.isCache() ? failure.message() : QStringLiteral("Unexpected error")};
}

QCoro::Task<> SettingsBloc::on(LoadSettings) {
    const auto self = m_lifetime.watch();
    emitState(SettingsLoading{});
    auto getting = m_getSettings.call(NoParams{});
    auto loaded = co_await getting;
    if (!self) co_return;
    if (!loaded) {
        emitState(errorFor(loaded.error()));
        co_return;
    }
    emitState(SettingsLoaded{*loaded});
}

// The first read supplies a state before the watch begins. Its failure does not prevent watching,
// so a later emission can replace the error state.
QCoro::Task<> SettingsBloc::on(WatchSettingsStarted) {
    const auto self = m_lifetime.watch();
    auto getting = m_getSettings.call(NoParams{});
    auto loaded = co_await getting;
    // Once closed, onClose has already cancelled m_watch, and a subscription made after that would
    // not be cancelled by it.
    if (!self || isClosed()) co_return;
    if (loaded) {
        emitState(SettingsLoaded{*loaded});
    } else {
        emitState(errorFor(loaded.error()));
    }
    m_watch = m_watchSettings.call().listen(
        this, [this](const Settings &settings) { emitState(SettingsLoaded{settings}); },
        [this](const Failure &failure) { emitState(SettingsError{failure.message()}); });
}

// Ignored unless settings are loaded, since there would be no previous language to compare with.
QCoro::Task<> SettingsBloc::on(UpdateSettingsEvent event) {
    const auto *loaded = std::get_if<SettingsLoaded>(&state());
    if (!loaded) co_return;
    // Copied before the wait, because `loaded` points into the current state, which another event
    // may replace meanwhile.
    const QString previousLanguage = loaded->settings.language();

    const auto self = m_lifetime.watch();
    auto stored = co_await m_updateSettings.call(std::move(event.changes));
    if (!self) co_return;
    if (!stored) {
        emitState(errorFor(stored.error()));
        co_return;
    }
    emitState(SettingsLoaded{*stored});
    // Compared only after the store succeeded, as the re-plan reads the language from the settings
    // itself. Going from "ru" to "en" triggers it; a change that leaves the language alone does
    // not.
    if (stored->language() != previousLanguage) {
        // Reminder texts are localised. Queued, so re-planning never runs inside this handler
        // and nothing here waits for it.
        QMetaObject::invokeMethod(
            this, [reminders = &m_reminders] { reminders->reconcile(); }, Qt::QueuedConnection);
    }
}
