#include "features/activities/presentation/widgets/activities_page/desktop_list_sections.h"

#include "features/activities/domain/entities/activity_completion.h"
#include "features/activities/domain/entities/activity_date_range.h"
#include "features/activities/domain/entities/activity_exception_list.h"
#include "features/activities/domain/entities/activity_recurrence.h"

#include <QSet>

#include <algorithm>
#include <vector>

namespace {

std::optional<QDate> endDayOf(const Activity &a) {
    for (const auto *moment : {&a.endDate(), &a.endTime(), &a.dueDate(), &a.dueTime()})
        if (*moment) return (*moment)->date();
    return std::nullopt;
}

// A row and its time-order keys, read once: a local time of day is costly to work out, and a
// sort asks for it many times per row.
struct TimedRow {
    Activity activity;
    int minutes; // -1 without a time
    qint64 created;
};

int minutesOf(const Activity &a) {
    if (!a.dueTime()) return -1;
    const QTime time = a.dueTime()->time();
    return time.hour() * 60 + time.minute();
}

QList<Activity> sortedByTime(std::vector<TimedRow> rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const TimedRow &a, const TimedRow &b) {
        if ((a.minutes < 0) != (b.minutes < 0)) return a.minutes >= 0;
        if (a.minutes != b.minutes) return a.minutes < b.minutes;
        return a.created > b.created;
    });
    QList<Activity> sorted;
    sorted.reserve(qsizetype(rows.size()));
    for (TimedRow &row : rows)
        sorted.append(std::move(row.activity));
    return sorted;
}

} // namespace

DesktopListFacts DesktopListFacts::of(const QList<Activity> &activities,
                                      const QList<ActivityException> &exceptions) {
    DesktopListFacts facts;
    facts.series.reserve(activities.size());
    facts.repeated.reserve(activities.size());
    QSet<QString> seenSeries;
    seenSeries.reserve(activities.size());
    for (const Activity &a : activities) {
        const bool repeated = a.isRecurring() && seenSeries.contains(a.id());
        if (a.isRecurring()) seenSeries.insert(a.id());
        facts.repeated.push_back(repeated);
        facts.minutes.push_back(minutesOf(a));
        facts.created.push_back(a.createdAt().toMSecsSinceEpoch());
        facts.series.push_back(a.isRecurring() && !repeated ? std::optional<ActivityRecurrence::SeriesFacts>(
                                                                  ActivityRecurrence::SeriesFacts(a))
                                                            : std::nullopt);
    }
    for (const ActivityException &exception : exceptions)
        facts.exceptionsByDay[exception.originalDate().date().toJulianDay()].append(exception);
    return facts;
}

DesktopListSections DesktopListSections::compute(const QList<Activity> &activities,
                                                 const QList<ActivityException> &exceptions, QDate day) {
    return compute(activities, DesktopListFacts::of(activities, exceptions), day);
}

