#pragma once

#include "features/activities/domain/entities/activity.h"

#include <QDate>
#include <QDateTime>
#include <QList>

#include <optional>

// How a series row is cut at a day, so that what comes before the day stays as it was. Shared by
// the changes and the deletes of "this and following".
namespace SeriesSplit {

// The rows of the series `seriesId`: its root and the members split off it.
QList<Activity> rowsOf(const QList<Activity> &activities, const QString &seriesId);

// Whether the row has an occurrence before `day`. A row without a start date counts as having
// one: nothing bounds its past.
bool occursBefore(const Activity &row, QDate day);

// Where a member carrying the row's occurrences from `day` on starts, so that it repeats on the
// same days as the row: the first occurrence on or after `day`, or, for a rule of every few
// weeks, the first day of that occurrence's week of the rule (its weeks run from the start's
// weekday). None when the row has no start or no occurrence from `day` on.
std::optional<QDate> memberStart(const Activity &row, QDate day);

// The day of the last occurrence its count allows; none without a count, or when the count
// runs on past any day worth looking at.
std::optional<QDate> lastCounted(const Activity &row);

// The row ending on the day before `day` with one end the form shows: the date, its count cleared.
// A date travels to the other devices, where a count does not.
Activity endedBefore(const Activity &row, QDate day, const QDateTime &now);

// The due and end times moved onto `day` at their wall-clock times, the end as many days after
// the start as before.
Activity timesOn(const Activity &row, QDate day);
// The row starting on `day`: its times as `timesOn` places them, and an end date as many days
// after the start as before.
Activity placedOn(const Activity &row, QDate day);

// The row with only its completions before `day` (`before`), or only those from `day` on.
Activity completionsOnly(const Activity &row, QDate day, bool before);

} // namespace SeriesSplit
