#include "features/activities/presentation/widgets/activities_page/desktop_list_sections.h"

#include "core/utils/calendar_day.h"
#include "core/utils/wall_clock.h"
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
// sort asks for it many times per row. The sort moves these small keys, not the activities.
struct TimedRow {
    int minutes; // -1 without a time
    qint64 created;
    qsizetype row; // into the section's activities
};

int minutesOf(const Activity &a) {
    if (!a.dueTime()) return -1;
    const QTime time = localTimeOfDay(*a.dueTime());
    return time.hour() * 60 + time.minute();
}

struct TimedRows {
    QList<Activity> activities;
    std::vector<TimedRow> keys;

    void add(Activity activity, int minutes, qint64 created) {
        keys.push_back({minutes, created, activities.size()});
        activities.append(std::move(activity));
    }
    QList<Activity> sorted() {
        std::stable_sort(keys.begin(), keys.end(), [](const TimedRow &a, const TimedRow &b) {
            if ((a.minutes < 0) != (b.minutes < 0)) return a.minutes >= 0;
            if (a.minutes != b.minutes) return a.minutes < b.minutes;
            return a.created > b.created;
        });
        QList<Activity> out;
        out.reserve(activities.size());
        for (const TimedRow &key : keys)
            out.append(activities[key.row]);
        return out;
    }
};

} // namespace

DesktopListFacts DesktopListFacts::of(const QList<Activity> &activities,
                                      const QList<ActivityException> &exceptions) {
    DesktopListFacts facts;
    facts.series.reserve(activities.size());
    facts.repeated.reserve(activities.size());
    facts.seriesNumber.reserve(activities.size());
    // One lookup per series row: the table hands out numbers (stored plus one, so a fresh slot
    // reads 0), and a number met as a series' own id before marks the repeat.
    std::vector<bool> seenAsId;
    const auto numberOf = [&](const QString &key) {
        int &slot = facts.seriesNumbers[key];
        if (slot == 0) {
            slot = int(facts.seriesNumbers.size());
            seenAsId.push_back(false);
        }
        return slot - 1;
    };
    for (const Activity &a : activities) {
        bool repeated = false;
        int number = -1;
        if (a.isRecurring()) {
            number = numberOf(a.seriesId());
            const int idNumber = a.rootSeriesId() ? numberOf(a.id()) : number;
            repeated = seenAsId[size_t(idNumber)];
            seenAsId[size_t(idNumber)] = true;
        }
        facts.seriesNumber.push_back(number);
        facts.repeated.push_back(repeated);
        facts.minutes.push_back(minutesOf(a));
        facts.created.push_back(a.createdAt().toMSecsSinceEpoch());
        facts.series.push_back(a.isRecurring() && !repeated ? std::optional<ActivityRecurrence::SeriesFacts>(
                                                                  ActivityRecurrence::SeriesFacts(a))
                                                            : std::nullopt);
    }
    // The table holds numbers plus one; the rows read them as they are.
    for (auto it = facts.seriesNumbers.begin(); it != facts.seriesNumbers.end(); ++it)
        --it.value();
    // Only the one that applies to an occurrence is kept, so a day's marks below read it alone.
    for (const ActivityException &exception : ActivityExceptionList::inEffect(exceptions))
        facts.exceptionsByDay[calendarDay(exception.originalDate()).toJulianDay()].append(exception);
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
    // Per series number: whether the day deletes its occurrence, or changes it.
    enum : char { untouched, deleted, changed };
    std::vector<char> touched(size_t(facts.seriesNumbers.size()), untouched);
    // An exception of no series in the lists may still name a one-off by its id.
    QSet<QString> changedOneOffs;
    for (const ActivityException &exception : dayExceptions) {
        const auto number = facts.seriesNumbers.constFind(exception.seriesId());
        if (number == facts.seriesNumbers.cend()) {
            if (!exception.isDeleted()) changedOneOffs.insert(exception.seriesId());
            continue;
        }
        char &mark = touched[size_t(*number)];
        if (exception.isDeleted())
            mark = deleted;
        else if (mark != deleted)
            mark = changed;
    }
    const auto touchOf = [&](qsizetype i) -> char {
        const int number = facts.seriesNumber[size_t(i)];
        if (number >= 0) return touched[size_t(number)];
        return !changedOneOffs.isEmpty() && changedOneOffs.contains(activities[i].id()) ? changed : untouched;
    };
    // A row without an exception that day only takes its occurrence's own status.
    const QList<ActivityException> none;
    TimedRows overdue;
    TimedRows today;
    const auto add = [&](TimedRows &rows, const Activity &a, qsizetype i) {
        if (touchOf(i) != changed) {
            rows.add(ActivityExceptionList::applyExceptionTo(none, a, day), facts.minutes[size_t(i)],
                     facts.created[size_t(i)]);
            return;
        }
        // The exception may move the time, so its keys are read from the occurrence as shown.
        Activity occurrence = ActivityExceptionList::applyExceptionTo(dayExceptions, a, day);
        const int minutes = minutesOf(occurrence);
        rows.add(std::move(occurrence), minutes, facts.created[size_t(i)]);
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
        if (touchOf(i) == deleted) continue;
        add(today, a, i);
    }
    sections.overdue = overdue.sorted();
    sections.today = today.sorted();
    std::stable_sort(sections.noDate.begin(), sections.noDate.end(),
                     [](const Activity &a, const Activity &b) {
                         return a.sortOrder().value_or(0) < b.sortOrder().value_or(0);
                     });
    return sections;
}

