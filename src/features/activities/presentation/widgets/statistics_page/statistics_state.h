#pragma once

#include <QDate>

// The day the statistics page shows.
struct StatisticsState {
    QDate selectedDay;
    StatisticsState copyWith(QDate day) const { return StatisticsState{day}; }
    bool operator==(const StatisticsState &) const = default;
};
