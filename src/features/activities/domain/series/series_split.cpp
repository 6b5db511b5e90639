/*
 * Cuts and moves series rows by calendar day. Occurrences are found by walking day by day over
 * facts worked out once per row, with bounds on the open-ended searches. The other functions
 * return changed copies: a row ended early, placed on another day, or left with the completions of
 * one side of the cut. The passed row is not modified.
 */
#include "features/activities/domain/series/series_split.h"

#include "core/utils/calendar_day.h"
#include "features/activities/domain/entities/activity_date_range.h"
#include "features/activities/domain/entities/activity_recurrence.h"

#include <algorithm>

namespace SeriesSplit {

namespace {

using ActivityRecurrence::DayFacts;
using ActivityRecurrence::SeriesFacts;

// How far ahead a next occurrence is looked for: a yearly rule on 29 February with its interval
// waits longest, eight years per step.
QDate searchEnd(const SeriesFacts &series, QDate from) {
    // An interval of 1 gives 2,928 days; from an interval of 14 on, the cap of 40,000 applies.
    const qint64 days = std::min<qint64>(366 * 8 * series.interval, 40'000);
    const QDate end = from.addDays(days);
    return series.lastDay ? std::min(*series.lastDay, end) : end;
}

// The occurrences from `from` to `to`, both included, counted up to `limit`.
qint64 countOccurrences(const SeriesFacts &series, QDate from, QDate to, qint64 limit) {
    qint64 count = 0;
    for (QDate t = from; t <= to && count < limit; t = t.addDays(1))
        count += ActivityRecurrence::occursOnDay(series, DayFacts(t)) ? 1 : 0;
    return count;
}

// Keeps the local time of day and replaces the date: 1 June 09:30 put on 5 June is 5 June 09:30.
QDateTime onDay(const QDateTime &moment, QDate day) {
    return localDateTime(day, localTimeOfDay(moment));
}

} // namespace

QList<Activity> rowsOf(const QList<Activity> &activities, const QString &seriesId) {
    QList<Activity> rows;
    for (const Activity &a : activities)
        if (a.seriesId() == seriesId) rows.append(a);
    return rows;
}

bool occursBefore(const Activity &row, QDate day) {
    if (!row.dueDate()) return true;
    const SeriesFacts series(row);
    // The limit of 1 stops the walk at the first hit. When `day` is the start or earlier the range
    // is empty, and the answer is false.
    return countOccurrences(series, *series.start, day.addDays(-1), 1) > 0;
}

std::optional<QDate> memberStart(const Activity &row, QDate day) {
    if (!row.isRecurring() || !row.dueDate()) return std::nullopt;
    const SeriesFacts series(row);
    const QDate from = std::max(day, *series.start);
    const QDate end = searchEnd(series, from);
    // For a rule of every two weeks whose next occurrence is 16 days after the start, 16 % 7 = 2,
    // so the member starts on day 14. That can be earlier than `day`.
    for (QDate t = from; t <= end; t = t.addDays(1)) {
        if (!ActivityRecurrence::occursOnDay(series, DayFacts(t))) continue;
        // Such a rule counts its weeks from the start's weekday; a member starting elsewhere in
        // the week would count them from another day and repeat on other days.
        if (series.periodicity == ActivityPeriodicity::weekly && series.interval > 1)
            return t.addDays(-(series.start->daysTo(t) % 7));
        return t;
    }
    return std::nullopt;
}

std::optional<QDate> lastCounted(const Activity &row) {
    const SeriesFacts series(row);
    if (!series.start || series.repeatCount < 1 || series.periodicity == ActivityPeriodicity::none)
        return std::nullopt;
    qint64 seen = 0;
    // The window grows with the count, as each occurrence may need the longest wait: 10
    // occurrences at interval 1 give 29,280 days.
    const QDate end =
        series.start->addDays(std::min<qint64>(series.repeatCount * 366 * 8 * series.interval, 400'000));
    for (QDate t = *series.start; t <= end && (!series.lastDay || t <= *series.lastDay); t = t.addDays(1)) {
        // Only days that occur raise `seen`, so a count of 3 returns the third such day. If the
        // end date comes first, the result is none.
        if (ActivityRecurrence::occursOnDay(series, DayFacts(t)) && ++seen == series.repeatCount) return t;
    }
    return std::nullopt;
}

Activity endedBefore(const Activity &row, QDate day, const QDateTime &now) {
    // The earliest end wins, so a cut can't lengthen the row: cut at 10 June with an end date of
    // 20 June and a count that runs out on 5 June, it ends on 5 June.
    QDate end = day.addDays(-1);
    if (row.repeatEndDate()) end = std::min(end, calendarDay(*row.repeatEndDate()));
    if (const std::optional<QDate> counted = lastCounted(row)) end = std::min(end, *counted);
    return row.copyWith({.updatedAt = now, .repeatEndDate = startOfDay(end), .resetRepeatCount = true});
}

Activity timesOn(const Activity &row, QDate day) {
    Activity::Fields f = row.fields();
    // The end keeps its distance in days from the start, so an end after midnight stays after it.
    const std::optional<QDate> start = ActivityDateRange::startDay(row);
    // The distance is measured from the due time's own date, which needn't be the row's start day.
    const QDate timesFrom = f.dueTime ? calendarDay(*f.dueTime) : start.value_or(day);
    // Due 1 June 22:00 and ending 2 June 01:00, moved to 10 June, the end becomes 11 June 01:00.
    if (f.endTime) f.endTime = onDay(*f.endTime, day.addDays(timesFrom.daysTo(calendarDay(*f.endTime))));
    if (f.dueTime) f.dueTime = onDay(*f.dueTime, day);
    return Activity(std::move(f));
}

Activity placedOn(const Activity &row, QDate day) {
    Activity::Fields f = timesOn(row, day).fields();
    if (f.endDate) {
        const std::optional<QDate> start = ActivityDateRange::startDay(row);
        // A row from 1 to 3 June has a span of 2, so on 10 June it ends on the 12th. An end date
        // before the start counts as a span of zero.
        const qint64 span = start ? std::max<qint64>(0, start->daysTo(calendarDay(*f.endDate))) : 0;
        f.endDate = onDay(*f.endDate, day.addDays(span));
    }
    f.dueDate = startOfDay(day);
    return Activity(std::move(f));
}

Activity completionsOnly(const Activity &row, QDate day, bool before) {
    Activity::Fields f = row.fields();
    // With `before` false, a completion on `day` itself is kept.
    const auto kept = [&](const QDateTime &done) { return (calendarDay(done) < day) == before; };
    // With no list to go by, `lastCompletedOn` is judged by itself.
    if (f.completedDates.isEmpty()) {
        if (f.lastCompletedOn && !kept(*f.lastCompletedOn)) f.lastCompletedOn.reset();
        return Activity(std::move(f));
    }
    // When nothing is removed the row goes back as it was, its `lastCompletedOn` included.
    if (f.completedDates.removeIf([&](const QDateTime &done) { return !kept(done); }) == 0) return row;
    // The list isn't assumed to be sorted. Of several completions on the latest day, the first in
    // the list is taken.
    const auto latest =
        std::ranges::max_element(f.completedDates, [](const QDateTime &a, const QDateTime &b) {
            return calendarDay(a) < calendarDay(b);
        });
    // If no completion is left, the last one is cleared too.
    f.lastCompletedOn = latest != f.completedDates.end() ? std::optional(*latest) : std::nullopt;
    return Activity(std::move(f));
}

} // namespace SeriesSplit
