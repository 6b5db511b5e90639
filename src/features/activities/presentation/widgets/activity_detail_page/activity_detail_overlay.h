#pragma once

#include "features/activities/domain/entities/activity.h"

#include <QDateTime>

#include <functional>
#include <optional>

class QWidget;

// Opens the create-and-edit form: a dialog on desktop widths, a pushed page otherwise. With
// `activity` it edits that activity (for a series, the occurrence of `initialDueDate`); with `seed`
// it creates a new activity filled from the seed. `onClosed` runs once the form has gone, and only
// while `context` lives.
void showActivityDetailOverlay(QWidget *context, std::optional<Activity> activity = std::nullopt,
                               std::optional<QDateTime> initialDueDate = std::nullopt,
                               std::optional<ActivityType> initialType = std::nullopt,
                               std::optional<Activity> seed = std::nullopt,
                               std::function<void()> onClosed = {});
