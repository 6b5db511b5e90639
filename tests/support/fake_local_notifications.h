/*
 * Keeps timed notifications by id and runs every callback before the call returns. `schedule`
 * compares fire times with `now`, which the test sets, then logs the request and makes it pending
 * if it has a time; `cancel` undoes the pending part. The method channel and time zone fakes
 * beside it answer from fixed rules and a plain field.
 */
#pragma once

#include "core/platform/local_notifications.h"
#include "core/platform/method_channel.h"
#include "core/platform/time_zone_source.h"

#include <QList>
#include <QMap>
#include <QStringList>

// A notification scheduler in memory that answers at once and records what it was asked.
class FakeLocalNotifications final : public LocalNotifications {
public:
    void initialize(PlatformCallback<void> done) override {
        ++initializeCalls;
        if (failInitialize) return done(std::unexpected(QStringLiteral("no scheduler")));
        done({});
    }
    void requestPermission(PlatformCallback<std::optional<bool>> done) override { done(permission); }
    void checkPermission(PlatformCallback<std::optional<bool>> done) override { done(permission); }
    void schedule(NotificationRequest request, PlatformCallback<void> done) override {
        // A refused request is neither logged nor pending. While `now` is unset nothing is
        // refused, since Qt orders an invalid time before every valid one.
        if (request.fireAt && *request.fireAt < now)
            return done(std::unexpected(QStringLiteral("fire time is not in the future")));
        scheduled.append(request);
        // A request without a fire time appears only in the log. Scheduling an id again replaces
        // the pending request, while `scheduled` keeps both.
        if (request.fireAt) pendingById.insert(request.id, request);
        done({});
    }
    void cancel(int id, PlatformCallback<void> done) override {
        // Logged even when no such notification is pending.
        cancelled.append(id);
        pendingById.remove(id);
        done({});
    }
    void pending(PlatformCallback<QList<PendingNotification>> done) override {
        QList<PendingNotification> list;
        for (const NotificationRequest &request : pendingById)
            list.append({request.id, request.title, request.body, request.payload});
        done(list);
    }

    QList<int> pendingIds() const { return pendingById.keys(); }
    // Empties only the two logs; pending notifications and the initialize count stay.
    void clearLog() {
        scheduled.clear();
        cancelled.clear();
    }

    std::optional<bool> permission = true;
    bool failInitialize = false;
    int initializeCalls = 0;
    QDateTime now;
    QMap<int, NotificationRequest> pendingById;
    QList<NotificationRequest> scheduled;
    QList<int> cancelled;
};

class FakeMethodChannel final : public MethodChannel {
public:
    QString name() const override { return QStringLiteral("tarnel/notifications"); }
    void invokeMethod(const QString &method, PlatformCallback<Reply> done) override {
        calls.append(method);
        // The method name is logged whichever way it is answered.
        done(method == QLatin1String("clearBadge") ? Reply::done : Reply::notImplemented);
    }
    QStringList calls;
};

class FakeTimeZoneSource final : public TimeZoneSource {
public:
    PlatformResult<QByteArray> localTimeZoneName() const override {
        // A test empties `name` to play a platform that cannot tell its zone.
        if (name.isEmpty()) return std::unexpected(QStringLiteral("no zone name"));
        return name;
    }
    QByteArray name = "Europe/Berlin";
};
