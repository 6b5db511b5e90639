#pragma once

#include "features/activities/domain/entities/activity.h"
#include "features/activities/domain/entities/activity_exception.h"
#include "features/activities/presentation/utils/id_generator.h"

#include <QDate>
#include <QList>

#include <utility>

// Shared changes that every view makes the same way; the callers send the results to the
// activities state holder.
namespace ActivityMutations {

// Completes or reopens `activity` as shown on `day`. Starts from the loaded copy with the same id,
// so an occurrence drawn with overridden fields never writes them onto its series.
Activity toggleActivityCompletion(const QList<Activity> &activities, bool completed, QDate day,
                                  const Activity &activity, const QDateTime &now);

// The occurrence's exception carrying `status`: `existing` with its other overrides, or a new one
// keyed by the series, never by a split-off member.
ActivityException occurrenceStatusException(const Activity &activity, QDate day,
                                            const ActivityException *existing, ActivityStatus status,
                                            const QDateTime &now, const IdGenerator &newId);

// The two lists of links a row's menus edit in place.
enum class LinkedItems { tags, knowledgeItems };

QStringList linkedIds(const Activity &activity, LinkedItems items);
// `activity` with `ids` as that list, stamped `now`.
Activity withLinkedIds(const Activity &activity, LinkedItems items, const QStringList &ids,
                       const QDateTime &now);
// The occurrence's exception with `ids` as its own list of those links: `existing` with its other
// overrides, or a new one keyed by the series.
ActivityException occurrenceLinksException(const Activity &activity, QDate day,
                                           const ActivityException *existing, LinkedItems items,
                                           const QStringList &ids, const QDateTime &now,
                                           const IdGenerator &newId);

// (completed, planned) over `count` calendar days from `start`.
std::pair<int, int> dayRangeCompletion(const QList<Activity> &activities, int count,
                                       const QList<ActivityException> &exceptions, QDate start);
// Completed over planned; 0 when nothing is planned.
double dayRangeCompletionFraction(const QList<Activity> &activities, int count,
                                  const QList<ActivityException> &exceptions, QDate start);

} // namespace ActivityMutations
