#include "features/activities/domain/series/time_anchor.h"

#include "core/utils/calendar_day.h"

namespace TimeAnchor {

namespace {

int minuteOfDay(QTime time) {
    return time.hour() * 60 + time.minute();
}

} // namespace

QDateTime anchorToDate(QTime time, QDate date) {
    return atTimeOfDay(date, time);
}

QDateTime endAfterStart(QDate day, QTime startTime, QTime endTime, bool overnight) {
    const int startMinute = minuteOfDay(startTime);
    const int endMinute = minuteOfDay(endTime);
    const bool nextDay = overnight && endMinute < startMinute;
    const QDateTime start = anchorToDate(startTime, day);
    const QDateTime end = anchorToDate(endTime, nextDay ? day.addDays(1) : day);
    // 02:30–03:00 on the night the clock skips 02:00 to 03:00 starts at 03:30: it keeps its half hour.
    if (end < start && endMinute >= startMinute) return start.addSecs(qint64(endMinute - startMinute) * 60);
    return end;
}

} // namespace TimeAnchor
