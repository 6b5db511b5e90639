#include "features/activities/domain/entities/activities_for_day.h"

#include "core/utils/calendar_day.h"
#include "features/activities/domain/entities/activity_completion.h"
#include "features/activities/domain/entities/activity_date_range.h"
#include "features/activities/domain/entities/activity_recurrence.h"

#include <QSet>

#include <algorithm>
#include <vector>

namespace {

constexpr int kMinutesPerDay = 24 * 60;
constexpr int kDefaultDurationMinutes = 30;

int minuteOfDay(const QDateTime &dateTime) {
    const QTime time = localTimeOfDay(dateTime);
    return time.hour() * 60 + time.minute();
}

bool isShownOn(const Activity &activity, QDate day, const QSet<QString> &seriesDeletedOnDay) {
    if (!activity.showOnTimeline() || activity.status() == ActivityStatus::completed) return false;
    if (!activity.isRecurring()) return ActivityDateRange::spansDay(activity, day);
    return ActivityRecurrence::occursOnDay(activity, day) &&
           !ActivityCompletion::isCompletedOnDay(activity, day) &&
           !seriesDeletedOnDay.contains(activity.seriesId());
}

} // namespace

QList<Activity> activitiesForDay(const QList<Activity> &activities,
                                 const QList<ActivityException> &exceptions, QDate day,
                                 const std::function<Activity(const Activity &)> &map) {
    // One pass over the exceptions instead of one lookup per activity.
    QSet<QString> seriesDeletedOnDay;
    for (const ActivityException &exception : exceptions) {
        if (exception.isDeleted() && calendarDay(exception.originalDate()) == day) {
            seriesDeletedOnDay.insert(exception.seriesId());
        }
    }

    std::vector<Activity> shown;
    for (const Activity &activity : activities) {
        if (isShownOn(activity, day, seriesDeletedOnDay)) shown.push_back(map(activity));
    }

    // Untimed entries cannot be placed among the timed ones, so they lead in their given order; the
    // index keeps the order of equal times stable.
    struct TimedKey {
        int minute;
        qint64 createdAt;
        qsizetype index;
        auto operator<=>(const TimedKey &) const = default;
    };
    std::vector<TimedKey> timed;
    QList<Activity> result;
    result.reserve(qsizetype(shown.size()));
    for (qsizetype index = 0; index < qsizetype(shown.size()); ++index) {
        const Activity &activity = shown[size_t(index)];
        if (activity.dueTime()) {
            timed.push_back(
                {minuteOfDay(*activity.dueTime()), activity.createdAt().toMSecsSinceEpoch(), index});
        } else {
            result.append(std::move(shown[size_t(index)]));
        }
    }
    std::ranges::sort(timed);
    for (const TimedKey &key : timed)
        result.append(std::move(shown[size_t(key.index)]));
    return result;
}

bool isActivityPast(const Activity &activity, QDate day, const QDateTime &now) {
    const QDate today = calendarDay(now);
    if (day != today) return day < today;
    const auto &dueTime = activity.dueTime();
    const auto &endTime = activity.endTime();
    if (!dueTime && !endTime) return false;
    const int endMinute =
        endTime ? minuteOfDay(*endTime) : (minuteOfDay(*dueTime) + kDefaultDurationMinutes) % kMinutesPerDay;
    // An end at or before the start runs past midnight. This holds for the default end too: an
    // activity at 23:45 ends at 00:15 of the next day, not of its own.
    const bool endsNextDay = dueTime && minuteOfDay(*dueTime) >= endMinute;
    const QDateTime endAt =
        atTimeOfDay(endsNextDay ? day.addDays(1) : day, QTime(endMinute / 60, endMinute % 60));
    return now > endAt;
}
