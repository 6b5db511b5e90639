#pragma once

#include "features/activities/domain/entities/activity_recurrence.h"

#include "features/activities/domain/entities/activity.h"
#include "features/activities/domain/entities/activity_exception.h"
#include "features/activities/domain/statistics/day_stats.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

// Activities with their deleted occurrences and completed days as day-key sets, so that the
// per-day questions of the statistics are lookups. Built once per computation; holds no state
// beyond what it was built from.
class ActivityStatsIndex {
public:
    using DayKeys = QSet<int>;

    static ActivityStatsIndex build(const QList<Activity> &activities,
                                    const QList<ActivityException> &exceptions);

    // year × 10000 + month × 100 + day, such as 20240307.
    static int dayKey(QDate day) {
        // One calendar conversion instead of three.
        int year = 0, month = 0, dayOfMonth = 0;
        day.getDate(&year, &month, &dayOfMonth);
        return year * 10000 + month * 100 + dayOfMonth;
    }

    const QList<Activity> &activities() const { return m_activities; }
    // Series id to the days of its deleted occurrences.
    const QHash<QString, DayKeys> &deletedDaysBySeries() const { return m_deletedDaysBySeries; }
    // Activity id to its completed days; `lastCompletedOn` stands in when `completedDates` is empty.
    const QHash<QString, DayKeys> &completedDaysByActivity() const { return m_completedDaysByActivity; }

    bool isDeletedOccurrence(const QString &seriesId, QDate day) const;
    bool isCompletedOn(const QString &activityId, QDate day) const;
    DayStats dayStats(QDate day) const;
    // The same answer as build(...).dayStats(day) without the index: cheaper when the data changes
    // for every question, as for a panel that shows one day of live data.
    static DayStats dayStatsOf(const QList<Activity> &activities, const QList<ActivityException> &exceptions,
                               QDate day);

    // The activities as a range of days reads them, worked out once: a one-off with its days, a
    // live series with its facts. Repeated series ids and finished series are left out.
    struct RangeSource {
        Activity activity;
        std::optional<std::pair<QDate, QDate>> span;
        std::optional<ActivityRecurrence::SeriesFacts> series;
    };
    const QList<RangeSource> &rangeSources() const { return m_rangeSources; }

private:
    ActivityStatsIndex(QList<Activity> activities, QHash<QString, DayKeys> deletedDaysBySeries,
                       QHash<QString, DayKeys> completedDaysByActivity, QList<bool> countedSeries);

    QList<Activity> m_activities;
    QHash<QString, DayKeys> m_deletedDaysBySeries;
    QHash<QString, DayKeys> m_completedDaysByActivity;
    // Per activity: a series that is the first of its id, the one a day counts.
    QList<bool> m_countedSeries;
    QList<RangeSource> m_rangeSources;
};
