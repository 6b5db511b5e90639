#pragma once

#include <qcoro/qcorotask.h>

#include <QStringList>

class NotificationService;

// The developer tools' operations on the notification service.
class NotificationServiceDebug {
public:
    static constexpr int kTestNotificationId = 999999;
    static constexpr int kImmediateNotificationId = 888888;

    explicit NotificationServiceDebug(NotificationService &service) : m_service(service) {}

    // "ID: <id>, Title: <title>, Body: <body>" per pending notification.
    QCoro::Task<QStringList> getPendingNotifications();
    // A notification without payload, 10 seconds from now.
    QCoro::Task<> scheduleTestNotification();
    QCoro::Task<> showImmediateNotification();

private:
    QCoro::Task<bool> ensurePermission();

    NotificationService &m_service;
};
