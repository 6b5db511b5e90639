/*
 * Turns the whole activity list into per-day lists for the timeline, then hides children of
 * collapsed parents. groupTimelineActivities asks a TimelineDayListCache for the days around the
 * base day; the cache computes the missing ones through listsFor, which filters entries and
 * settles their order, and visibleOfDay then applies the expansion state. That state is never
 * cached here, so a toggled parent needs no new day lists. The cache knows its input by address
 * and size, and the pointers it hands out hold only until its next change.
 */
#include "features/activities/presentation/widgets/activities_page/timeline/timeline_activity_grouping.h"

#include "core/utils/calendar_day.h"
#include "features/activities/domain/entities/activities_for_day.h"
#include "features/activities/domain/entities/activity_date_range.h"
#include "features/activities/presentation/widgets/activities_page/shared/occurrence_exception_index.h"

#include <QSet>

#include <algorithm>

namespace {

// Needs a due time; entries without one must be filtered out before this is called.
int startMinute(const Activity &activity) {
    const QTime time = localTimeOfDay(*activity.dueTime());
    return time.hour() * 60 + time.minute();
}

// The landed day index orders by minute and `createdAt` already; only runs that tie on both are
// put in id order, which keeps the cost of a crowded day linear.
void orderTies(QList<Activity> &list) {
    qsizetype runStart = 0;
    // Runs one step past the end so that the last run is closed too. For starts 540, 540, 600 with
    // equal `createdAt`, i = 2 sorts the first two by id and i = 3 closes the single last one.
    for (qsizetype i = 1; i <= list.size(); ++i) {
        const bool sameKey = i < list.size() && startMinute(list[i]) == startMinute(list[runStart]) &&
                             list[i].createdAt() == list[runStart].createdAt();
        if (sameKey) continue;
        if (i - runStart > 1) {
            std::sort(list.begin() + runStart, list.begin() + i,
                      [](const Activity &a, const Activity &b) { return a.id() < b.id(); });
        }
        runStart = i;
    }
}

QList<Activity> keepTimelineEntries(const QList<Activity> &entries, QDate day) {
    QList<Activity> kept;
    kept.reserve(entries.size());
    for (const Activity &entry : entries) {
        // The status as shown on the day: an occurrence completed by its exception is as done as a
        // day completed from the check box, and leaves every time view alike.
        if (!entry.dueTime() || entry.status() == ActivityStatus::completed) continue;
        // A one-off spanning several days is drawn once, from its start.
        if (!entry.isRecurring() && ActivityDateRange::startDay(entry) != day) continue;
        kept.append(entry);
    }
    // Must follow the filter, since comparing starts reads the due time of each entry.
    orderTies(kept);
    return kept;
}

QList<QList<Activity>> listsFor(const QList<Activity> &activities, const QList<ActivityException> &exceptions,
                                QDate first, int count) {
    // Built once for the whole range and captured by reference below, so it has to live until the
    // day lists are computed.
    const OccurrenceExceptionIndex index(exceptions);
    QList<QList<Activity>> raw = activitiesForDays(
        activities, exceptions, first, count,
        [&index](const Activity &activity, QDate day) { return index.apply(activity, day); });
    // The list at `offset` belongs to `first + offset`; the filter needs that date to recognise
    // the start day of a one-off.
    for (int offset = 0; offset < raw.size(); ++offset)
        raw[offset] = keepTimelineEntries(raw[offset], first.addDays(offset));
    return raw;
}

} // namespace

QList<Activity> timelineActivitiesForDay(const QList<Activity> &activities,
                                         const QList<ActivityException> &exceptions, QDate day) {
    return listsFor(activities, exceptions, day, 1).value(0);
}

QList<QList<Activity>> timelineActivitiesForDays(const QList<Activity> &activities,
                                                 const QList<ActivityException> &exceptions, QDate first,
                                                 int count) {
    return listsFor(activities, exceptions, first, count);
}

// Compares identity, not content, which costs the same for a list of any length. The initial sizes
// of -1 match no list, so the first call always records its input.
void TimelineDayListCache::checkLists(const QList<Activity> &activities,
                                      const QList<ActivityException> &exceptions) {
    // The host publishes new list objects on every change and never edits one in place.
    if (activities.constData() == m_activitiesData && activities.size() == m_activitiesSize &&
        exceptions.constData() == m_exceptionsData && exceptions.size() == m_exceptionsSize)
        return;
    m_days.clear();
    m_activitiesData = activities.constData();
    m_activitiesSize = activities.size();
    m_exceptionsData = exceptions.constData();
    m_exceptionsSize = exceptions.size();
}

