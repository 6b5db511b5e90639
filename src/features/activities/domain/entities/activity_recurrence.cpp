#include "features/activities/domain/entities/activity_recurrence.h"

#include "core/utils/calendar_day.h"

#include <algorithm>
#include <bit>

namespace {

using ActivityRecurrence::DayFacts;
using ActivityRecurrence::SeriesFacts;
using DayMask = SeriesFacts::DayMask;

DayMask maskOf(const QList<qint64> &days, int lowest, int highest) {
    DayMask mask = 0;
    for (qint64 day : days) {
        if (day >= lowest && day <= highest) mask |= DayMask{1} << day;
    }
    return mask;
}

bool has(DayMask mask, int day) {
    return (mask >> day) & 1U;
}

// Chosen days from `from` to `to`, both included.
int countBetween(DayMask mask, int from, int to) {
    if (from > to) return 0;
    const DayMask range = ((DayMask{2} << to) - 1) & ~((DayMask{1} << from) - 1);
    return std::popcount(mask & range);
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && QDate::isLeapYear(year) ? 29 : kDays[month - 1];
}

// Julian day 0 is a Monday.
int weekdayOf(QDate date) {
    const qint64 jd = date.toJulianDay();
    return int(((jd % 7) + 7) % 7) + 1;
}

constexpr DayMask kWeekdays = 0b0111110;
constexpr DayMask kWeekend = 0b11000000;

// One question: a series, the asked day D and n, the calendar days from S to D (D not before S).
struct Question {
    const SeriesFacts &s;
    const DayFacts &d;
    qint64 n = 0;

