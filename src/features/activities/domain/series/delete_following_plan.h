#pragma once

#include "features/activities/domain/entities/activity.h"
#include "features/activities/domain/entities/activity_edit.h"
#include "features/activities/domain/entities/activity_exception.h"
#include "features/activities/domain/entities/activity_exception_edit.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QStringList>

// The writes that delete one occurrence of a series "and all following": every occurrence before
// the chosen day stays, with its completions and its own changes.
struct DeleteFollowingPlan {
    // The row of the occurrence, ended the day before, when it has occurrences before it.
    QList<ActivityEdit> endedRows;
    // That row when nothing of it comes before the day, and the later rows of the series.
    QStringList deletedIds;
    // The changes of the deleted occurrences, marked deleted with them; all of the series' when
    // none of its rows is left.
    QList<ActivityExceptionEdit> exceptionEdits;

    bool operator==(const DeleteFollowingPlan &) const = default;
};

// `row` is the stored row of the occurrence on `day`; `now` stamps every write.
DeleteFollowingPlan planDeleteFollowing(const Activity &row, const QList<Activity> &activities,
                                        const QList<ActivityException> &exceptions, QDate day,
                                        const QDateTime &now);