void TimelineDayListCache::adopt(const QList<Activity> &activities,
                                 const QList<ActivityException> &exceptions, QDate first,
                                 QList<QList<Activity>> lists) {
    checkLists(activities, exceptions);
    // List i is stored for `first + i`, replacing a day already held. Inserting can move stored
    // values, so pointers from an earlier `days` call must not be used afterwards.
    for (int i = 0; i < lists.size(); ++i)
        m_days.insert(first.addDays(i), std::move(lists[i]));
}

QList<const QList<Activity> *> TimelineDayListCache::days(const QList<Activity> &activities,
                                                          const QList<ActivityException> &exceptions,
                                                          QDate first, int count) {
    checkLists(activities, exceptions);
    // Missing days come in runs (the ends that were just loaded); each run is one indexed pass.
    int offset = 0;
    while (offset < count) {
        if (m_days.contains(first.addDays(offset))) {
            ++offset;
            continue;
        }
        // With days 0 to 4 held and -5 to 9 asked for, this finds two runs, -5 to -1 and 5 to 9,
        // and so makes two passes over the activities instead of ten.
        int end = offset;
        while (end < count && !m_days.contains(first.addDays(end)))
            ++end;
        const QDate runFirst = first.addDays(offset);
        QList<QList<Activity>> lists = listsFor(activities, exceptions, runFirst, end - offset);
        for (int i = 0; i < lists.size(); ++i)
            m_days.insert(runFirst.addDays(i), std::move(lists[i]));
        offset = end;
    }
    // Pointers are taken only now, after the last insert, because an insert can rehash and move
    // the lists. They point into the cache and stay good until a later call adds days or clears
    // it.
    QList<const QList<Activity> *> result;
    result.reserve(count);
    for (int i = 0; i < count; ++i)
        result.append(&*m_days.constFind(first.addDays(i)));
    return result;
}

QList<Activity> visibleOfDay(const QList<Activity> &day, int offset,
                             const ParentExpandedQuery &isParentExpanded) {
    const bool anyChild = std::any_of(day.begin(), day.end(), [](const Activity &a) {
        return a.parentActivityId() && !a.parentActivityId()->isEmpty();
    });
    // Without children nothing can be hidden, so the shared list is returned without building an
    // index.
    if (!anyChild) return day;
    // Points into `day`, which stays unchanged while the walks below use it.
    QHash<QString, const Activity *> byId;
    byId.reserve(day.size());
    for (const Activity &a : day)
        byId.insert(a.id(), &a);
    QList<Activity> visible;
    visible.reserve(day.size());
    QSet<QString> visited;
    // Each entry climbs its own chain of parents. If C is under B and B under A, with B expanded
    // and A collapsed, C passes B but is hidden at A.
    for (const Activity &a : day) {
        bool shown = true;
        visited.clear();
        visited.insert(a.id());
        const Activity *current = &a;
        while (current->parentActivityId() && !current->parentActivityId()->isEmpty()) {
            const QString &parentId = *current->parentActivityId();
            const auto parent = byId.constFind(parentId);
            // Leaving the walk here keeps the entry shown: a child whose parent is not on this day
            // stands on its own.
            if (parent == byId.cend() || visited.contains(parentId)) break;
            // An empty query counts as every parent being collapsed.
            if (!isParentExpanded || !isParentExpanded(parentId, offset)) {
                shown = false;
                break;
            }
            visited.insert(parentId);
            current = *parent;
        }
        if (shown) visible.append(a);
    }
    return visible;
}

TimelineDayActivities groupTimelineActivities(const QList<Activity> &activities, QDate baseDay,
                                              int daysBefore, int daysAfter,
                                              const QList<ActivityException> &exceptions,
                                              const ParentExpandedQuery &isParentExpanded,
                                              TimelineDayListCache *cache) {
    // Stands in when no cache is passed. It is declared at function level because `days` below
    // points into it until the loop ends.
    TimelineDayListCache local;
    TimelineDayListCache &lists = cache ? *cache : local;
    const QDate first = baseDay.addDays(-daysBefore);
    // The extra 1 is the base day: 7 before and 7 after make 15 lists, where index 0 is offset -7
    // and index 7 is offset 0.
    const QList<const QList<Activity> *> days =
        lists.days(activities, exceptions, first, daysBefore + daysAfter + 1);

    TimelineDayActivities result;
    for (int index = 0; index < days.size(); ++index) {
        const QList<Activity> &day = *days[index];
        if (day.isEmpty()) continue;
        const int offset = index - daysBefore;
        result.allByDay.insert(offset, day);
        QList<Activity> visible = visibleOfDay(day, offset, isParentExpanded);
        // A day can be in `allByDay` alone: when its entries are all hidden, as with two collapsed
        // activities that are each other's parent, it gets no visible entry.
        if (!visible.isEmpty()) result.visibleByDay.insert(offset, std::move(visible));
    }
    return result;
}
