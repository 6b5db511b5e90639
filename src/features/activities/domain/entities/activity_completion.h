#pragma once

#include "features/activities/domain/entities/activity.h"

#include <QDate>
#include <QDateTime>

#include <optional>
#include <span>

// Per-day completion of recurring activities.
namespace ActivityCompletion {

bool isSameDay(const std::optional<QDateTime> &a, const std::optional<QDateTime> &b);
// The dates whose calendar days count as completed: `completedDates`, or `lastCompletedOn` when
// that list is empty.
std::span<const QDateTime> completionDates(const Activity &activity);
bool isCompletedOnDay(const Activity &activity, QDate day);
bool isActivityCompleted(const Activity &activity, QDate day);
// `now` stamps `updatedAt` of the copy.
Activity markCompletedOnDay(const Activity &activity, QDate day, const QDateTime &now);
Activity unmarkCompletedOnDay(const Activity &activity, QDate day, const QDateTime &now);

} // namespace ActivityCompletion
