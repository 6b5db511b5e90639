#pragma once

#include "core/services/notification/scheduled_notification.h"
#include "features/activities/domain/entities/activity.h"
#include "features/activities/domain/entities/activity_exception.h"

#include <QByteArrayView>
#include <QList>

// The reminders that ought to be pending at `now`: pure computation over the activities and
// their occurrence exceptions.
class NotificationPlan {
public:
    // Unsorted: candidates in input order, each with its one-off reminder or its recurring
    // reminders in occurrence order. `exceptions` includes deleted ones.
    static QList<ScheduledNotification> build(const QList<Activity> &activities,
                                              const QList<ActivityException> &exceptions,
                                              const QString &languageCode, const QDateTime &now);

    // The id of a one-off reminder.
    static int notificationId(const QString &activityId, const QDateTime &fireTime,
                              const QString &contentKey);

    // FNV-1a (32 bits) over the key's UTF-8, modulo 2^31 - 1: the same in every run, because
    // pending notifications outlive the process that scheduled them.
    static int idFromKey(const QString &key);
    static quint32 fnv1a32(QByteArrayView bytes);

    // The horizon in days for this many recurring candidates.
    static int horizonDays(int recurringCandidates);
};
