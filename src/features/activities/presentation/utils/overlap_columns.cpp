#include "features/activities/presentation/utils/overlap_columns.h"

#include <algorithm>

namespace {

struct Span {
    int start;
    int end;
};

int minuteOfDay(const QDateTime &moment) {
    return moment.time().hour() * 60 + moment.time().minute();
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

    // Greedy: each item joins the first column whose last member has ended by its start. A
    // column's members never overlap each other, and in start order their starts rise too.
    struct Column {
        QList<int> starts;
        QList<int> ends;
        QList<qsizetype> members;
        bool startsRise = true;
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
        if (!column->starts.isEmpty() && column->starts.last() > spans[i].start) column->startsRise = false;
        column->starts.append(spans[i].start);
        column->ends.append(spans[i].end);
        column->members.append(i);
        columnOf[i] = int(column - columns.begin());
    }

    const auto overlapsColumn = [&](const Span &item, const Column &column) {
        if (!column.startsRise) {
            for (qsizetype m = 0; m < column.starts.size(); ++m)
                if (item.start < column.ends[m] && column.starts[m] < item.end) return true;
            return false;
        }
        // Disjoint and in order: only the last member starting before the item's end can reach it.
        const auto after = std::lower_bound(column.starts.begin(), column.starts.end(), item.end);
        if (after == column.starts.begin()) return false;
        const qsizetype candidate = (after - column.starts.begin()) - 1;
        return column.ends[candidate] > item.start;
    };

    // A block narrows only for the columns whose members really overlap it.
    QList<OverlapSlot> placed(count);
    for (qsizetype i = 0; i < count; ++i) {
        int before = 0;
        int shared = 1;
        for (qsizetype j = 0; j < columns.size(); ++j) {
            if (j == columnOf[i] || !overlapsColumn(spans[i], columns[j])) continue;
            ++shared;
            if (j < columnOf[i]) ++before;
        }
        placed[i] = {before, shared};
    }
    return placed;
}
