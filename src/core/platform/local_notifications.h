#pragma once

#include "core/platform/platform_result.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// One notification to show now or later.
struct NotificationRequest {
    int id = 0;
    QString title;
    QString body;
    // None shows it at once.
    std::optional<QDateTime> fireAt;
    // The activity it announces; none for notifications that are not reminders.
    std::optional<QString> payload;
    bool sound = true;
    // The application badge while it is shown; 0 leaves the badge alone.
    int badgeNumber = 0;
    // Notifications of one thread are grouped together.
    QString threadId;
    // ARGB accent, where the platform shows one.
    std::optional<quint32> accentColor;
};

// A scheduled notification that has not been shown yet.
struct PendingNotification {
    int id = 0;
    QString title;
    QString body;
    std::optional<QString> payload;
};

// The platform's local notifications: scheduling, cancelling and the pending list.
class LocalNotifications {
public:
    virtual ~LocalNotifications() = default;

    virtual void initialize(PlatformCallback<void> done) = 0;
    // Alert, badge and sound. None when the platform gives no answer.
    virtual void requestPermission(PlatformCallback<std::optional<bool>> done) = 0;
    virtual void checkPermission(PlatformCallback<std::optional<bool>> done) = 0;
    // Replaces a pending notification of the same id. Fails for a fire time already past.
    virtual void schedule(NotificationRequest request, PlatformCallback<void> done) = 0;
    virtual void cancel(int id, PlatformCallback<void> done) = 0;
    virtual void pending(PlatformCallback<QList<PendingNotification>> done) = 0;
};