    qint64 monthsFromStart() const { return qint64(d.year - s.startYear) * 12 + (d.month - s.startMonth); }
    // Monday-based weeks from the week of S to the week of D.
    qint64 weeksFromStartWeek() const { return (n + (s.startWeekday - 1) - (d.weekday - 1)) / 7; }
};

bool matchesMonthlyPattern(const Question &q) {
    switch (q.s.monthlyPattern) {
    case MonthlyPattern::dayOfMonth:
        return has(q.s.monthDays, q.d.dayOfMonth);
    case MonthlyPattern::weekOfMonth: {
        const auto &week = q.s.weekOfMonth;
        if (!week || q.d.weekday != q.s.startWeekday) return false;
        if (*week == -1) return q.d.dayOfMonth + 7 > q.d.daysInMonth;
        return (q.d.dayOfMonth - 1) / 7 + 1 == *week;
    }
    case MonthlyPattern::lastDayOfMonth:
        return q.d.dayOfMonth == q.d.daysInMonth;
    }
    return false;
}

bool matchesRule(const Question &q) {
    const qint64 i = q.s.interval;
    switch (q.s.periodicity) {
    case ActivityPeriodicity::none:
        return q.n == 0;
    case ActivityPeriodicity::daily:
        return q.n % i == 0;
    case ActivityPeriodicity::weekdays:
        return q.n % i == 0 && has(kWeekdays, q.d.weekday);
    case ActivityPeriodicity::weekends:
        return q.n % i == 0 && has(kWeekend, q.d.weekday);
    case ActivityPeriodicity::weekly:
        return (q.n / 7) % i == 0 && has(q.s.weekdays, q.d.weekday);
    case ActivityPeriodicity::monthly:
        return q.monthsFromStart() % i == 0 && matchesMonthlyPattern(q);
    case ActivityPeriodicity::yearly:
        return (q.d.year - q.s.startYear) % i == 0 && q.d.month == q.s.startMonth &&
               q.d.dayOfMonth == q.s.startDayOfMonth;
    case ActivityPeriodicity::custom:
        return has(q.s.weekdays, q.d.weekday) && q.weeksFromStartWeek() % i == 0;
    }
    return false;
}

// The counts below give, without walking the days, how many days from S to D (both included)
// pass the rule; D itself passes it. Each equals the day-by-day count.

// Days t = S + j·i; their weekdays repeat every seven steps of j.
qint64 countSteppedWeekdays(const Question &q, DayMask weekdays) {
    const qint64 steps = q.n / q.s.interval + 1;
    const auto weekdayOfStep = [&](qint64 j) {
        return int((q.s.startWeekday - 1 + j * (q.s.interval % 7)) % 7) + 1;
    };
    int perCycle = 0;
    for (int j = 0; j < 7; ++j)
        perCycle += has(weekdays, weekdayOfStep(j));
    qint64 count = (steps / 7) * perCycle;
    for (qint64 j = 0; j < steps % 7; ++j)
        count += has(weekdays, weekdayOfStep(j));
    return count;
}

// Seven-day windows from S; D lies in window n div 7, an occurrence window.
qint64 countWeekly(const Question &q) {
    const DayMask days = q.s.weekdays;
    const qint64 window = q.n / 7;
    qint64 count = (window / q.s.interval) * std::popcount(days);
    for (int offset = 0; offset <= q.n % 7; ++offset)
        count += has(days, (q.s.startWeekday - 1 + offset) % 7 + 1);
    return count;
}

// Monday-based weeks; the start week counts only from S on.
qint64 countCustom(const Question &q) {
    const DayMask days = q.s.weekdays;
    const qint64 week = q.weeksFromStartWeek();
    if (week == 0) return countBetween(days, q.s.startWeekday, q.d.weekday);
    return countBetween(days, q.s.startWeekday, 7) + ((week - 1) / q.s.interval) * std::popcount(days) +
           countBetween(days, 1, q.d.weekday);
}

// The day of the month on which a weekOfMonth series falls in that month, 0 when the month lacks it.
int weekOfMonthDay(int year, int month, int weekday, qint64 week) {
    const int length = daysInMonth(year, month);
    if (week == -1) {
        const int lastWeekday = QDate(year, month, length).dayOfWeek();
        return length - (lastWeekday - weekday + 7) % 7;
    }
    // No month has a sixth week of a weekday.
    if (week < 1 || week > 5) return 0;
    const int first = 1 + (weekday - QDate(year, month, 1).dayOfWeek() + 7) % 7;
    const int day = first + 7 * (int(week) - 1);
    return day <= length ? day : 0;
}

// Whether at most `limit` days from S to D pass a monthly rule. Walks the occurrence months,
// not the days, and stops once the limit is passed.
bool monthlyWithinCount(const Question &q, qint64 limit) {
    const MonthlyPattern pattern = q.s.monthlyPattern;
    const qint64 lastMonth = q.monthsFromStart();
    if (pattern == MonthlyPattern::lastDayOfMonth) return lastMonth / q.s.interval + 1 <= limit;

    const qint64 week = q.s.weekOfMonth.value_or(0);
    qint64 count = 0;
    for (qint64 m = 0; m <= lastMonth; m += q.s.interval) {
        const qint64 monthIndex = qint64(q.s.startMonth - 1) + m;
        const int year = int(q.s.startYear + monthIndex / 12);
        const int month = int(monthIndex % 12) + 1;
        const int first = m == 0 ? q.s.startDayOfMonth : 1;
        const int last = m == lastMonth ? q.d.dayOfMonth : daysInMonth(year, month);
        if (pattern == MonthlyPattern::dayOfMonth) {
            count += countBetween(q.s.monthDays, first, last);
        } else {
            const int day = weekOfMonthDay(year, month, q.s.startWeekday, week);
            count += day != 0 && day >= first && day <= last;
        }
        if (count > limit) return false;
    }
    return true;
}

bool yearlyWithinCount(const Question &q, qint64 limit) {
    const qint64 lastYear = q.d.year - q.s.startYear;
    if (q.s.startMonth != 2 || q.s.startDayOfMonth != 29) return lastYear / q.s.interval + 1 <= limit;
    qint64 count = 0;
    for (qint64 y = 0; y <= lastYear; y += q.s.interval) {
        count += QDate::isLeapYear(int(q.s.startYear + y));
        if (count > limit) return false;
    }
    return true;
}

bool withinCount(const Question &q, qint64 limit) {
    switch (q.s.periodicity) {
    case ActivityPeriodicity::none:
        return true;
    case ActivityPeriodicity::daily:
        return q.n / q.s.interval < limit;
    case ActivityPeriodicity::weekdays:
        return countSteppedWeekdays(q, kWeekdays) <= limit;
    case ActivityPeriodicity::weekends:
        return countSteppedWeekdays(q, kWeekend) <= limit;
    case ActivityPeriodicity::weekly:
        return countWeekly(q) <= limit;
    case ActivityPeriodicity::monthly:
        return monthlyWithinCount(q, limit);
    case ActivityPeriodicity::yearly:
        return yearlyWithinCount(q, limit);
    case ActivityPeriodicity::custom:
        return countCustom(q) <= limit;
    }
    return false;
}

} // namespace

