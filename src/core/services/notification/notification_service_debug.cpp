/*
 * Lets developer tools list the pending notifications and post two fixed ones through the same
 * scheduler the service uses. It reaches into the service's private platform and clock as a friend
 * and waits for the service's initialisation before calling the scheduler. Posting goes through
 * ensurePermission first and stops with a log entry if permission is refused. It holds only a
 * reference, so the service must outlive it and its running operations.
 */
#include "core/services/notification/notification_service_debug.h"

#include "core/clock/clock.h"
#include "core/platform/platform_call.h"
#include "core/services/notification/notification_service.h"
#include "shared/utils/logger.h"

namespace {
// Uses the service's own logger name, so both sets of messages appear under one heading.
const Logger &debugLog() {
    static const Logger logger(QStringLiteral("NotificationService"));
    return logger;
}
} // namespace

// Lists whatever the platform reports, including notifications without a payload, which
// reconciling passes over. A failed query gives an empty list, so only the log tells it apart from
// nothing pending.
QCoro::Task<QStringList> NotificationServiceDebug::getPendingNotifications() {
    co_await m_service.ensureInitialized();
    LocalNotifications &scheduler = m_service.m_platform.scheduler;
    auto listing = platformCall<QList<PendingNotification>>(
        [&scheduler](PlatformCallback<QList<PendingNotification>> done) {
            scheduler.pending(std::move(done));
        });
    auto pending = co_await listing;
    if (!pending) {
        debugLog().error(QStringLiteral("Failed to get pending notifications: ") + pending.error());
        co_return QStringList();
    }
    QStringList lines;
    for (const PendingNotification &notification : *pending)
        lines.append(QStringLiteral("ID: %1, Title: %2, Body: %3")
                         .arg(QString::number(notification.id), notification.title, notification.body));
    co_return lines;
}

// Looks before asking, so the request is made only when the check does not confirm permission. If
// the platform answers neither call clearly, the check counts as no and the request as yes, so the
// result is true.
QCoro::Task<bool> NotificationServiceDebug::ensurePermission() {
    co_await m_service.ensureInitialized();
    bool granted = co_await m_service.checkPermissions();
    if (!granted) granted = co_await m_service.requestPermissions();
    co_return granted;
}

QCoro::Task<> NotificationServiceDebug::scheduleTestNotification() {
    if (!co_await ensurePermission()) {
        debugLog().warning(u"Permissions denied for test notification");
        co_return;
    }
    const QDateTime now = m_service.m_clock.now();
    // The payload stays unset, which makes applyPlan skip this notification instead of cancelling
    // it as a reminder missing from the plan. The ten seconds are added after the change of zone,
    // as elapsed time.
    NotificationRequest request{
        .id = kTestNotificationId,
        .title = QStringLiteral("Test notification"),
        .body = QStringLiteral("This is a test notification in 10 seconds"),
        .fireAt = m_service.inSchedulerZone(now).addSecs(10),
        .sound = true,
    };
    LocalNotifications &scheduler = m_service.m_platform.scheduler;
    // The request is moved into the callable, which keeps it available for the scheduler call; the
    // scheduler is captured by reference, so the callable does not need this object.
    auto scheduling =
        platformCall<void>([&scheduler, request = std::move(request)](PlatformCallback<void> done) {
            scheduler.schedule(request, std::move(done));
        });
    auto scheduled = co_await scheduling;
    if (!scheduled)
        debugLog().error(QStringLiteral("Failed to schedule test notification: ") + scheduled.error(),
                         scheduled.error());
}

QCoro::Task<> NotificationServiceDebug::showImmediateNotification() {
    if (!co_await ensurePermission()) {
        debugLog().error(u"Permissions denied, cannot show notification");
        co_return;
    }
    // Sent through the same schedule call as a timed one, but with no fire time set. Its id
    // differs from the test notification's, so the two can be told apart in the list.
    NotificationRequest request{
        .id = kImmediateNotificationId,
        .title = QStringLiteral("Immediate notification"),
        .body = QStringLiteral("This notification should appear immediately"),
        .payload = QString(),
        .sound = true,
    };
    LocalNotifications &scheduler = m_service.m_platform.scheduler;
    auto showing =
        platformCall<void>([&scheduler, request = std::move(request)](PlatformCallback<void> done) {
            scheduler.schedule(request, std::move(done));
        });
    auto shown = co_await showing;
    if (!shown)
        debugLog().error(QStringLiteral("Failed to show immediate notification: ") + shown.error(),
                         shown.error());
}
