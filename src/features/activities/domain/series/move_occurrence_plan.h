#pragma once

#include "features/activities/domain/entities/activity.h"
#include "features/activities/domain/entities/activity_exception_edit.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The writes that move one occurrence of a series to another day: save the exceptions in order,
// then add the moved activity.
struct MoveOccurrencePlan {
    // Deleted-occurrence markers hiding the source day and, where the series occurs there, the target day.
    QList<ActivityExceptionEdit> exceptionsToSave;
    // A one-off copy of the series on the target day, with its own id and no series link; its end
    // date as far from its start as the series' own.
    Activity movedActivity;

    bool operator==(const MoveOccurrencePlan &) const = default;
};

// `newId` is called for the source day's new marker, the target day's new marker (each only
// when one is made) and the moved activity, in that order. An absent `endTime` keeps the
// activity's own, on the target day; an absent `dueTime` leaves the copy without either time.
// `now` stamps every write.
MoveOccurrencePlan planMoveThisRecurringOccurrence(const Activity &activity,
                                                   const QList<ActivityException> &exceptions,
                                                   QDate targetDay, const std::optional<QDateTime> &dueTime,
                                                   const std::optional<QDateTime> &endTime,
                                                   const std::function<QString()> &newId,
                                                   const QDateTime &now, QDate sourceDay);
