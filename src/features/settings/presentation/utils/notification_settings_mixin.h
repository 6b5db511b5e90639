#pragma once

#include <qcoro/qcorotask.h>

class GetActivities;
class NotificationService;
class QWidget;

// The developer tools for reminders. Each shows its own messages on `context`, and drops them
// once `context` is gone; the service's own steps still run to their end.
class NotificationSettingsMixin {
public:
    struct Services {
        NotificationService *notifications = nullptr;
        GetActivities *getActivities = nullptr;
    };

    static QCoro::Task<> requestNotificationPermissions(QWidget *context, Services services);
    // An ordinary re-plan, not the forced re-creation of every reminder.
    static QCoro::Task<> rescheduleAllNotifications(QWidget *context, Services services);
    static QCoro::Task<> testImmediateNotification(QWidget *context, Services services);
    static QCoro::Task<> testScheduledNotification(QWidget *context, Services services);
    static QCoro::Task<> showPendingNotifications(QWidget *context, Services services);
};
