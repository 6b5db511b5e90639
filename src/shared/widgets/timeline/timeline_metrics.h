#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

// The geometry shared by the horizontal timelines: each day is 1200 content pixels from 00:00 to
// 24:00, and x = 0 is 00:00 of the first shown day (`daysBefore` days before the base day).
namespace TimelineMetrics {

inline constexpr double kDayWidth = 1200;
inline constexpr double kHourWidth = kDayWidth / 24;
inline constexpr double kHeaderHeight = 20;
inline constexpr double kBandTop = 20;
inline constexpr double kBandHeight = 50;
inline constexpr double kBandBottom = kBandTop + kBandHeight;
inline constexpr int kSnapMinutes = 15;
inline constexpr double kLabelFontSize = 11;

// Content x of `hours` (fractional) after the start of the day at `dayOffset`.
constexpr double xOf(int daysBefore, int dayOffset, double hours) {
    return (daysBefore + dayOffset) * kDayWidth + hours * kHourWidth;
}

inline double contentWidth(int daysBefore, int daysAfter) {
    return (daysBefore + daysAfter + 1) * kDayWidth;
}

// The day and the time a wall clock shows at content x, snapped as `dateTimeAt` snaps it.
struct WallTime {
    QDate day;
    QTime time;
};
WallTime wallTimeAt(QDate baseDay, int daysBefore, double x);
// The local date and time at content x, on the nearest quarter hour. A point near an hour's end
// carries into the next hour; one in the last quarter of a day stays on that day at 23:45, so a
// drop or a double click never lands on the following day.
QDateTime dateTimeAt(QDate baseDay, int daysBefore, double x);
// The same for a base moment; its time of day is dropped.
QDateTime dateTimeAt(const QDateTime &baseDay, int daysBefore, double x);

} // namespace TimelineMetrics
