#include "features/activities/domain/entities/activity_recurrence.h"

#include "core/utils/calendar_day.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>

namespace {

// Bit d set: day number d (a weekday 1 to 7 or a day of the month 1 to 31) is chosen.
using DayMask = std::uint32_t;

struct Ymd {
    int year = 0;
    int month = 0;
    int day = 0;
};

Ymd ymdOf(QDate date) {
    Ymd ymd;
    date.getDate(&ymd.year, &ymd.month, &ymd.day);
    return ymd;
}

DayMask maskOf(const QList<int> &days, int lowest, int highest) {
    DayMask mask = 0;
    for (int day : days) {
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
    return QDate(year, month, 1).daysInMonth();
}

// Julian day 0 is a Monday.
int weekdayOf(QDate date) {
    const qint64 jd = date.toJulianDay();
    return int(((jd % 7) + 7) % 7) + 1;
}

// One question: the start day S, the asked day D and the facts the rules read. The start's
// year, month and day are worked out only for the rules that read them.
struct Question {
    const Activity &activity;
    const ActivityRecurrence::DayFacts &d;
    QDate start;
    qint64 n = 0; // calendar days from S to D
    qint64 interval = 1;
    int startWeekday = 0;
    mutable std::optional<Ymd> startYmd;

    Question(const Activity &a, QDate startDay, const ActivityRecurrence::DayFacts &day)
        : activity(a), d(day), start(startDay), n(startDay.daysTo(day.date)),
          interval(a.repeatInterval() >= 1 ? a.repeatInterval() : 1), startWeekday(weekdayOf(startDay)) {}

    const Ymd &s() const {
        if (!startYmd) startYmd = ymdOf(start);
        return *startYmd;
    }
    qint64 monthsFromStart() const { return qint64(d.year - s().year) * 12 + (d.month - s().month); }
    // Monday-based weeks from the week of S to the week of D.
    qint64 weeksFromStartWeek() const { return (n + (startWeekday - 1) - (d.weekday - 1)) / 7; }

    // Weekdays of a weekly series: its repeat days, or the start's weekday when it has none
    // (repeat days out of range leave it with none to match).
    DayMask weeklyDays() const {
        if (activity.repeatDays().isEmpty()) return DayMask{1} << startWeekday;
        return maskOf(activity.repeatDays(), 1, 7);
    }
    DayMask monthDays() const {
        if (activity.repeatDays().isEmpty()) return DayMask{1} << s().day;
        return maskOf(activity.repeatDays(), 1, 31);
    }
    MonthlyPattern monthlyPattern() const {
        return activity.monthlyPattern().value_or(MonthlyPattern::dayOfMonth);
    }
};

constexpr DayMask kWeekdays = 0b0111110;
constexpr DayMask kWeekend = 0b11000000;

bool matchesMonthlyPattern(const Question &q) {
    switch (q.monthlyPattern()) {
    case MonthlyPattern::dayOfMonth:
        return has(q.monthDays(), q.d.dayOfMonth);
    case MonthlyPattern::weekOfMonth: {
        const auto &week = q.activity.weekOfMonth();
        if (!week || q.d.weekday != q.startWeekday) return false;
        if (*week == -1) return q.d.dayOfMonth + 7 > q.d.daysInMonth;
        return (q.d.dayOfMonth - 1) / 7 + 1 == *week;
    }
    case MonthlyPattern::lastDayOfMonth:
        return q.d.dayOfMonth == q.d.daysInMonth;
    }
    return false;
}

bool matchesRule(const Question &q) {
    const qint64 i = q.interval;
    switch (q.activity.periodicity()) {
    case ActivityPeriodicity::none:
        return q.n == 0;
    case ActivityPeriodicity::daily:
        return q.n % i == 0;
    case ActivityPeriodicity::weekdays:
        return q.n % i == 0 && has(kWeekdays, q.d.weekday);
    case ActivityPeriodicity::weekends:
        return q.n % i == 0 && has(kWeekend, q.d.weekday);
    case ActivityPeriodicity::weekly:
        return (q.n / 7) % i == 0 && has(q.weeklyDays(), q.d.weekday);
    case ActivityPeriodicity::monthly:
        return q.monthsFromStart() % i == 0 && matchesMonthlyPattern(q);
    case ActivityPeriodicity::yearly:
        return (q.d.year - q.s().year) % i == 0 && q.d.month == q.s().month && q.d.dayOfMonth == q.s().day;
    case ActivityPeriodicity::custom:
        return has(maskOf(q.activity.repeatDays(), 1, 7), q.d.weekday) && q.weeksFromStartWeek() % i == 0;
    }
    return false;
}

// The counts below give, without walking the days, how many days from S to D (both included)
// pass the rule; D itself passes it. Each equals the day-by-day count.

// Days t = S + j·i; their weekdays repeat every seven steps of j.
qint64 countSteppedWeekdays(const Question &q, DayMask weekdays) {
    const qint64 steps = q.n / q.interval + 1;
    const auto weekdayOfStep = [&](qint64 j) {
        return int((q.startWeekday - 1 + j * (q.interval % 7)) % 7) + 1;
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
    const DayMask days = q.weeklyDays();
    const qint64 window = q.n / 7;
    qint64 count = (window / q.interval) * std::popcount(days);
    for (int offset = 0; offset <= q.n % 7; ++offset)
        count += has(days, (q.startWeekday - 1 + offset) % 7 + 1);
    return count;
}

// Monday-based weeks; the start week counts only from S on.
qint64 countCustom(const Question &q) {
    const DayMask days = maskOf(q.activity.repeatDays(), 1, 7);
    const qint64 week = q.weeksFromStartWeek();
    if (week == 0) return countBetween(days, q.startWeekday, q.d.weekday);
    return countBetween(days, q.startWeekday, 7) + ((week - 1) / q.interval) * std::popcount(days) +
           countBetween(days, 1, q.d.weekday);
}

// The day of the month on which a weekOfMonth series falls in that month, 0 when the month lacks it.
int weekOfMonthDay(int year, int month, int weekday, int week) {
    const int length = daysInMonth(year, month);
    if (week == -1) {
        const int lastWeekday = QDate(year, month, length).dayOfWeek();
        return length - (lastWeekday - weekday + 7) % 7;
    }
    const int first = 1 + (weekday - QDate(year, month, 1).dayOfWeek() + 7) % 7;
    const int day = first + 7 * (week - 1);
    return day <= length ? day : 0;
}

// Whether at most `limit` days from S to D pass a monthly rule. Walks the occurrence months,
// not the days, and stops once the limit is passed.
bool monthlyWithinCount(const Question &q, qint64 limit) {
    const MonthlyPattern pattern = q.monthlyPattern();
    const qint64 lastMonth = q.monthsFromStart();
    if (pattern == MonthlyPattern::lastDayOfMonth) return lastMonth / q.interval + 1 <= limit;

    const DayMask days = q.monthDays();
    const int week = q.activity.weekOfMonth().value_or(0);
    qint64 count = 0;
    for (qint64 m = 0; m <= lastMonth; m += q.interval) {
        const qint64 monthIndex = qint64(q.s().month - 1) + m;
        const int year = int(q.s().year + monthIndex / 12);
        const int month = int(monthIndex % 12) + 1;
        const int first = m == 0 ? q.s().day : 1;
        const int last = m == lastMonth ? q.d.dayOfMonth : daysInMonth(year, month);
        if (pattern == MonthlyPattern::dayOfMonth) {
            count += countBetween(days, first, last);
        } else {
            const int day = weekOfMonthDay(year, month, q.startWeekday, week);
            count += day != 0 && day >= first && day <= last;
        }
        if (count > limit) return false;
    }
    return true;
}

bool yearlyWithinCount(const Question &q, qint64 limit) {
    const qint64 lastYear = q.d.year - q.s().year;
    if (q.s().month != 2 || q.s().day != 29) return lastYear / q.interval + 1 <= limit;
    qint64 count = 0;
    for (qint64 y = 0; y <= lastYear; y += q.interval) {
        count += QDate::isLeapYear(int(q.s().year + y));
        if (count > limit) return false;
    }
    return true;
}

bool withinCount(const Question &q, qint64 limit) {
    switch (q.activity.periodicity()) {
    case ActivityPeriodicity::none:
        return true;
    case ActivityPeriodicity::daily:
        return q.n / q.interval < limit;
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

bool occursOnDay(const Activity &activity, QDate day) {
    return day.isValid() && occursOnDay(activity, DayFacts(day));
}

bool occursOnDay(const Activity &activity, const DayFacts &day) {
    if (!activity.dueDate()) return false;
    const QDate start = calendarDay(*activity.dueDate());
    if (day.date < start) return false;
    if (activity.repeatEndDate() && day.date > calendarDay(*activity.repeatEndDate())) return false;
    const Question q(activity, start, day);
    if (!matchesRule(q)) return false;
    if (!activity.isRecurring()) return true;
    const auto &limit = activity.repeatCount();
    if (!limit || *limit < 1) return true;
    return withinCount(q, *limit);
}

QList<QDate> getOccurrencesInRange(const Activity &activity, QDate from, QDate to) {
    QList<QDate> days;
    if (!activity.dueDate()) return days;
    const QDate start = calendarDay(*activity.dueDate());
    if (start > to) return days;
    if (!activity.isRecurring()) {
        if (start >= from) days.append(start);
        return days;
    }
    for (QDate t = std::max(from, start); t <= to; t = t.addDays(1)) {
        if (occursOnDay(activity, t)) days.append(t);
    }
    return days;
}

} // namespace ActivityRecurrence
