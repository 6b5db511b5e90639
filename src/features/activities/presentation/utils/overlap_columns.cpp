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

    // Greedy: each item joins the first column whose last member has ended by its start.
    QList<QList<qsizetype>> columns;
    QList<int> columnOf(count, 0);
    for (qsizetype i = 0; i < count; ++i) {
        auto column = std::find_if(columns.begin(), columns.end(), [&](const QList<qsizetype> &c) {
            return spans[c.last()].end <= spans[i].start;
        });
        if (column == columns.end()) {
            columns.append(QList<qsizetype>{i});
            columnOf[i] = int(columns.size() - 1);
        } else {
            column->append(i);
            columnOf[i] = int(column - columns.begin());
        }
    }

    // A block narrows only for the columns whose members really overlap it.
    QList<OverlapSlot> placed(count);
    for (qsizetype i = 0; i < count; ++i) {
        int before = 0;
        int shared = 1;
        for (qsizetype j = 0; j < columns.size(); ++j) {
            if (j == columnOf[i]) continue;
            const bool overlaps = std::any_of(columns[j].begin(), columns[j].end(), [&](qsizetype c) {
                return spans[i].start < spans[c].end && spans[c].start < spans[i].end;
            });
            if (!overlaps) continue;
            ++shared;
            if (j < columnOf[i]) ++before;
        }
        placed[i] = {before, shared};
    }
    return placed;
}
