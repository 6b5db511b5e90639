/*
 * Computes lengths and end times from calendar days and times of day instead of elapsed time. The
 * minute lengths derive from secondsBetween, while span moves the start with after and turns both
 * ends into real local date-times.
 */
#include "core/utils/wall_clock.h"

#include "core/utils/calendar_day.h"

namespace WallClock {

namespace {

constexpr qint64 kMinutesPerDay = 24 * 60;

// Rounds down where plain division truncates toward zero: -20 over 1440 gives -1, not 0.
qint64 floorDiv(qint64 a, qint64 b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

qint64 minuteOfDay(QTime time) {
    return time.hour() * 60 + time.minute();
}

} // namespace

qint64 secondsBetween(const QDateTime &from, const QDateTime &to) {
    return calendarDay(from).daysTo(calendarDay(to)) * kMinutesPerDay * 60 +
           localTimeOfDay(from).secsTo(localTimeOfDay(to));
}

qint64 minutesBetween(const QDateTime &from, const QDateTime &to) {
    return secondsBetween(from, to) / 60;
}

std::optional<qint64> minutesBetween(const std::optional<QDateTime> &from,
                                     const std::optional<QDateTime> &to) {
    if (!from || !to) return std::nullopt;
    return minutesBetween(*from, *to);
}

// From 00:10, -30 minutes total -20, which is day -1 and minute 1420, so 23:40 the day before. The
// seconds of the time are kept.
std::pair<QDate, QTime> after(QDate day, QTime time, qint64 minutes) {
    const qint64 total = minuteOfDay(time) + minutes;
    const qint64 days = floorDiv(total, kMinutesPerDay);
    const qint64 inDay = total - days * kMinutesPerDay;
    return {day.addDays(days), QTime(int(inDay / 60), int(inDay % 60), time.second())};
}

Span span(QDate day, QTime time, std::optional<qint64> minutes) {
    const QDateTime start = localDateTime(day, time);
    if (!minutes) return {start, std::nullopt};
    const auto at = [&](qint64 offset) {
        const auto [endDay, endTime] = after(day, time, offset);
        return localDateTime(endDay, endTime);
    };
    QDateTime end = at(*minutes);
    // With 02:00 to 03:00 skipped, 02:30 for 30 minutes starts at 03:30 but would end at 03:00.
    // The start was carried 60 minutes, so the end is taken 90 minutes after 02:30, at 04:00.
    if (*minutes > 0 && end <= start) {
        // How far the skipped hour carried the start.
        const qint64 carried = day.daysTo(calendarDay(start)) * kMinutesPerDay +
                               minuteOfDay(localTimeOfDay(start)) - minuteOfDay(time);
        end = at(*minutes + carried);
    }
    return {start, end};
}

} // namespace WallClock
