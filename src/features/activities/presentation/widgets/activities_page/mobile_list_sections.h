#pragma once

#include "features/activities/domain/entities/activity.h"
#include "features/activities/domain/entities/activity_exception.h"

#include <QDate>
#include <QList>

#include <functional>

// The three sections of the compact day list for one day, each in display order; what enters a
// section is the occurrence as the resolver gives it for that day.
struct MobileListSections {
    QList<Activity> overdue;
    QList<Activity> day;
    QList<Activity> undated;

    using Resolver = std::function<Activity(const Activity &, QDate)>;

    static MobileListSections compute(const QList<Activity> &activities,
                                      const QList<ActivityException> &exceptions, QDate day,
                                      const Resolver &resolve);
    // Whether any section would hold a row; stops at the first.
    static bool hasVisibleActivities(const QList<Activity> &activities, QDate day,
                                     const QList<ActivityException> &exceptions);
    bool isEmpty() const { return overdue.isEmpty() && day.isEmpty() && undated.isEmpty(); }
};