DesktopListSections DesktopListSections::compute(const QList<Activity> &activities,
                                                 const DesktopListFacts &facts, QDate day) {
    DesktopListSections sections;
    // Only the day's exceptions can apply.
    const QList<ActivityException> dayExceptions = facts.exceptionsByDay.value(day.toJulianDay());
    QSet<QString> deletedSeries;
    QSet<QString> changedSeries;
    for (const ActivityException &exception : dayExceptions)
        (exception.isDeleted() ? deletedSeries : changedSeries).insert(exception.seriesId());
    // A row without an exception that day only takes its occurrence's own status.
    const QList<ActivityException> none;
    std::vector<TimedRow> overdue;
    std::vector<TimedRow> today;
    const auto add = [&](std::vector<TimedRow> &rows, const Activity &a, qsizetype i) {
        if (changedSeries.isEmpty() || !changedSeries.contains(a.seriesId())) {
            rows.push_back({ActivityExceptionList::applyExceptionTo(none, a, day), facts.minutes[size_t(i)],
                            facts.created[size_t(i)]});
            return;
        }
        // The exception may move the time, so its keys are read from the occurrence as shown.
        Activity occurrence = ActivityExceptionList::applyExceptionTo(dayExceptions, a, day);
        const int minutes = minutesOf(occurrence);
        rows.push_back({std::move(occurrence), minutes, facts.created[size_t(i)]});
    };

    const ActivityRecurrence::DayFacts dayFacts(day);
    for (qsizetype i = 0; i < activities.size(); ++i) {
        const Activity &a = activities[i];
        if (!a.showInList()) continue;
        if (!a.isRecurring()) {
            if (a.status() == ActivityStatus::completed) continue;
            if (!a.dueDate() && !a.dueTime()) {
                sections.noDate.append(a);
            } else if (ActivityDateRange::spansDay(a, day)) {
                add(today, a, i);
            } else if (const auto end = endDayOf(a); end && *end < day) {
                add(overdue, a, i);
            }
            continue;
        }
        if (facts.repeated[size_t(i)]) continue;
        if (a.status() == ActivityStatus::completed) continue;
        if (!ActivityRecurrence::occursOnDay(*facts.series[size_t(i)], dayFacts)) continue;
        if (ActivityCompletion::isCompletedOnDay(a, day)) continue;
        if (deletedSeries.contains(a.seriesId())) continue;
        add(today, a, i);
    }
    sections.overdue = sortedByTime(std::move(overdue));
    sections.today = sortedByTime(std::move(today));
    std::stable_sort(sections.noDate.begin(), sections.noDate.end(),
                     [](const Activity &a, const Activity &b) {
                         return a.sortOrder().value_or(0) < b.sortOrder().value_or(0);
                     });
    return sections;
}

bool DesktopListSections::byTime(const Activity &a, const Activity &b) {
    if (a.dueTime() && b.dueTime()) {
        const QTime ta = a.dueTime()->time();
        const QTime tb = b.dueTime()->time();
        const int ma = ta.hour() * 60 + ta.minute();
        const int mb = tb.hour() * 60 + tb.minute();
        if (ma != mb) return ma < mb;
        return a.createdAt() > b.createdAt();
    }
    if (a.dueTime() || b.dueTime()) return bool(a.dueTime());
    return a.createdAt() > b.createdAt();
}

std::optional<QList<Activity>> DesktopListSections::reorderNoDate(const QList<Activity> &activities,
                                                                  const QList<Activity> &noDate, int from,
                                                                  int to) {
    const int count = int(noDate.size());
    if (from < 0 || from >= count) return std::nullopt;
    if (from < to) --to;
    if (to < 0 || to >= count) return std::nullopt;
    QList<Activity> moved = noDate;
    const Activity row = moved.takeAt(from);
    moved.insert(to, row);
    QSet<QString> undated;
    for (const Activity &a : noDate)
        undated.insert(a.id());
    QList<Activity> order;
    order.reserve(activities.size());
    for (const Activity &a : activities)
        if (!undated.contains(a.id())) order.append(a);
    order.append(moved);
    return order;
}

QDateTime DesktopListTimes::pickerStart(const Activity &shown, QDate day, bool setEnd) {
    const QDateTime start = shown.dueTime().value_or(QDateTime(day, QTime(0, 0)));
    return setEnd ? shown.endTime().value_or(start) : start;
}

DesktopListTimeChange DesktopListTimes::afterPick(const Activity &shown, QDate day, bool setEnd,
                                                  QTime picked) {
    const QDateTime start = shown.dueTime().value_or(QDateTime(day, QTime(0, 0)));
    const QDateTime chosen(pickerStart(shown, day, setEnd).date(), QTime(picked.hour(), picked.minute()));
    if (setEnd) return {start, chosen > start ? chosen : QDateTime(start.date().addDays(1), chosen.time())};
    std::optional<QDateTime> end = shown.endTime();
    if (shown.dueTime() && shown.endTime()) end = chosen.addSecs(shown.dueTime()->secsTo(*shown.endTime()));
    return {chosen, end};
}

QString DesktopListText::preview(const QStringList &texts) {
    if (texts.size() <= 3) return texts.join(QStringLiteral(", "));
    return texts.first(3).join(QStringLiteral(", ")) + QStringLiteral(" +") +
           QString::number(texts.size() - 3);
}
