#pragma once

#include <QDate>
#include <QDateTime>

// The local calendar day of a date-time. Values held in UTC (read from texts ending in "Z")
// are turned to local time first, so every day rule sees the day the user sees.
inline QDate calendarDay(const QDateTime &dateTime) {
    return dateTime.timeSpec() == Qt::LocalTime ? dateTime.date() : dateTime.toLocalTime().date();
}

// Midnight of a calendar day in local time (the first valid moment where a clock change skips it).
inline QDateTime startOfDay(QDate day) {
    return day.startOfDay();
}
