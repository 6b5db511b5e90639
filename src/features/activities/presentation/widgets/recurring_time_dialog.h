#pragma once

#include "features/activities/domain/entities/activity_enums.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

// Asks whether a new time applies to one occurrence or to the series, on the overlay host of
// `context`'s window. Cancel, Escape, a click beside it, the window closing or no context answer
// none.
QCoro::Task<std::optional<ActivitySeriesEditChoice>> showRecurringTimeDialog(QWidget *context);
