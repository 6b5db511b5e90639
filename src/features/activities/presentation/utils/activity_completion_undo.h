#pragma once

#include "features/activities/domain/entities/activity.h"

#include <QDate>
#include <QDateTime>

#include <optional>

// Taking back a completion puts back what the activity had before it, not a fixed "not
// started": an activity in progress or cancelled, or a day that was already done, stays so.
namespace ActivityCompletionUndo {

struct Before {
    ActivityStatus status = ActivityStatus::notStarted;
    std::optional<QDateTime> lastCompletedOn;
    // A one-off's row read back lists its last completion as a completed day; undo puts back
    // the days it had, so the undone day does not count in the statistics.
    QList<QDateTime> completedDates;
    bool dayWasCompleted = false;
};

// Read from the stored row before the completion is sent.
Before snapshot(const Activity &stored, QDate day);
// Starts from the version current when undo is pressed, so other edits made meanwhile stay.
Activity revert(const Activity &current, const Before &before, QDate day, const QDateTime &now);

} // namespace ActivityCompletionUndo
