#include "features/activities/presentation/utils/overlap_columns.h"

#include "core/utils/calendar_day.h"
#include <algorithm>

namespace {

struct Span {
    int start;
    int end;
};

int minuteOfDay(const QDateTime &moment) {
    const QTime time = localTimeOfDay(moment);
    return time.hour() * 60 + time.minute();
}

Span spanOf(const Activity &activity) {
    const int start = activity.dueTime() ? minuteOfDay(*activity.dueTime()) : 0;
    int end = activity.endTime() ? minuteOfDay(*activity.endTime()) : start + 30;
    // An end at or before the start would overlap nothing and be drawn over its neighbours.
    if (end <= start) end = start + 30;
    return {start, end};
}

} // namespace

QList<OverlapSlot> resolveOverlapColumns(const QList<Activity> &activities,
                                         const std::function<Activity(const Activity &)> &resolve) {
    const qsizetype count = activities.size();
    QList<Span> spans;
    spans.reserve(count);
    for (const Activity &activity : activities)
        spans.append(spanOf(resolve ? resolve(activity) : activity));

    // Greedy: each item joins the first column whose last member has ended by its start.
    struct Column {
        QList<int> starts;
        QList<int> ends;
    };
    QList<Column> columns;
    QList<int> columnOf(count, 0);
    for (qsizetype i = 0; i < count; ++i) {
        auto column = std::find_if(columns.begin(), columns.end(),
                                   [&](const Column &c) { return c.ends.last() <= spans[i].start; });
        if (column == columns.end()) {
            columns.append(Column{});
            column = columns.end() - 1;
        }
        column->starts.append(spans[i].start);
        column->ends.append(spans[i].end);
        columnOf[i] = int(column - columns.begin());
    }

    QList<OverlapSlot> placed(count);
    const bool inStartOrder = std::is_sorted(spans.begin(), spans.end(),
                                             [](const Span &a, const Span &b) { return a.start < b.start; });
    if (inStartOrder) {
        // A sweep in start order visits each overlapping pair twice, instead of every column
        // for every item: an item's overlaps are the earlier items still running at its start
        // and the later ones starting before its end.
        QList<qsizetype> running;
        QList<qsizetype> seenBy(columns.size(), -1);
        for (qsizetype i = 0; i < count; ++i) {
            running.removeIf([&](qsizetype j) { return spans[j].end <= spans[i].start; });
            const int own = columnOf[i];
            int before = 0;
            int shared = 1;
            seenBy[own] = i;
            const auto meet = [&](qsizetype j) {
                const int column = columnOf[j];
                if (seenBy[column] == i) return;
                seenBy[column] = i;
                ++shared;
                if (column < own) ++before;
            };
            for (qsizetype j : std::as_const(running))
                meet(j);
            for (qsizetype j = i + 1; j < spans.size() && spans[j].start < spans[i].end; ++j)
                meet(j);
            placed[i] = {before, shared};
            running.append(i);
        }
        return placed;
    }

    // Out of start order (an exception moved an occurrence): every column is looked at.
    for (qsizetype i = 0; i < count; ++i) {
        int before = 0;
        int shared = 1;
        for (qsizetype j = 0; j < columns.size(); ++j) {
            if (j == columnOf[i]) continue;
            const Column &column = columns[j];
            bool overlaps = false;
            for (qsizetype m = 0; m < column.starts.size() && !overlaps; ++m)
                overlaps = spans[i].start < column.ends[m] && column.starts[m] < spans[i].end;
            if (!overlaps) continue;
            ++shared;
            if (j < columnOf[i]) ++before;
        }
        placed[i] = {before, shared};
    }
    return placed;
}
