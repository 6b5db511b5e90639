/*
 * Places activities in the overdue, day and undated sections for one calendar day, and answers
 * whether anything would be placed at all. Both questions go through the same two placement rules,
 * one for one-off activities and one for recurring ones. The removed series and the facts of the
 * day are worked out once, before the loop over the activities. Each placed activity is then
 * resolved to its occurrence and appended, and the sections are sorted last. Nothing is kept
 * between calls.
 */
#include "features/activities/presentation/widgets/activities_page/mobile_list_sections.h"

#include "core/utils/calendar_day.h"
#include "features/activities/domain/entities/activity_completion.h"
#include "features/activities/domain/entities/activity_date_range.h"
#include "features/activities/domain/entities/activity_exception_list.h"
#include "features/activities/domain/entities/activity_recurrence.h"

#include <QSet>

#include <algorithm>

namespace {

enum class Placement { none, overdue, day, undated };

// The order of the checks decides the section: undated is settled before any date is read, and
// overdue is reached only by an activity that does not span the day. For 10 May, one that ended on
// 8 May is overdue, and one that starts on 12 May gets no row.
Placement placeOneOff(const Activity &activity, QDate day) {
    if (activity.status() == ActivityStatus::completed) return Placement::none;
    if (!activity.dueDate() && !activity.dueTime()) return Placement::undated;
    if (ActivityDateRange::spansDay(activity, day)) return Placement::day;
    // The latest known moment counts, so an end wins over a due value. The last fallback holds a
    // value, because an activity with neither due date nor due time has returned above.
    const std::optional<QDateTime> &last = activity.endDate()   ? activity.endDate()
                                           : activity.endTime() ? activity.endTime()
                                           : activity.dueDate() ? activity.dueDate()
                                                                : activity.dueTime();
    return last->date() < day ? Placement::overdue : Placement::none;
}

// Completion is asked for the day, so a series ticked off today can still show on its next day,
// while a completed status hides it on all days.
bool recurringShows(const Activity &activity, const ActivityRecurrence::DayFacts &day,
                    const QSet<QString> &deleted) {
    return activity.status() != ActivityStatus::completed &&
           ActivityRecurrence::occursOnDay(ActivityRecurrence::SeriesFacts(activity), day) &&
           !ActivityCompletion::isCompletedOnDay(activity, day.date) &&
           !deleted.contains(activity.seriesId());
}

// Timed before untimed, earlier minute first; ties go to the newer one. The keys are read once
// per row, as reading a local time is far dearer than comparing numbers, and the sort moves the
// keys rather than the activities.
void sortByTime(QList<Activity> &list) {
    struct Keyed {
        int minute;
        qint64 created;
        qsizetype row;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(size_t(list.size()));
    for (qsizetype i = 0; i < list.size(); ++i) {
        const Activity &activity = list[i];
        const QTime time = activity.dueTime() ? localTimeOfDay(*activity.dueTime()) : QTime();
        // Local fields, not the epoch: these need no time-zone lookup per row.
        const QDateTime &created = activity.createdAt();
        // Day and time fold into one number of milliseconds: midnight of a later day still beats
        // 23:59:59.999 of the day before, which adds only 86,399,999.
        const qint64 createdKey =
            created.date().toJulianDay() * 86'400'000LL + created.time().msecsSinceStartOfDay();
        // 09:30 becomes 570; an untimed row gets 1440, one more than 23:59, and so sorts last.
        keyed.push_back({time.isValid() ? time.hour() * 60 + time.minute() : 24 * 60, createdKey, i});
    }
    std::ranges::stable_sort(keyed, [](const Keyed &a, const Keyed &b) {
        if (a.minute != b.minute) return a.minute < b.minute;
        return a.created > b.created;
    });
    QList<Activity> sorted;
    sorted.reserve(list.size());
    for (const Keyed &key : keyed)
        sorted.append(list[key.row]);
    list = std::move(sorted);
}

} // namespace

MobileListSections MobileListSections::compute(const QList<Activity> &activities,
                                               const QList<ActivityException> &exceptions, QDate day,
                                               const Resolver &resolve) {
    MobileListSections sections;
    QSet<QString> seriesSeen;
    seriesSeen.reserve(activities.size());
    const QSet<QString> deleted = ActivityExceptionList::seriesRemovedOn(exceptions, day);
    const ActivityRecurrence::DayFacts facts(day);
    for (const Activity &activity : activities) {
        if (!activity.showInList()) continue;
        Placement placement = Placement::none;
        if (!activity.isRecurring()) {
            placement = placeOneOff(activity, day);
        } else {
            // The first row of an id claims it, even when that row is then left out.
            // One lookup: the set grows only for an id not met before.
            const qsizetype seen = seriesSeen.size();
            seriesSeen.insert(activity.id());
            if (seriesSeen.size() == seen) continue;
            if (recurringShows(activity, facts, deleted)) placement = Placement::day;
        }
        if (placement == Placement::none) continue;
        // The section was chosen from the stored activity, but the sorts below read the resolved
        // one. A resolver that changes the time moves a row within its section, not into another.
        const Activity shown = resolve ? resolve(activity, day) : activity;
        switch (placement) {
        case Placement::overdue:
            sections.overdue << shown;
            break;
        case Placement::day:
            sections.day << shown;
            break;
        case Placement::undated:
            sections.undated << shown;
            break;
        case Placement::none:
            break;
        }
    }
    sortByTime(sections.day);
    sortByTime(sections.overdue);
    // A missing sort order counts as 0, and equal orders keep the order of the input.
    std::ranges::stable_sort(sections.undated, {},
                             [](const Activity &a) { return a.sortOrder().value_or(0); });
    return sections;
}

bool MobileListSections::hasVisibleActivities(const QList<Activity> &activities, QDate day,
                                              const QList<ActivityException> &exceptions) {
    const QSet<QString> deleted = ActivityExceptionList::seriesRemovedOn(exceptions, day);
    const ActivityRecurrence::DayFacts facts(day);
    // Placement needs only the stored activity, so nothing is resolved or sorted here.
    return std::ranges::any_of(activities, [&](const Activity &activity) {
        if (!activity.showInList()) return false;
        return activity.isRecurring() ? recurringShows(activity, facts, deleted)
                                      : placeOneOff(activity, day) != Placement::none;
    });
}
