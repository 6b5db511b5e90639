#include "features/activities/domain/entities/activity_date_range.h"

#include "core/utils/calendar_day.h"
#include "core/utils/wall_clock.h"
#include "features/activities/domain/entities/activity_recurrence.h"

namespace ActivityDateRange {

namespace {

std::optional<QDate> dayOf(const std::optional<QDateTime> &dateTime) {
    return dateTime ? std::optional(calendarDay(*dateTime)) : std::nullopt;
}

double hoursOf(const QDateTime &dateTime) {
    const QTime time = localTimeOfDay(dateTime);
    return time.hour() + time.minute() / 60.0;
}

} // namespace

std::optional<QDate> startDay(const Activity &activity) {
    return dayOf(activity.dueDate() ? activity.dueDate() : activity.dueTime());
}

std::optional<QDate> endDay(const Activity &activity) {
    for (const auto *candidate :
         {&activity.endDate(), &activity.endTime(), &activity.dueDate(), &activity.dueTime()}) {
        if (*candidate) return calendarDay(**candidate);
    }
    return std::nullopt;
}

bool isMultiDay(const Activity &activity) {
    if (activity.isRecurring()) return false;
    const auto start = startDay(activity);
    const auto end = endDay(activity);
    return start && end && *start != *end;
}

std::optional<std::pair<QDate, QDate>> oneOffSpan(const Activity &activity) {
    const auto start = startDay(activity);
    if (!start) return std::nullopt;
    // Without an end of its own it ends on its start day: no need to work that day out again.
    if (!activity.endDate() && !activity.endTime()) return std::pair(*start, *start);
    return std::pair(*start, *endDay(activity));
}

bool spansDay(const Activity &activity, QDate day) {
    if (activity.isRecurring()) return ActivityRecurrence::occursOnDay(activity, day);
    const auto span = oneOffSpan(activity);
    return span && span->first <= day && day <= span->second;
}

bool continuedBefore(const Activity &activity, QDate day) {
    return isMultiDay(activity) && day > *startDay(activity);
}

std::pair<double, double> visibleHourRange(const Activity &activity, QDate day) {
    const auto &dueTime = activity.dueTime();
    const auto &endTime = activity.endTime();
    if (activity.isRecurring()) {
        const double start = dueTime ? hoursOf(*dueTime) : 0.0;
        return {start, endTime ? hoursOf(*endTime) : start};
    }
    const bool startsToday = startDay(activity) == day;
    const bool endsToday = endDay(activity) == day;
    const double start = startsToday && dueTime ? hoursOf(*dueTime) : 0.0;
    if (!endsToday) return {start, 24.0};
    // An end stored on the start's day but earlier, before such ends went on the next day.
    if (const auto end = endMoment(activity); end && calendarDay(*end) > day) return {start, 24.0};
    return {start, endTime ? hoursOf(*endTime) : start};
}

std::optional<QDateTime> endMoment(const Activity &activity) {
    const auto &dueTime = activity.dueTime();
    const auto &endTime = activity.endTime();
    if (!dueTime || !endTime) return std::nullopt;
    const bool ranPastMidnight =
        !activity.endDate() && *endTime < *dueTime && calendarDay(*endTime) == calendarDay(*dueTime);
    if (!ranPastMidnight) return *endTime;
    return localDateTime(calendarDay(*endTime).addDays(1), localTimeOfDay(*endTime));
}

std::optional<double> elapsedFraction(const Activity &activity, QDate day, const QDateTime &now) {
    const auto &dueTime = activity.dueTime();
    const auto storedEnd = endMoment(activity);
    if (!dueTime || !storedEnd) return std::nullopt;
    // Both on the wall clock, as the block is drawn: on a night the clock changes, the fill still
    // meets the current-time line. Whole seconds, so under one second counts as none at all.
    const qint64 length = WallClock::secondsBetween(*dueTime, *storedEnd);
    if (length <= 0) return std::nullopt;
    const QTime start = localTimeOfDay(*dueTime);
    const qint64 passed = day.daysTo(calendarDay(now)) * 24 * 60 * 60 +
                          QTime(start.hour(), start.minute()).secsTo(localTimeOfDay(now));
    if (passed < 0) return std::nullopt;
    if (passed < length) return double(passed) / double(length);
    return 1.0;
}

} // namespace ActivityDateRange
