#pragma once

#include "core/async/lifetime.h"
#include "core/async/subscription.h"
#include "core/l10n/app_localizations.h"
#include "core/platform/local_notifications.h"
#include "core/platform/run_waiters.h"
#include "core/services/notification/scheduled_notification.h"
#include "core/settings/domain/reminder_reconciler.h"
#include "features/activities/domain/entities/activity.h"
#include "features/activities/domain/entities/activity_exception.h"

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QTimeZone>

#include <memory>

class ActivitiesRepository;
class Clock;
class MethodChannel;
class SettingsRepository;
class TimeZoneSource;

// The application's state as the shell reports it.
enum class AppLifecycleState { resumed, inactive, hidden, paused, detached };

// Keeps the platform's pending local notifications in line with the reminder plan: re-plans at
// start-up, after every change of activities or exceptions, when the language changes and, with
// a rebuild of every reminder, whenever the application comes back to the front. UI thread only.
class NotificationService final : public ReminderReconciler {
public:
    static constexpr int kMaxPending = 64;

    struct Platform {
        LocalNotifications &scheduler;
        // "tarnel/notifications", served by the runner.
        MethodChannel &channel;
        TimeZoneSource &timeZones;
    };

    // Starts the initialisation without waiting for it.
    NotificationService(ActivitiesRepository &activities, SettingsRepository &settings, Platform platform,
                        Clock &clock);
    NotificationService(const NotificationService &) = delete;
    NotificationService &operator=(const NotificationService &) = delete;
    ~NotificationService() override;

    // The start-up step: initialise, ask for permission, follow the data, plan once.
    QCoro::Task<> init();
    QCoro::Task<> ensureInitialized();
    QCoro::Task<bool> requestPermissions();
    QCoro::Task<bool> checkPermissions();
    // One run at a time; calls during a run ask for exactly one more, which rebuilds when any
    // of them asked for it. Completes when the run in flight ends.
    QCoro::Task<> reconcile(bool rescheduleAll);
    void updateExceptions(QList<ActivityException> exceptions) { m_exceptions = std::move(exceptions); }
    QCoro::Task<> clearBadge();
    void didChangeAppLifecycleState(AppLifecycleState state);

    // ReminderReconciler: starts a re-plan without a rebuild, without waiting for it.
    void reconcile() override;

    bool isInitialized() const { return m_initialized; }
    const QString &languageCode() const { return m_languageCode; }
    const QTimeZone &timeZone() const { return m_zone; }
    // The local wall-clock time `local` shows, in the scheduler's zone; where the local zone shows
    // that time twice, the very moment `local` holds.
    QDateTime inSchedulerZone(const QDateTime &local) const;

private:
    friend class NotificationServiceDebug;

    QCoro::Task<> initialize();
    QCoro::Task<> runReconcile(bool rebuild);
    QCoro::Task<> applyPlan(const QList<Activity> &activities, bool rebuild);
    QCoro::Task<> scheduleOne(const ScheduledNotification &reminder, const Activity &activity,
                              int badgeNumber);
    void refreshLanguage(const QString &language);
    QString titleFor(const ScheduledNotification &reminder, const Activity &activity) const;
    QString bodyFor(const ScheduledNotification &reminder, const Activity &activity) const;

    ActivitiesRepository &m_activities;
    SettingsRepository &m_settings;
    Platform m_platform;
    Clock &m_clock;
    QList<ActivityException> m_exceptions;
    bool m_initialized = false;
    bool m_initializing = false;
    RunWaiters m_initWaiters;
    Subscription m_activitiesSubscription;
    Subscription m_exceptionsSubscription;
    QObject m_context;
    std::shared_ptr<const AppLocalizations> m_texts;
    QString m_languageCode = QStringLiteral("ru");
    QTimeZone m_zone = QTimeZone::utc();
    bool m_running = false;
    bool m_rerunRequested = false;
    bool m_pendingRebuild = false;
    RunWaiters m_runWaiters;
    Lifetime m_lifetime;
};
