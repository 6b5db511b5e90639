#pragma once

#include "features/activities/domain/entities/activity_enums.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

// The form's three prompts, on the overlay host of `context`'s window. A click outside, Escape,
// the window closing or no context answer none; the destructive actions are drawn in the error
// colour.
namespace ActivityDetailDialogs {

QCoro::Task<std::optional<ActivitySeriesEditChoice>> showSeriesEditDialog(QWidget *context);
QCoro::Task<std::optional<ActivityRecurringDeleteChoice>> showDeleteRecurringActivityDialog(QWidget *context);
// "Cancel" answers false, "Delete" true.
QCoro::Task<std::optional<bool>> showDeleteSimpleActivityDialog(QWidget *context);

} // namespace ActivityDetailDialogs
