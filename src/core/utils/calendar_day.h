#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

// The local calendar day of a date-time. Values held in UTC (read from texts ending in "Z")
// are turned to local time first, so every day rule sees the day the user sees.
inline QDate calendarDay(const QDateTime &dateTime) {
    return dateTime.timeSpec() == Qt::LocalTime ? dateTime.date() : dateTime.toLocalTime().date();
}

// Midnight of a calendar day in local time (the first valid moment where a clock change skips it).
inline QDateTime startOfDay(QDate day) {
    return day.startOfDay();
}

// The local wall-clock time of a date-time, read like `calendarDay`.
inline QTime localTimeOfDay(const QDateTime &dateTime) {
    return dateTime.timeSpec() == Qt::LocalTime ? dateTime.time() : dateTime.toLocalTime().time();
}

// The local date-time on `day` at the hour and minute of `time`. A wall time that a clock change
// skips lands that long after midnight, i.e. moved forward by the skipped span.
inline QDateTime atTimeOfDay(QDate day, QTime time) {
    const QTime wallTime(time.hour(), time.minute());
    const QDateTime dateTime(day, wallTime);
    return dateTime.isValid() ? dateTime : startOfDay(day).addSecs(wallTime.msecsSinceStartOfDay() / 1000);
}
