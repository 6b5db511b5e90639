#pragma once

#include <QDateTime>
#include <QString>

// One reminder the plan wants pending: `id` is the platform's identity of it, derived from
// everything the reminder says and when it fires.
struct ScheduledNotification {
    int id = 0;
    QString activityId;
    // The occurrence's calendar day, at local midnight.
    QDateTime occurrenceDate;
    QDateTime fireTime;

    bool operator==(const ScheduledNotification &) const = default;
};
