/*
 * Turns a content x into a date and a wall-clock time, and from those into a local moment. Day and
 * time are kept apart until the last step, so snapping works on the wall clock and not on elapsed
 * time.
 */
#include "shared/widgets/timeline/timeline_metrics.h"

#include "core/utils/calendar_day.h"

#include <QTime>

#include <algorithm>
#include <cmath>

namespace TimelineMetrics {

WallTime wallTimeAt(QDate baseDay, int daysBefore, double x) {
    // Rounding down also handles x left of the first day: −10 gives day index −1 and 23.8 hours,
    // which snaps to 23:45 of the day before.
    const double dayIndex = std::floor(x / kDayWidth);
    const double hours = (x - dayIndex * kDayWidth) / kHourWidth;
    // std::round rounds halves away from zero; the last quarter of a day keeps its day.
    constexpr int kLastQuarter = 24 * 60 - kSnapMinutes;
    const int minutes =
        std::clamp(static_cast<int>(std::round(hours * 60 / kSnapMinutes)) * kSnapMinutes, 0, kLastQuarter);
    const QDate day = baseDay.addDays(static_cast<qint64>(dayIndex) - daysBefore);
    return {day, QTime(minutes / 60, minutes % 60)};
}

QDateTime dateTimeAt(QDate baseDay, int daysBefore, double x) {
    const WallTime wall = wallTimeAt(baseDay, daysBefore, x);
    return localDateTime(wall.day, wall.time);
}

QDateTime dateTimeAt(const QDateTime &baseDay, int daysBefore, double x) {
    return dateTimeAt(baseDay.date(), daysBefore, x);
}

} // namespace TimelineMetrics
