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
                                       QHash<QString, DayKeys> completedDaysByActivity)
    : m_activities(std::move(activities)), m_deletedDaysBySeries(std::move(deletedDaysBySeries)),
      m_completedDaysByActivity(std::move(completedDaysByActivity)) {}

ActivityStatsIndex ActivityStatsIndex::build(const QList<Activity> &activities,
                                             const QList<ActivityException> &exceptions) {
    QHash<QString, DayKeys> deleted;
    for (const ActivityException &e : exceptions) {
        if (e.isDeleted()) deleted[e.seriesId()].insert(dayKey(calendarDay(e.originalDate())));
    }

    // Only the first activity of an id counts, as in dayStats, so that a repeated id cannot lend
    // its completions to the activity that is actually counted.
    QHash<QString, DayKeys> completed;
    QSet<QString> seen;
    for (const Activity &a : activities) {
        if (seen.contains(a.id())) continue;
        seen.insert(a.id());
        if (!a.completedDates().isEmpty()) {
            DayKeys &keys = completed[a.id()];
            for (const QDateTime &date : a.completedDates())
                keys.insert(dayKey(calendarDay(date)));
        } else if (a.lastCompletedOn()) {
            completed[a.id()].insert(dayKey(calendarDay(*a.lastCompletedOn())));
        }
    }
    ActivityStatsIndex index(activities, std::move(deleted), std::move(completed));
    QSet<QString> seenRecurring;
    for (const Activity &a : activities) {
        if (!a.isRecurring()) {
            if (auto span = ActivityDateRange::oneOffSpan(a))
                index.m_rangeSources.append({a, span, std::nullopt});
            continue;
        }
        if (seenRecurring.contains(a.id())) continue;
        seenRecurring.insert(a.id());
        if (a.status() == ActivityStatus::completed) continue;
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
    QSet<QString> seenRecurringIds;
    for (const Activity &a : m_activities) {
        if (!a.isRecurring()) {
            if (!ActivityDateRange::spansDay(a, day)) continue;
            planned.append(a);
            if (a.status() == ActivityStatus::completed) completed.append(a);
            continue;
        }
        if (seenRecurringIds.contains(a.id())) continue;
        seenRecurringIds.insert(a.id());
        // A finished series plans nothing.
        if (a.status() == ActivityStatus::completed) continue;
        if (!ActivityRecurrence::occursOnDay(a, day) || isDeletedOccurrence(a.seriesId(), day)) continue;
        planned.append(a);
        if (isCompletedOn(a.id(), day)) completed.append(a);
    }
    return DayStats(day, std::move(planned), std::move(completed));
}
