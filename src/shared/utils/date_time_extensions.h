#pragma once

#include <QDate>
#include <QString>

namespace DateTimeExtensions {

// The key of a calendar day: year-MM-dd with the year as it is ("2024-03-07", "987-01-02").
QString dayKey(QDate date);

// The ISO-8601 week number, 1 to 53: weeks start on Monday and week 1 holds the year's first Thursday.
int isoWeekNumber(QDate date);

} // namespace DateTimeExtensions
