#include "features/activities/presentation/widgets/activities_page/mobile_list_sections.h"

#include "features/activities/domain/entities/activity_completion.h"
#include "features/activities/domain/entities/activity_date_range.h"
#include "features/activities/domain/entities/activity_recurrence.h"

#include <QSet>

#include <algorithm>

namespace {

enum class Placement { none, overdue, day, undated };

bool deletedOn(const QList<ActivityException> &exceptions, const Activity &activity, QDate day) {
    const QString &series = activity.seriesId();
    return std::ranges::any_of(exceptions, [&](const ActivityException &exception) {
        return exception.isDeleted() && exception.seriesId() == series &&
               exception.originalDate().date() == day;
    });
}

Placement placeOneOff(const Activity &activity, QDate day) {
    if (activity.status() == ActivityStatus::completed) return Placement::none;
    if (!activity.dueDate() && !activity.dueTime()) return Placement::undated;
    if (ActivityDateRange::spansDay(activity, day)) return Placement::day;
    const std::optional<QDateTime> &last = activity.endDate()   ? activity.endDate()
                                           : activity.endTime() ? activity.endTime()
                                           : activity.dueDate() ? activity.dueDate()
                                                                : activity.dueTime();
    return last->date() < day ? Placement::overdue : Placement::none;
}

bool recurringShows(const Activity &activity, const QList<ActivityException> &exceptions, QDate day) {
    return activity.status() != ActivityStatus::completed && ActivityRecurrence::occursOnDay(activity, day) &&
           !ActivityCompletion::isCompletedOnDay(activity, day) && !deletedOn(exceptions, activity, day);
}

// Timed before untimed, earlier minute first; ties go to the newer one.
bool byTime(const Activity &a, const Activity &b) {
    const auto minute = [](const Activity &activity) {
        const QTime time = activity.dueTime()->time();
        return time.hour() * 60 + time.minute();
    };
    if (a.dueTime() && b.dueTime() && minute(a) != minute(b)) return minute(a) < minute(b);
    if (a.dueTime().has_value() != b.dueTime().has_value()) return a.dueTime().has_value();
    return a.createdAt() > b.createdAt();
}

} // namespace

MobileListSections MobileListSections::compute(const QList<Activity> &activities,
                                               const QList<ActivityException> &exceptions, QDate day,
                                               const Resolver &resolve) {
    MobileListSections sections;
    QSet<QString> seriesSeen;
    for (const Activity &activity : activities) {
        if (!activity.showInList()) continue;
        Placement placement = Placement::none;
        if (!activity.isRecurring()) {
            placement = placeOneOff(activity, day);
        } else {
            // The first row of an id claims it, even when that row is then left out.
            if (seriesSeen.contains(activity.id())) continue;
            seriesSeen.insert(activity.id());
            if (recurringShows(activity, exceptions, day)) placement = Placement::day;
        }
        if (placement == Placement::none) continue;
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
    std::ranges::stable_sort(sections.day, byTime);
    std::ranges::stable_sort(sections.overdue, byTime);
    std::ranges::stable_sort(sections.undated, {},
                             [](const Activity &a) { return a.sortOrder().value_or(0); });
    return sections;
}

bool MobileListSections::hasVisibleActivities(const QList<Activity> &activities, QDate day,
                                              const QList<ActivityException> &exceptions) {
    return std::ranges::any_of(activities, [&](const Activity &activity) {
        if (!activity.showInList()) return false;
        return activity.isRecurring() ? recurringShows(activity, exceptions, day)
                                      : placeOneOff(activity, day) != Placement::none;
    });
}
