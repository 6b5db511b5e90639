#pragma once

#include "features/activities/domain/entities/activity.h"
#include "features/activities/domain/entities/activity_exception.h"
#include "features/activities/domain/entities/activity_recurrence.h"

#include <QHash>

#include <QDate>
#include <QList>
#include <QStringList>

#include <optional>
#include <vector>

// What the day list reads of its lists whatever the day, worked out once per pair of lists, so
// that stepping through days asks only the day's questions.
struct DesktopListFacts {
    // Per activity: the facts of a recurring one met first under its id; none for one-offs and for
    // a series whose id came before (each series is listed once).
    std::vector<std::optional<ActivityRecurrence::SeriesFacts>> series;
    std::vector<bool> repeated;
    // The time-order keys of each stored activity: minute of the day of its due time (-1 without
    // one) and its creation in ms.
    std::vector<int> minutes;
    std::vector<qint64> created;
    // The exceptions in effect by the Julian day of their occurrence.
    QHash<qint64, QList<ActivityException>> exceptionsByDay;
    // Each series row's series as a small number (-1 for one-offs), so a day's exceptions are
    // matched to rows by index instead of hashing every row's series id.
    std::vector<int> seriesNumber;
    QHash<QString, int> seriesNumbers;

    static DesktopListFacts of(const QList<Activity> &activities, const QList<ActivityException> &exceptions);
};

// The three sections of the desktop day list and the arithmetic of its rows, apart from any
// widget so that they are checked on their own and measured against a bare pass.
struct DesktopListSections {
    QList<Activity> overdue;
    // Occurrences of a series with the day's exception applied.
    QList<Activity> today;
    QList<Activity> noDate;

    static DesktopListSections compute(const QList<Activity> &activities,
                                       const QList<ActivityException> &exceptions, QDate day);
    // The same from facts made of the same lists.
    static DesktopListSections compute(const QList<Activity> &activities, const DesktopListFacts &facts,
                                       QDate day);

    // Timed rows first by minute of the day, then the later created first.
    static bool byTime(const Activity &a, const Activity &b);

    // The whole list after moving undated row `from` to `to` (counted before the removal): the
    // other activities in input order, then the undated rows. None for a move that is not one.
    static std::optional<QList<Activity>> reorderNoDate(const QList<Activity> &activities,
                                                        const QList<Activity> &noDate, int from, int to);

    bool isEmpty() const { return overdue.isEmpty() && today.isEmpty() && noDate.isEmpty(); }
};

// The times of an activity after a time picked in its row's time menu.
struct DesktopListTimeChange {
    QDateTime due;
    std::optional<QDateTime> end;
    bool operator==(const DesktopListTimeChange &) const = default;
};

namespace DesktopListTimes {

// `shown` is the row as listed on `day`; an occurrence of a series keeps its times on that day.
// Where the picker opens: the end, else the start, else the day at 00:00.
QDateTime pickerStart(const Activity &shown, QDate day, bool setEnd);
// A new start keeps the length; an end not after the start lies on the next day.
DesktopListTimeChange afterPick(const Activity &shown, QDate day, bool setEnd, QTime picked);

} // namespace DesktopListTimes

namespace DesktopListText {

// "a, b, c" and, past three, " +N" for the rest.
QString preview(const QStringList &texts);

} // namespace DesktopListText
