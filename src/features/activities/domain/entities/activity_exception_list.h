#pragma once

#include "features/activities/domain/entities/activity.h"
#include "features/activities/domain/entities/activity_exception.h"

#include <QDate>
#include <QList>

#include <optional>

// Which occurrence exception applies to an occurrence, and what the occurrence looks like with it.
// Lookups return a pointer into `exceptions` (null when none matches); it lives as long as the list.
namespace ActivityExceptionList {

// The first non-deleted exception of the activity's series on `day`.
const ActivityException *findForActivity(const QList<ActivityException> &exceptions, const Activity &activity,
                                         QDate day);
// The first exception of the activity's series on `day`, deleted or not.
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
