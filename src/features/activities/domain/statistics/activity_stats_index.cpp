#include "features/activities/domain/statistics/activity_stats_index.h"

#include "core/utils/calendar_day.h"
#include "features/activities/domain/entities/activity_date_range.h"
#include "features/activities/domain/entities/activity_recurrence.h"

namespace {

bool containsDay(const QHash<QString, ActivityStatsIndex::DayKeys> &daysByKey, const QString &key,
                 QDate day) {
    const auto it = daysByKey.constFind(key);
    return it != daysByKey.cend() && it->contains(ActivityStatsIndex::dayKey(day));
}

} // namespace

ActivityStatsIndex::ActivityStatsIndex(QList<Activity> activities,
                                       QHash<QString, DayKeys> deletedDaysBySeries,
                                       QHash<QString, DayKeys> completedDaysByActivity,
                                       QList<bool> countedSeries)
    : m_activities(std::move(activities)), m_deletedDaysBySeries(std::move(deletedDaysBySeries)),
      m_completedDaysByActivity(std::move(completedDaysByActivity)),
      m_countedSeries(std::move(countedSeries)) {}

ActivityStatsIndex ActivityStatsIndex::build(const QList<Activity> &activities,
                                             const QList<ActivityException> &exceptions) {
    QHash<QString, DayKeys> deleted;
    for (const ActivityException &e : exceptions) {
        if (e.isDeleted()) deleted[e.seriesId()].insert(dayKey(calendarDay(e.originalDate())));
    }

    // Only the first activity of an id counts, as in dayStats, so that a repeated id cannot lend
    // its completions to the activity that is actually counted; of several series with one id
    // only the first is counted. Both are found here once, with one lookup per activity.
    enum Seen : int { kAny = 1, kSeries = 2 };
    QHash<QString, int> seen;
    seen.reserve(activities.size());
    QHash<QString, DayKeys> completed;
    completed.reserve(activities.size());
    QList<bool> countedSeries(activities.size(), false);
    for (qsizetype i = 0; i < activities.size(); ++i) {
        const Activity &a = activities[i];
        int &flags = seen[a.id()];
        if (a.isRecurring() && !(flags & kSeries)) countedSeries[i] = true;
        if (a.isRecurring()) flags |= kSeries;
        if (flags & kAny) continue;
        flags |= kAny;
        if (!a.completedDates().isEmpty()) {
            DayKeys &keys = completed[a.id()];
            for (const QDateTime &date : a.completedDates())
                keys.insert(dayKey(calendarDay(date)));
        } else if (a.lastCompletedOn()) {
            completed[a.id()].insert(dayKey(calendarDay(*a.lastCompletedOn())));
        }
    }
    ActivityStatsIndex index(activities, std::move(deleted), std::move(completed), std::move(countedSeries));
    for (qsizetype i = 0; i < activities.size(); ++i) {
        const Activity &a = activities[i];
        if (!a.isRecurring()) {
            if (auto span = ActivityDateRange::oneOffSpan(a))
                index.m_rangeSources.append({a, span, std::nullopt});
            continue;
        }
        if (!index.m_countedSeries[i] || a.status() == ActivityStatus::completed) continue;
        ActivityRecurrence::SeriesFacts series(a);
        if (series.start) index.m_rangeSources.append({a, std::nullopt, std::move(series)});
    }
    return index;
}

bool ActivityStatsIndex::isDeletedOccurrence(const QString &seriesId, QDate day) const {
    return containsDay(m_deletedDaysBySeries, seriesId, day);
}

bool ActivityStatsIndex::isCompletedOn(const QString &activityId, QDate day) const {
    return containsDay(m_completedDaysByActivity, activityId, day);
}

DayStats ActivityStatsIndex::dayStats(QDate day) const {
    QList<Activity> planned;
    QList<Activity> completed;
    for (qsizetype i = 0; i < m_activities.size(); ++i) {
        const Activity &a = m_activities[i];
        if (!a.isRecurring()) {
            if (!ActivityDateRange::spansDay(a, day)) continue;
            planned.append(a);
            if (a.status() == ActivityStatus::completed) completed.append(a);
            continue;
        }
        if (!m_countedSeries[i]) continue;
        // A finished series plans nothing.
        if (a.status() == ActivityStatus::completed) continue;
        if (!ActivityRecurrence::occursOnDay(a, day) || isDeletedOccurrence(a.seriesId(), day)) continue;
        planned.append(a);
        if (isCompletedOn(a.id(), day)) completed.append(a);
    }
    return DayStats(day, std::move(planned), std::move(completed));
}