bool DesktopListSections::byTime(const Activity &a, const Activity &b) {
    if (a.dueTime() && b.dueTime()) {
        const QTime ta = localTimeOfDay(*a.dueTime());
        const QTime tb = localTimeOfDay(*b.dueTime());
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

namespace {

struct ShownTimes {
    QDateTime start;
    std::optional<QDateTime> end;
};

// Where the row's times stand: an occurrence of a series on the day it is listed on, whatever day
// the series began or its change was written on; anything else on its own days.
ShownTimes shownTimes(const Activity &shown, QDate day) {
    if (!shown.dueTime()) return {day.startOfDay(), shown.endTime()};
    if (!shown.isRecurring()) return {*shown.dueTime(), shown.endTime()};
    const QTime time = localTimeOfDay(*shown.dueTime());
    const WallClock::Span span = WallClock::span(day, QTime(time.hour(), time.minute()),
                                                 WallClock::minutesBetween(shown.dueTime(), shown.endTime()));
    return {span.start, span.end};
}

} // namespace

QDateTime DesktopListTimes::pickerStart(const Activity &shown, QDate day, bool setEnd) {
    const ShownTimes times = shownTimes(shown, day);
    return setEnd ? times.end.value_or(times.start) : times.start;
}

DesktopListTimeChange DesktopListTimes::afterPick(const Activity &shown, QDate day, bool setEnd,
                                                  QTime picked) {
    const ShownTimes times = shownTimes(shown, day);
    const QTime time(picked.hour(), picked.minute());
    if (setEnd) {
        const QDateTime chosen = localDateTime(calendarDay(times.end.value_or(times.start)), time);
        return {times.start,
                chosen > times.start ? chosen : localDateTime(calendarDay(times.start).addDays(1), time)};
    }
    if (!shown.dueTime()) return {localDateTime(calendarDay(times.start), time), times.end};
    // The length kept is the one the row shows, whatever a clock change that night takes or adds.
    const WallClock::Span span =
        WallClock::span(calendarDay(times.start), time, WallClock::minutesBetween(times.start, times.end));
    return {span.start, span.end};
}

QString DesktopListText::preview(const QStringList &texts) {
    if (texts.size() <= 3) return texts.join(QStringLiteral(", "));
    return texts.first(3).join(QStringLiteral(", ")) + QStringLiteral(" +") +
           QString::number(texts.size() - 3);
}
