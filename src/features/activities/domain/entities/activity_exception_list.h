#pragma once

#include "features/activities/domain/entities/activity.h"
#include "features/activities/domain/entities/activity_exception.h"

#include <QDate>
#include <QList>
#include <QSet>

#include <optional>

// Which occurrence exception applies to an occurrence, and what the occurrence looks like with it.
// An occurrence (a series on a calendar day) can have several: two devices may each have made one
// while apart. Exactly one of them applies, the same on every device whatever order the list is
// in: the one updated last, a missing update time counting as earlier than any; at the same time
// the one with the smallest id. When that one changes nothing, the occurrence has no exception.
// Lookups return a pointer into `exceptions` (null when none applies); it lives as long as the list.
namespace ActivityExceptionList {

// Whether `a` applies rather than `b` when both name one occurrence.
bool appliesBefore(const ActivityException &a, const ActivityException &b);

// The exceptions that apply, one per occurrence, in list order; the others, and one that applies
// but changes nothing, are left out. A list with one exception per occurrence, each changing
// something, is answered as it is.
QList<ActivityException> inEffect(const QList<ActivityException> &exceptions);

// The series whose occurrence on `day` is removed by the exception that applies to it.
QSet<QString> seriesRemovedOn(const QList<ActivityException> &exceptions, QDate day);

// The exception that applies to the activity's occurrence on `day`, unless it removes it.
const ActivityException *findForActivity(const QList<ActivityException> &exceptions, const Activity &activity,
                                         QDate day);
// The exception that applies to the activity's occurrence on `day`, one that removes it included.
const ActivityException *findForActivityIncludingDeleted(const QList<ActivityException> &exceptions,
                                                         const Activity &activity, QDate day);

// The occurrence as shown on `day`: overrides applied, and a recurring occurrence's own status.
Activity applyExceptionTo(const QList<ActivityException> &exceptions, const Activity &activity, QDate day);

QString effectiveTitleFor(const QList<ActivityException> &exceptions, const Activity &activity, QDate day);
QString effectiveDescriptionFor(const QList<ActivityException> &exceptions, const Activity &activity,
                                QDate day);
std::optional<QDateTime> effectiveDueTimeFor(const QList<ActivityException> &exceptions,
                                             const Activity &activity, QDate day);
std::optional<qint64> effectiveNotificationMinutesFor(const QList<ActivityException> &exceptions,
                                                      const Activity &activity, QDate day);

} // namespace ActivityExceptionList
