#pragma once

#include "features/activities/domain/entities/activity.h"

#include <QDate>
#include <QList>

// What was planned on one calendar day and which of it was completed.
class DayStats {
public:
    DayStats(QDate date, QList<Activity> planned, QList<Activity> completed);

    QDate date() const { return m_date; }
    const QList<Activity> &planned() const { return m_planned; }
    const QList<Activity> &completed() const { return m_completed; }
    // The planned activities not completed, by id, in planned order.
    QList<Activity> remaining() const;
    bool isComplete() const;
    // Completed over planned; 0 when nothing is planned.
    double fraction() const;
    int plannedOf(ActivityType type) const;
    int completedOf(ActivityType type) const;

    bool operator==(const DayStats &) const = default;

private:
    QDate m_date;
    QList<Activity> m_planned;
    QList<Activity> m_completed;
};