namespace ActivityRecurrence {

DayFacts::DayFacts(QDate day) : date(day), weekday(weekdayOf(day)) {
    day.getDate(&year, &month, &dayOfMonth);
    daysInMonth = day.daysInMonth();
}

SeriesFacts::SeriesFacts(const Activity &activity)
    : periodicity(activity.periodicity()),
      interval(activity.repeatInterval() >= 1 ? activity.repeatInterval() : 1),
      repeatCount(activity.repeatCount().value_or(0)),
      monthlyPattern(activity.monthlyPattern().value_or(MonthlyPattern::dayOfMonth)),
      weekOfMonth(activity.weekOfMonth()) {
    if (!activity.dueDate()) return;
    start = calendarDay(*activity.dueDate());
    if (activity.repeatEndDate()) lastDay = calendarDay(*activity.repeatEndDate());
    startWeekday = weekdayOf(*start);
    if (periodicity == ActivityPeriodicity::monthly || periodicity == ActivityPeriodicity::yearly) {
        start->getDate(&startYear, &startMonth, &startDayOfMonth);
    }
    const QList<qint64> &repeatDays = activity.repeatDays();
    switch (periodicity) {
    case ActivityPeriodicity::weekly:
        // The start's weekday when it has no repeat days (repeat days out of range leave it
        // with none to match).
        weekdays = repeatDays.isEmpty() ? DayMask{1} << startWeekday : maskOf(repeatDays, 1, 7);
        break;
    case ActivityPeriodicity::custom:
        weekdays = maskOf(repeatDays, 1, 7);
        break;
    case ActivityPeriodicity::monthly:
        monthDays = repeatDays.isEmpty() ? DayMask{1} << startDayOfMonth : maskOf(repeatDays, 1, 31);
        break;
    default:
        break;
    }
}

bool occursOnDay(const Activity &activity, QDate day) {
    return day.isValid() && occursOnDay(SeriesFacts(activity), DayFacts(day));
}

bool occursOnDay(const SeriesFacts &series, const DayFacts &day) {
    if (!series.start || day.date < *series.start) return false;
    if (series.lastDay && day.date > *series.lastDay) return false;
    const Question q{series, day, series.start->daysTo(day.date)};
    if (!matchesRule(q)) return false;
    if (series.periodicity == ActivityPeriodicity::none || series.repeatCount < 1) return true;
    return withinCount(q, series.repeatCount);
}

QList<QDate> getOccurrencesInRange(const Activity &activity, QDate from, QDate to) {
    QList<QDate> days;
    const SeriesFacts series(activity);
    if (!series.start || *series.start > to) return days;
    if (series.periodicity == ActivityPeriodicity::none) {
        if (*series.start >= from) days.append(*series.start);
        return days;
    }
    for (QDate t = std::max(from, *series.start); t <= to; t = t.addDays(1)) {
        if (occursOnDay(series, DayFacts(t))) days.append(t);
    }
    return days;
}

} // namespace ActivityRecurrence
