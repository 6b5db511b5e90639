#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

// A local wall-clock time on a calendar day, as the date rules' tests write them.
inline QDateTime at(QDate day, int hour = 0, int minute = 0, int second = 0) {
    return QDateTime(day, QTime(hour, minute, second));
}
