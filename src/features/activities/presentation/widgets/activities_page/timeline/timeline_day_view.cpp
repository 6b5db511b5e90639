/*
 * Picks and orders the activities that the compact timeline shows for one day. Both entry points
 * work out the day's removed series and its recurrence facts once, then put each activity through
 * showsOnDay. hasVisibleActivities only needs a yes or no, while dayActivities goes on to resolve
 * the matches for the day and sort them.
 */
#include "features/activities/presentation/widgets/activities_page/timeline/timeline_day_view.h"

#include "core/utils/calendar_day.h"
#include "features/activities/domain/entities/activity_completion.h"
#include "features/activities/domain/entities/activity_date_range.h"
#include "features/activities/domain/entities/activity_exception_list.h"
#include "features/activities/domain/entities/activity_recurrence.h"

#include <QSet>

#include <algorithm>

namespace {

// `strict` also drops a series whose own status is completed.
bool showsOnDay(const Activity &activity, const ActivityRecurrence::DayFacts &day,
                const QSet<QString> &deleted, bool strict) {
    if (!activity.showOnTimeline() || activity.status() == ActivityStatus::completed) return false;
    // A one-off is settled by its date range alone; the removal, recurrence and per-day completion
    // checks below are for series.
    if (!activity.isRecurring()) return ActivityDateRange::spansDay(activity, day.date);
    if (deleted.contains(activity.seriesId())) return false;
    if (!ActivityRecurrence::occursOnDay(ActivityRecurrence::SeriesFacts(activity), day)) return false;
    return strict ? !ActivityCompletion::isActivityCompleted(activity, day.date)
                  : !ActivityCompletion::isCompletedOnDay(activity, day.date);
}

} // namespace

namespace TimelineDayView {

bool hasVisibleActivities(const QList<Activity> &activities, QDate day,
                          const QList<ActivityException> &exceptions) {
    const QSet<QString> deleted = ActivityExceptionList::seriesRemovedOn(exceptions, day);
    const ActivityRecurrence::DayFacts facts(day);
    // Stops at the first match, with no resolving or sorting.
    return std::ranges::any_of(
        activities, [&](const Activity &activity) { return showsOnDay(activity, facts, deleted, false); });
}

QList<Activity> dayActivities(const QList<Activity> &activities, QDate day,
                              const QList<ActivityException> &exceptions, const Resolver &resolve) {
    const QSet<QString> deleted = ActivityExceptionList::seriesRemovedOn(exceptions, day);
    const ActivityRecurrence::DayFacts facts(day);
    struct Keyed {
        int minute;
        qint64 created;
        Activity activity;
    };
    std::vector<Keyed> keyed;
    for (const Activity &activity : activities) {
        if (!showsOnDay(activity, facts, deleted, true)) continue;
        // The filter has judged the activity as given; the time and creation date used for sorting
        // come from the resolved one, so a resolver that changes the due time also moves the row.
        Activity shown = resolve ? resolve(activity, day) : activity;
        const QTime time = shown.dueTime() ? localTimeOfDay(*shown.dueTime()) : QTime();
        // Minutes since local midnight, so 14:30 gives 870. An activity without a valid time gets
        // the largest int, which puts it after 23:59, or 1439.
        keyed.push_back({time.isValid() ? time.hour() * 60 + time.minute() : std::numeric_limits<int>::max(),
                         shown.createdAt().toMSecsSinceEpoch(), std::move(shown)});
    }
    // Untimed rows compare after every timed one, so the order is a strict weak one and the
    // sort keeps their given order.
    std::ranges::stable_sort(keyed, [](const Keyed &a, const Keyed &b) {
        if (a.minute != b.minute) return a.minute < b.minute;
        if (a.minute == std::numeric_limits<int>::max()) return false;
        return a.created < b.created;
    });
    QList<Activity> out;
    out.reserve(qsizetype(keyed.size()));
    // The keys have done their work, so the activities are moved out rather than copied.
    for (Keyed &entry : keyed)
        out << std::move(entry.activity);
    return out;
}

} // namespace TimelineDayView
