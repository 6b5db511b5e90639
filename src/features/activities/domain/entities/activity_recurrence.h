#pragma once

#include "features/activities/domain/entities/activity.h"

#include <QDate>
#include <QList>

// On which calendar days a series occurs. Pure functions of the activity's fields; occurrence
// exceptions are applied on top by the callers.
namespace ActivityRecurrence {

bool occursOnDay(const Activity &activity, QDate day);

// The days from `from` to `to`, both included, on which the activity occurs, ascending.
QList<QDate> getOccurrencesInRange(const Activity &activity, QDate from, QDate to);

} // namespace ActivityRecurrence
