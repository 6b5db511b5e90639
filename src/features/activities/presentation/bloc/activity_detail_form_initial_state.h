#pragma once

#include "features/activities/domain/entities/activity.h"
#include "features/activities/domain/entities/activity_exception.h"
#include "features/activities/presentation/bloc/activity_detail_form_state.h"

#include <QDate>
#include <QDateTime>

#include <optional>

// The first state of the detail form: a new activity (maybe seeded from a template) or one
// occurrence of an existing activity, with that occurrence's exception applied.
namespace ActivityDetailFormInitialState {

// The day whose occurrence the form edits: the opener's day, else today when the activity
// occurs then, else its next occurrence within a year, else today.
QDate resolveOccurrenceDate(const Activity &activity, const std::optional<QDateTime> &initialDueDate,
                            QDate today);

ActivityDetailFormState build(const QList<ActivityException> &exceptions, QDate today,
                              const std::optional<QDateTime> &initialDueDate,
                              std::optional<ActivityType> initialType,
                              const std::optional<Activity> &activity, const std::optional<Activity> &seed);

ActivityDetailEndMode endModeOf(const Activity &activity);

} // namespace ActivityDetailFormInitialState
