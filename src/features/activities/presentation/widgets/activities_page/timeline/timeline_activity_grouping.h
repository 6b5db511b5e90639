#pragma once

#include "features/activities/domain/entities/activity.h"
#include "features/activities/domain/entities/activity_exception.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>

#include <functional>

// The activities of each loaded day of the horizontal timeline, keyed by day offset from the base
// day; a day without any has no entry. Each entry is the activity as shown on that day.
struct TimelineDayActivities {
    // Children of collapsed parents removed.
    QMap<int, QList<Activity>> visibleByDay;
    QMap<int, QList<Activity>> allByDay;
};

using ParentExpandedQuery = std::function<bool(const QString &parentId, int dayOffset)>;

// Timed, not completed, shown on timelines: a one-off on its start day only, an occurrence of a
// series on each day it occurs and is neither deleted nor completed. Sorted by minute of the day,
// `createdAt`, then id, so lanes keep their order between rebuilds.
QList<Activity> timelineActivitiesForDay(const QList<Activity> &activities,
                                         const QList<ActivityException> &exceptions, QDate day);

// The same for `count` days from `first` in one indexed pass. Pure: a worker may call it on its
// own copies of the lists.
QList<QList<Activity>> timelineActivitiesForDays(const QList<Activity> &activities,
                                                 const QList<ActivityException> &exceptions, QDate first,
                                                 int count);

// The day lists of the timeline, computed once per day for as long as the host passes the same
// list objects: loading more days computes only the new ones. UI thread.
class TimelineDayListCache {
public:
    // The lists of `count` days from `first`, in day order.
    QList<const QList<Activity> *> days(const QList<Activity> &activities,
                                        const QList<ActivityException> &exceptions, QDate first, int count);
    qsizetype cachedDays() const { return m_days.size(); }
    // Takes day lists computed elsewhere for these very list objects; lists of other objects
    // empty the cache first, as `days` would.
    void adopt(const QList<Activity> &activities, const QList<ActivityException> &exceptions, QDate first,
               QList<QList<Activity>> lists);

private:
    void checkLists(const QList<Activity> &activities, const QList<ActivityException> &exceptions);

    const Activity *m_activitiesData = nullptr;
    qsizetype m_activitiesSize = -1;
    const ActivityException *m_exceptionsData = nullptr;
    qsizetype m_exceptionsSize = -1;
    QHash<QDate, QList<Activity>> m_days;
};

// The entries of one day's list whose every ancestor on that day is expanded. A walk stops at a
// parent not on the day and at an id seen before, so a cycle brought by sync cannot hang it.
QList<Activity> visibleOfDay(const QList<Activity> &day, int dayOffset,
                             const ParentExpandedQuery &isParentExpanded);

// Groups the days from `baseDay - daysBefore` to `baseDay + daysAfter`. A parent walk stops at a
// parent not on that day and at an id seen before, so a cycle brought by sync cannot hang it.
TimelineDayActivities groupTimelineActivities(const QList<Activity> &activities, QDate baseDay,
                                              int daysBefore, int daysAfter,
                                              const QList<ActivityException> &exceptions,
                                              const ParentExpandedQuery &isParentExpanded,
                                              TimelineDayListCache *cache = nullptr);
