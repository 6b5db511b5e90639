#include "features/activities/presentation/widgets/activities_page/days/days_grid_math.h"

#include "core/utils/calendar_day.h"
#include "features/activities/domain/entities/activity_date_range.h"

#include <algorithm>
#include <cmath>

namespace DaysGridMath {

namespace {

int quarterMinutesAt(double y) {
    const int minutes = roundHalfAway(y / kHourHeight * 60);
    return roundHalfAway(minutes / double(kSnapMinutes)) * kSnapMinutes;
}

// The occurrence day a time change is about: the series' day for an occurrence, the stored
// start day for a one-off, so the change of its children is measured from the real start.
QDate occurrenceDayOf(const Activity &applied, QDate day) {
    if (applied.isRecurring() || applied.rootSeriesId()) return day;
    return ActivityDateRange::startDay(applied).value_or(day);
}

} // namespace

int roundHalfAway(double value) {
    return int(std::round(value));
}

int startMinutesAt(double y) {
    return std::clamp(quarterMinutesAt(y), 0, kLastStart);
}

int endMinutesAt(double y) {
    return std::clamp(quarterMinutesAt(y), 0, kLastEnd);
}

QDateTime at(QDate day, int minutes) {
    return localDateTime(day, QTime(minutes / 60, minutes % 60));
}

std::optional<int> dayIndexAt(double x, double dayWidth, int daysCount) {
    if (x - kTimeColumn < 0 || dayWidth <= 0 || daysCount < 1) return std::nullopt;
    return std::clamp(int(std::floor((x - kTimeColumn) / dayWidth)), 0, daysCount - 1);
}

Move moveTo(const Activity &applied, QDate day, double originTop, double top, double dayOffset,
            int daysCount) {
    const int dayShift = daysCount < 2 ? 0 : roundHalfAway(dayOffset);
    const QDate occurrenceDay = occurrenceDayOf(applied, day);
    const std::optional<QDate> startDay = ActivityDateRange::startDay(applied);
    const bool continued = applied.dueTime() && startDay && *startDay < day;
    if (continued) {
        const int minutes = roundHalfAway((top - originTop) / kHourHeight * 60 / kSnapMinutes) * kSnapMinutes;
        const auto shifted = [&](const QDateTime &stored) {
            return localDateTime(calendarDay(stored).addDays(dayShift), localTimeOfDay(stored))
                .addSecs(qint64(minutes) * 60);
        };
        const QDateTime start = shifted(*applied.dueTime());
        const std::optional<QDateTime> end =
            applied.endTime() ? std::optional(shifted(*applied.endTime())) : std::nullopt;
        return {start, end, occurrenceDay};
    }
    const QDateTime start = at(day.addDays(dayShift), startMinutesAt(top));
    std::optional<QDateTime> end;
    if (applied.endTime() && applied.dueTime()) {
        // Whole minutes, truncated towards zero.
        const qint64 minutes = applied.dueTime()->secsTo(*applied.endTime()) / 60;
        end = start.addSecs(minutes * 60);
    }
    return {start, end, occurrenceDay};
}

Move resizeTo(const Activity &applied, QDate day, double bottom) {
    const QDateTime end = at(day, endMinutesAt(bottom));
    QDateTime start = applied.dueTime() ? *applied.dueTime() : day.startOfDay();
    // A series' occurrence is shown on `day`; its stored start belongs to the first occurrence.
    if (applied.isRecurring())
        start = localDateTime(day, applied.dueTime() ? localTimeOfDay(*applied.dueTime()) : QTime(0, 0));
    return {start, end, occurrenceDayOf(applied, day)};
}

} // namespace DaysGridMath
