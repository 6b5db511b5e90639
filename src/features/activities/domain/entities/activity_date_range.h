#pragma once

#include "features/activities/domain/entities/activity.h"

#include <QDate>
#include <QDateTime>

#include <optional>
#include <utility>

// Where an activity starts and ends, in days and in hours of a day.
namespace ActivityDateRange {

std::optional<QDate> startDay(const Activity &activity);
std::optional<QDate> endDay(const Activity &activity);
bool isMultiDay(const Activity &activity);
// The days from `startDay` to `endDay`, both included, that a one-off activity covers; none
// without a start or an end.
std::optional<std::pair<QDate, QDate>> oneOffSpan(const Activity &activity);
bool spansDay(const Activity &activity, QDate day);
bool continuedBefore(const Activity &activity, QDate day);
// (start hour, end hour) of the part shown on `day`; hours are hour + minute / 60.
std::pair<double, double> visibleHourRange(const Activity &activity, QDate day);
// When the activity ends, read as the screens show it: an end on its start's day but earlier on the
// clock, with no end date, runs past midnight, as rows stored before such ends went on the next day
// still say. None without a due time and an end time.
std::optional<QDateTime> endMoment(const Activity &activity);
// The part, 0 to 1, of the occurrence on `day` that the wall clock has passed at `now`; none
// before it starts or untimed.
std::optional<double> elapsedFraction(const Activity &activity, QDate day, const QDateTime &now);

} // namespace ActivityDateRange
