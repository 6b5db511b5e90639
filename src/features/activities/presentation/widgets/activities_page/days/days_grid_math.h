#pragma once

#include "features/activities/domain/entities/activity.h"

#include <QDate>
#include <QDateTime>

#include <optional>

// The arithmetic of the days grids: 80 px per hour from 00:00, times on quarter hours. Nothing
// placed or dropped leaves its day: starts stop at 23:45, ends at 23:59.
namespace DaysGridMath {

inline constexpr double kHourHeight = 80;
inline constexpr double kDayHeight = 24 * kHourHeight;
inline constexpr double kTimeColumn = 40;
inline constexpr double kPadding = 20;
inline constexpr double kMinimumBlock = 56;
inline constexpr int kSnapMinutes = 15;
inline constexpr int kLastStart = 24 * 60 - kSnapMinutes;
inline constexpr int kLastEnd = 24 * 60 - 1;

// Halves away from zero, as the grids round everywhere.
int roundHalfAway(double value);
// The nearest quarter hour at `y`, as minutes of the day, held at 23:45.
int startMinutesAt(double y);
// The same for an end: a quarter that reaches 24:00 becomes 23:59.
int endMinutesAt(double y);
QDateTime at(QDate day, int minutes);

// The day column under grid-box x, or none over the hour labels; right of the last column is
// the last day.
std::optional<int> dayIndexAt(double x, double dayWidth, int daysCount);

// A long-press move dropped at `top` with the block `dayOffset` columns away (fractional).
struct Move {
    QDateTime start;
    std::optional<QDateTime> end;
    QDate occurrenceDay;
};
// `applied` is the activity as shown on `day`, whose block started at `originTop`. A block that
// continues a one-off spanning days shifts the stored start by the snapped distance; others,
// occurrences of a series on any of their days included, start at the snapped time of `top` on
// their own day. Ends keep the length the grid draws, in whole minutes of the wall clock.
Move moveTo(const Activity &applied, QDate day, double originTop, double top, double dayOffset,
            int daysCount);
// A resize ending at `bottom` on `day`: the stored start stays, the end lands on `day`.
Move resizeTo(const Activity &applied, QDate day, double bottom);

} // namespace DaysGridMath
