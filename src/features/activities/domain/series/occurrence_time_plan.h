#pragma once

#include "features/activities/domain/entities/activity.h"
#include "features/activities/domain/entities/activity_exception_edit.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The one exception edit to save so that only the occurrence on `day` takes the new times: the
// day's existing change updated, or a new one with an id from `newId`. An absent `endTime` keeps
// an existing end-time override. `now` stamps the exception.
ActivityExceptionEdit planUpdateRecurringOccurrenceTime(
    const Activity &activity, const QList<ActivityException> &exceptions, QDate day, const QDateTime &dueTime,
    const std::optional<QDateTime> &endTime, const std::function<QString()> &newId, const QDateTime &now);
