#pragma once

#include <QDate>

// The days the statistics page covers, in calendar days.
namespace StatisticsRanges {

// The Monday on or before the day 363 days before `today`: the heat map's first column is
// always a whole week, and its last holds today.
QDate yearStart(QDate today);
// Days from `yearStart(today)` to today, both included: 364 on a Sunday, up to 370 otherwise.
int yearLength(QDate today);
// The first of the seven days that end on `selected`.
inline QDate weekStart(QDate selected) {
    return selected.addDays(-6);
}

} // namespace StatisticsRanges
