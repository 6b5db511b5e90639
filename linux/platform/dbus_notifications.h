#pragma once

#include "core/platform/local_notifications.h"

#include <QDBusConnection>
#include <QMap>
#include <QObject>
#include <QTimer>

#include <functional>

// Local notifications on Linux: shown through the freedesktop Notifications service over D-Bus;
// the schedule and the pending list live in this process (the plan is rebuilt at every start).
// Linux has no standard application badge, so the count is kept here and announced with the
// launcher-entry signal that common docks read.
class DbusNotifications final : public QObject, public LocalNotifications {
public:
    static constexpr char kDefaultService[] = "org.freedesktop.Notifications";

    explicit DbusNotifications(QDBusConnection bus = QDBusConnection::sessionBus(),
                               QString service = QString::fromLatin1(kDefaultService),
                               std::function<QDateTime()> now = &QDateTime::currentDateTime);

    void initialize(PlatformCallback<void> done) override;
    // Showing notifications needs no permission on Linux.
    void requestPermission(PlatformCallback<std::optional<bool>> done) override;
    void checkPermission(PlatformCallback<std::optional<bool>> done) override;
    void schedule(NotificationRequest request, PlatformCallback<void> done) override;
    void cancel(int id, PlatformCallback<void> done) override;
    void pending(PlatformCallback<QList<PendingNotification>> done) override;

    // Closes every notification shown so far and sets the badge to 0.
    void clearDelivered();
    int badgeCount() const { return m_badgeCount; }

private:
    void deliver(const NotificationRequest &request);
    void deliverDue();
    void arm();
    void setBadge(int count);

    QDBusConnection m_bus;
    QString m_service;
    std::function<QDateTime()> m_now;
    QMap<int, NotificationRequest> m_pending;
    // Server ids of the notifications shown, so they can be closed.
    QList<uint> m_delivered;
    int m_badgeCount = 0;
    QTimer m_timer;
};
