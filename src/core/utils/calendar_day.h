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

// The local date-time of a wall-clock date and time. A time that a clock change skips is read
// with the offset in force before the change, so it lands as far past the change as a wall clock
// would: 02:30 on the day Berlin moves from 02:00 to 03:00 is 03:30. Qt gives an invalid value
// there, which no caller could store or compare. A time that a clock change repeats is read with
// the offset in force after the change: 02:30 on the day Berlin goes back from 03:00 to 02:00 is
// the second 02:30, in winter time. Qt would pick either, after whatever it read before.
QDateTime localDateTime(QDate day, QTime time);

// The program reads the process's zone once; whatever sets the TZ variable again (a test that
// tries several zones) calls this after tzset(), so no date-time of the old zone is handed out.
void localZoneChanged();

// The local date-time on `day` at the hour and minute of `time`.
inline QDateTime atTimeOfDay(QDate day, QTime time) {
    return localDateTime(day, QTime(time.hour(), time.minute()));
}
