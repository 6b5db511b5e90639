#pragma once

#include "core/async/lifetime.h"
#include "core/async/subscription.h"
#include "core/bloc/bloc.h"
#include "core/settings/bloc/settings_event.h"
#include "core/settings/bloc/settings_state.h"

#include <qcoro/qcorotask.h>

class GetSettings;
class WatchSettings;
class UpdateSettings;
class ReminderReconciler;
class Failure;

// The app-wide settings: loads the record, follows its changes and stores the user's changes.
// Lives on the UI thread; the use cases and the reconciler must outlive it.
class SettingsBloc final : public Bloc<SettingsBloc, SettingsEvent, SettingsState> {
public:
    SettingsBloc(GetSettings &getSettings, WatchSettings &watchSettings, UpdateSettings &updateSettings,
                 ReminderReconciler &reminders, QObject *parent = nullptr);
    ~SettingsBloc() override { m_lifetime.end(); }

protected:
    void onClose() override;

private:
    friend class Bloc<SettingsBloc, SettingsEvent, SettingsState>;

    QCoro::Task<> on(LoadSettings event);
    QCoro::Task<> on(WatchSettingsStarted event);
    QCoro::Task<> on(UpdateSettingsEvent event);

    static SettingsError errorFor(const Failure &failure);

    GetSettings &m_getSettings;
    WatchSettings &m_watchSettings;
    UpdateSettings &m_updateSettings;
    ReminderReconciler &m_reminders;
    Subscription m_watch;
    Lifetime m_lifetime;
};
