/*
 * Turns the index's range sources into one DayStats for each day of a range. Planned and completed
 * lists are kept per day offset from the start, and each source is clipped to the range and
 * appended to the days it covers. Going source by source keeps every day's list in the order of
 * the index.
 */
#include "features/activities/domain/statistics/range_stats_index.h"

#include "features/activities/domain/entities/activity_recurrence.h"

#include <algorithm>
#include <vector>

namespace RangeStatsIndex {

// Each series was read once when the index was built and is asked about every day of the range
// with integer arithmetic, instead of reading every series again for each day.
RangeStats rangeStats(const ActivityStatsIndex &index, int count, QDate start) {
    if (count <= 0) return RangeStats({});
    const QDate last = start.addDays(count - 1);
    // Slot k of all three vectors stands for the day k days after the start.
    std::vector<ActivityRecurrence::DayFacts> facts;
    facts.reserve(size_t(count));
    for (int k = 0; k < count; ++k)
        facts.emplace_back(start.addDays(k));
    std::vector<QList<Activity>> planned(static_cast<size_t>(count));
    std::vector<QList<Activity>> completed(static_cast<size_t>(count));

    for (const ActivityStatsIndex::RangeSource &source : index.rangeSources()) {
        const Activity &a = source.activity;
        if (source.span) {
            const auto &span = *source.span;
            if (span.second < start || span.first > last) continue;
            // Clips the span to offsets: for seven days from 10 March, a span of 8 to 12 March
            // gives 0 to 2.
            const qint64 from = start.daysTo(std::max(span.first, start));
            const qint64 to = start.daysTo(std::min(span.second, last));
            for (qint64 k = from; k <= to; ++k) {
                planned[size_t(k)].append(a);
                if (a.status() == ActivityStatus::completed) completed[size_t(k)].append(a);
            }
            continue;
        }
        const ActivityRecurrence::SeriesFacts &series = *source.series;
        if (*series.start > last || (series.lastDay && *series.lastDay < start)) continue;
        const qint64 from = std::max<qint64>(0, start.daysTo(*series.start));
        // A series without a last day runs to the end of the range.
        const qint64 to =
            series.lastDay ? std::min<qint64>(count - 1, start.daysTo(*series.lastDay)) : count - 1;
        const auto deleted = index.deletedDaysBySeries().constFind(a.seriesId());
        // The sets are looked up once per series, not per day; null means there are no such days.
        const auto *deletedDays = deleted != index.deletedDaysBySeries().cend() ? &*deleted : nullptr;
        const auto done = index.completedDaysByActivity().constFind(a.id());
        const auto *doneDays = done != index.completedDaysByActivity().cend() ? &*done : nullptr;
        for (qint64 k = from; k <= to; ++k) {
            const auto &day = facts[size_t(k)];
            if (!ActivityRecurrence::occursOnDay(series, day)) continue;
            const int key = ActivityStatsIndex::dayKey(day.date);
            // Comes before both appends, so a deleted occurrence is not counted as completed
            // either.
            if (deletedDays && deletedDays->contains(key)) continue;
            planned[size_t(k)].append(a);
            if (doneDays && doneDays->contains(key)) completed[size_t(k)].append(a);
        }
    }

    QList<DayStats> days;
    days.reserve(count);
    // Each slot is read once, so its lists can be moved out. Days without activities still get an
    // entry.
    for (int k = 0; k < count; ++k)
        days.append(
            DayStats(facts[size_t(k)].date, std::move(planned[size_t(k)]), std::move(completed[size_t(k)])));
    return RangeStats(std::move(days));
}

} // namespace RangeStatsIndex
