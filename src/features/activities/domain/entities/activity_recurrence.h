#pragma once

#include "features/activities/domain/entities/activity.h"

#include <QDate>
#include <QList>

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

bool occursOnDay(const Activity &activity, const DayFacts &day);

// The days from `from` to `to`, both included, on which the activity occurs, ascending.
QList<QDate> getOccurrencesInRange(const Activity &activity, QDate from, QDate to);

} // namespace ActivityRecurrence
