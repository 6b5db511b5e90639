/*
 * Answers which activities are planned and completed on a day, in two ways. build reads the lists
 * once into day-key sets and range sources, which RangeStatsIndex then walks, also for a single
 * day. dayStatsOf goes through the lists directly for its one day. Both rely on findFirsts for
 * repeated ids, and both leave out finished series and deleted occurrences; since these rules
 * stand in two places, a change to one path must be made in the other for the answers to stay
 * equal.
 */
#include "features/activities/domain/statistics/activity_stats_index.h"

#include "core/utils/calendar_day.h"
#include "features/activities/domain/entities/activity_date_range.h"
#include "features/activities/domain/entities/activity_exception_list.h"
#include "features/activities/domain/entities/activity_recurrence.h"
#include "features/activities/domain/statistics/range_stats_index.h"

#include <algorithm>

namespace {

// An id without an entry has no such days, so a missing key answers false.
bool containsDay(const QHash<QString, ActivityStatsIndex::DayKeys> &daysByKey, const QString &key,
                 QDate day) {
    const auto it = daysByKey.constFind(key);
    return it != daysByKey.cend() && it->contains(ActivityStatsIndex::dayKey(day));
}

// Only the first activity of an id counts, as in dayStats, so that a repeated id cannot lend
// its completions to the activity that is actually counted; of several series with one id
// only the first is counted. Both are found in one pass, with one lookup per activity.
struct Firsts {
    struct Entry {
        // Position of the first activity with this id, one-off or series; completions are read
        // from it.
        qsizetype index = 0;
        // Kept apart from the index, as the first activity of an id may be a one-off with the
        // series coming later.
        bool seriesSeen = false;
    };
    QHash<QString, Entry> firstOfId;
    // Runs parallel to the activities, one flag for each position.
    QList<bool> countedSeries;
};

Firsts findFirsts(const QList<Activity> &activities) {
    Firsts firsts;
    firsts.firstOfId.reserve(activities.size());
    firsts.countedSeries.resize(activities.size(), false);
    for (qsizetype i = 0; i < activities.size(); ++i) {
        const Activity &a = activities[i];
        auto it = firsts.firstOfId.find(a.id());
        // For a one-off, a series and another series sharing one id at positions 0, 1 and 2, the
        // index stays 0 and the flags become false, true, false: the series at 1 is counted, with
        // the completions of the activity at 0.
        if (it == firsts.firstOfId.end()) it = firsts.firstOfId.insert(a.id(), {.index = i});
        if (a.isRecurring() && !it->seriesSeen) {
            firsts.countedSeries[i] = true;
            it->seriesSeen = true;
        }
    }
    return firsts;
}

// `lastCompletedOn` stands in when `completedDates` is empty, as in the index.
bool completedOnDay(const Activity &a, QDate day) {
    if (a.completedDates().isEmpty()) return a.lastCompletedOn() && calendarDay(*a.lastCompletedOn()) == day;
    return std::ranges::any_of(a.completedDates(),
                               [&](const QDateTime &date) { return calendarDay(date) == day; });
}

template <typename Deleted, typename Completed>
DayStats dayStatsWith(const QList<Activity> &activities, const QList<bool> &countedSeries, QDate day,
                      Deleted isDeleted, Completed isCompleted) {
    QList<Activity> planned;
    QList<Activity> completed;
    for (qsizetype i = 0; i < activities.size(); ++i) {
        const Activity &a = activities[i];
        // One-offs are not reduced by id: two with the same id that both span the day are both
        // planned. Their completion comes from the status, not from completed days.
        if (!a.isRecurring()) {
            if (!ActivityDateRange::spansDay(a, day)) continue;
            planned.append(a);
            if (a.status() == ActivityStatus::completed) completed.append(a);
            continue;
        }
        if (!countedSeries[i]) continue;
        // A finished series plans nothing.
        if (a.status() == ActivityStatus::completed) continue;
        // Deletion is asked only once the series is known to occur on the day.
        if (!ActivityRecurrence::occursOnDay(a, day) || isDeleted(a)) continue;
        planned.append(a);
        if (isCompleted(a)) completed.append(a);
    }
    return DayStats(day, std::move(planned), std::move(completed));
}

} // namespace

// Leaves the range sources empty; build appends them afterwards.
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
    for (const ActivityException &e : ActivityExceptionList::inEffect(exceptions)) {
        if (e.isDeleted()) deleted[e.seriesId()].insert(dayKey(calendarDay(e.originalDate())));
    }
    Firsts firsts = findFirsts(activities);
    QHash<QString, DayKeys> completed;
    completed.reserve(firsts.firstOfId.size());
    // Goes over the first activity of each id only, so later ones with the same id add no
    // completed days.
    for (auto it = firsts.firstOfId.cbegin(); it != firsts.firstOfId.cend(); ++it) {
        const Activity &a = activities[it->index];
        if (!a.completedDates().isEmpty()) {
            DayKeys &keys = completed[a.id()];
            for (const QDateTime &date : a.completedDates())
                keys.insert(dayKey(calendarDay(date)));
        } else if (a.lastCompletedOn()) {
            completed[a.id()].insert(dayKey(calendarDay(*a.lastCompletedOn())));
        }
    }
    ActivityStatsIndex index(activities, std::move(deleted), std::move(completed),
                             std::move(firsts.countedSeries));
    // The flags were moved into the index above, so this loop must read them there and no longer
    // from firsts. Sources are appended in list order, which becomes the order of the planned
    // activities.
    for (qsizetype i = 0; i < activities.size(); ++i) {
        const Activity &a = activities[i];
        if (!a.isRecurring()) {
            if (auto span = ActivityDateRange::oneOffSpan(a))
                index.m_rangeSources.append({a, span, std::nullopt});
            continue;
        }
        if (!index.m_countedSeries[i] || a.status() == ActivityStatus::completed) continue;
        ActivityRecurrence::SeriesFacts series(a);
        // A series without a start is dropped here because rangeStats dereferences the start
        // unchecked. Each source has exactly one of span and series set, which rangeStats also
        // relies on.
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

// A range of one day has exactly one entry, so taking the first is valid.
DayStats ActivityStatsIndex::dayStats(QDate day) const {
    // Read from the sources worked out at build time: a day is answered with integer arithmetic
    // per series instead of working out each activity's calendar again.
    return RangeStatsIndex::rangeStats(*this, 1, day).days().constFirst();
}

DayStats ActivityStatsIndex::dayStatsOf(const QList<Activity> &activities,
                                        const QList<ActivityException> &exceptions, QDate day) {
    const QSet<QString> deletedOnDay = ActivityExceptionList::seriesRemovedOn(exceptions, day);
    const Firsts firsts = findFirsts(activities);
    return dayStatsWith(
        activities, firsts.countedSeries, day,
        [&](const Activity &a) { return deletedOnDay.contains(a.seriesId()); },
        [&](const Activity &a) {
            // Looks up by id instead of using the activity at hand, which may not be the first of
            // its id. The id is present, since the map was filled from the same list.
            return completedOnDay(activities[firsts.firstOfId.value(a.id()).index], day);
        });
}
