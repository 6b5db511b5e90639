#pragma once

#include "core/platform/method_channel.h"

class DbusNotifications;

// "tarnel/notifications" on the runner's side: "clearBadge" closes the delivered notifications
// and clears the badge; any other method is not implemented.
class NotificationsChannel final : public MethodChannel {
public:
    explicit NotificationsChannel(DbusNotifications &notifications) : m_notifications(notifications) {}

    QString name() const override { return QStringLiteral("tarnel/notifications"); }
    void invokeMethod(const QString &method, PlatformCallback<Reply> done) override;

private:
    DbusNotifications &m_notifications;
};
