#pragma once

#include "features/activities/domain/entities/activity.h"

#include <QDate>
#include <QList>

#include <cstdint>
#include <optional>

// On which calendar days a series occurs. Pure functions of the activity's fields; occurrence
// exceptions are applied on top by the callers.
namespace ActivityRecurrence {

bool occursOnDay(const Activity &activity, QDate day);

// The calendar facts of one day, worked out once when many activities are asked about it.
struct DayFacts {
    explicit DayFacts(QDate day);

    QDate date;
    int weekday = 0; // 1 = Monday to 7 = Sunday
    int year = 0;
    int month = 0;
    int dayOfMonth = 0;
    int daysInMonth = 0;
};

// The fields of a series that the rules read, worked out once when many days are asked about it,
// so that each day is answered with integer arithmetic.
struct SeriesFacts {
    // Bit d set: day number d (a weekday 1 to 7 or a day of the month 1 to 31) is chosen.
    using DayMask = std::uint32_t;

    explicit SeriesFacts(const Activity &activity);

    ActivityPeriodicity periodicity = ActivityPeriodicity::none;
    std::optional<QDate> start;   // none without a due date: no day occurs
    std::optional<QDate> lastDay; // the calendar day of `repeatEndDate`
    qint64 interval = 1;
    qint64 repeatCount = 0; // below 1: no limit
    int startWeekday = 0;
    // The start's year, month and day of month, worked out for the monthly and yearly rules only.
    int startYear = 0;
    int startMonth = 0;
    int startDayOfMonth = 0;
    DayMask weekdays = 0;  // the weekdays of a weekly or custom series
    DayMask monthDays = 0; // the days of a monthly dayOfMonth series
    MonthlyPattern monthlyPattern = MonthlyPattern::dayOfMonth;
    std::optional<qint64> weekOfMonth;
};

bool occursOnDay(const SeriesFacts &series, const DayFacts &day);

// The days from `from` to `to`, both included, on which the activity occurs, ascending.
QList<QDate> getOccurrencesInRange(const Activity &activity, QDate from, QDate to);

} // namespace ActivityRecurrence
