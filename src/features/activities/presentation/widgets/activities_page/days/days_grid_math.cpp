#include "features/activities/presentation/widgets/activities_page/days/days_grid_math.h"

#include "core/utils/calendar_day.h"
#include "core/utils/wall_clock.h"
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
    // Lengths as the grid draws them, so a clock change that night neither stretches nor shrinks
    // what is carried.
    const std::optional<qint64> length = WallClock::minutesBetween(applied.dueTime(), applied.endTime());
    // Only a one-off spanning days is shown after its start day; an occurrence of a series stands
    // on the day it is shown, whatever day the series began.
    if (applied.dueTime() && ActivityDateRange::continuedBefore(applied, day)) {
        const int minutes = roundHalfAway((top - originTop) / kHourHeight * 60 / kSnapMinutes) * kSnapMinutes;
        const QDateTime &due = *applied.dueTime();
        const auto [startDay, startTime] =
            WallClock::after(calendarDay(due).addDays(dayShift), localTimeOfDay(due), minutes);
        const WallClock::Span span = WallClock::span(startDay, startTime, length);
        return {span.start, span.end, occurrenceDay};
    }
    const int minutes = startMinutesAt(top);
    const WallClock::Span span =
        WallClock::span(day.addDays(dayShift), QTime(minutes / 60, minutes % 60), length);
    return {span.start, span.end, occurrenceDay};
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
