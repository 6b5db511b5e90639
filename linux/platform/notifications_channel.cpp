/*
 * Maps one method name to a call on the notifications object and answers before returning.
 */
#include "platform/notifications_channel.h"

#include "platform/dbus_notifications.h"

void NotificationsChannel::invokeMethod(const QString &method, PlatformCallback<Reply> done) {
    if (method != QLatin1String("clearBadge")) return done(Reply::notImplemented);
    m_notifications.clearDelivered();
    done(Reply::done);
}
