/*
 * Decides from an activity's own fields whether it falls on a day. matchesRule tests a day against
 * the repeat pattern alone; occursOnDay puts the start, end date and repeat count around it, and
 * spansDay adds one-off activities that last several days. Completion is judged separately, from
 * the recorded dates only.
 */
#pragma once

#include "core/utils/calendar_day.h"
#include "features/activities/domain/entities/activity.h"

#include <QDate>

#include <algorithm>
#include <optional>

// The day rules as written, day by day, without any shortcut or index: the fast paths must agree
// with them.
namespace reference {

// Expects `day` on or after `start`, which occursOnDay checks first; the remainders below rely on
// it.
inline bool matchesRule(const Activity &a, QDate start, QDate day) {
    const qint64 n = start.daysTo(day);
    // An interval of 0 or less counts as 1, which also keeps the remainders from dividing by zero.
    const qint64 i = std::max<qint64>(a.repeatInterval(), 1);
    const int weekday = day.dayOfWeek();
    const auto inRepeatDays = [&](int value) { return a.repeatDays().contains(value); };
    switch (a.periodicity()) {
    case ActivityPeriodicity::none:
        return day == start;
    case ActivityPeriodicity::daily:
        return n % i == 0;
    case ActivityPeriodicity::weekdays:
        // The interval counts calendar days, not working days: every 2 from a Monday gives Monday,
        // Wednesday, Friday, then Tuesday.
        return n % i == 0 && weekday <= 5;
    case ActivityPeriodicity::weekends:
        return n % i == 0 && weekday >= 6;
    case ActivityPeriodicity::weekly:
        // Weeks run from the start day, not from Monday: with an interval of 2, days 0 to 6 are in
        // and 7 to 13 are out.
        return n % (7 * i) <= 6 &&
               (a.repeatDays().isEmpty() ? weekday == start.dayOfWeek() : inRepeatDays(weekday));
    case ActivityPeriodicity::monthly: {
        const qint64 m = qint64(day.year() - start.year()) * 12 + (day.month() - start.month());
        if (m % i != 0) return false;
        switch (a.monthlyPattern().value_or(MonthlyPattern::dayOfMonth)) {
        case MonthlyPattern::dayOfMonth:
            // A start on the 31st skips shorter months instead of moving to their last day.
            return a.repeatDays().isEmpty() ? day.day() == start.day() : inRepeatDays(day.day());
        case MonthlyPattern::weekOfMonth:
            if (!a.weekOfMonth() || weekday != start.dayOfWeek()) return false;
            // -1 means the last such weekday of the month: a week later is already another month.
            if (*a.weekOfMonth() == -1) return day.addDays(7).month() != day.month();
            return (day.day() - 1) / 7 + 1 == *a.weekOfMonth();
        case MonthlyPattern::lastDayOfMonth:
            return day.addDays(1).month() != day.month();
        }
        return false;
    }
    case ActivityPeriodicity::yearly:
        return (day.year() - start.year()) % i == 0 && day.month() == start.month() &&
               day.day() == start.day();
    case ActivityPeriodicity::custom: {
        // Unlike weekly, weeks here begin on Monday, so after a Wednesday start the next Monday is
        // already in week 1.
        const QDate startMonday = start.addDays(1 - start.dayOfWeek());
        const QDate dayMonday = day.addDays(1 - weekday);
        return !a.repeatDays().isEmpty() && inRepeatDays(weekday) &&
               (startMonday.daysTo(dayMonday) / 7) % i == 0;
    }
    }
    return false;
}

inline bool occursOnDay(const Activity &a, QDate day) {
    if (!a.dueDate()) return false;
    const QDate start = calendarDay(*a.dueDate());
    if (day < start) return false;
    if (a.repeatEndDate() && day > calendarDay(*a.repeatEndDate())) return false;
    if (a.periodicity() == ActivityPeriodicity::none) return day == start;
    if (!matchesRule(a, start, day)) return false;
    // A missing count, or one below 1, sets no limit.
    if (!a.repeatCount() || *a.repeatCount() < 1) return true;
    const qint64 c = *a.repeatCount();
    const qint64 i = std::max<qint64>(a.repeatInterval(), 1);
    const qint64 n = start.daysTo(day);
    qint64 k = 0;
    switch (a.periodicity()) {
    case ActivityPeriodicity::daily:
        // With an interval of 2 and a count of 3, days 0, 2 and 4 pass and day 6 gives 3, which is
        // too many.
        return n / i < c;
    case ActivityPeriodicity::weekdays:
    case ActivityPeriodicity::weekends:
        for (QDate t = start; t <= day; t = t.addDays(1)) {
            const bool weekday = t.dayOfWeek() <= 5;
            const bool wanted = a.periodicity() == ActivityPeriodicity::weekdays ? weekday : !weekday;
            if (wanted && start.daysTo(t) % i == 0) ++k;
        }
        // `day` itself is included in k, hence "at most" and not "less than".
        return k <= c;
    default:
        for (QDate t = start; t <= day; t = t.addDays(1)) {
            if (matchesRule(a, start, t) && ++k > c) return false;
        }
        return true;
    }
}

} // namespace reference

namespace reference {

// Where a one-off activity starts and ends in days, and whether it covers `day`.
inline bool spansDay(const Activity &a, QDate day) {
    if (a.isRecurring()) return occursOnDay(a, day);
    std::optional<QDate> start;
    if (a.dueDate()) {
        start = calendarDay(*a.dueDate());
    } else if (a.dueTime()) {
        start = calendarDay(*a.dueTime());
    }
    std::optional<QDate> end;
    // The first value present wins, so an end date outranks an end time, and the due values serve
    // only when both are absent.
    for (const auto *candidate : {&a.endDate(), &a.endTime(), &a.dueDate(), &a.dueTime()}) {
        if (*candidate) {
            end = calendarDay(**candidate);
            break;
        }
    }
    // An end without a due date or due time has no start and covers no day.
    return start && end && *start <= day && day <= *end;
}

inline bool isCompletedOnDay(const Activity &a, QDate day) {
    // The last completion counts only while the list of dates is empty.
    if (a.completedDates().isEmpty()) return a.lastCompletedOn() && calendarDay(*a.lastCompletedOn()) == day;
    return std::ranges::any_of(a.completedDates(),
                               [&](const QDateTime &completed) { return calendarDay(completed) == day; });
}

} // namespace reference
