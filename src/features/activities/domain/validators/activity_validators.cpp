/*
 * Refuses a recurring activity only when start date and repeat days are both missing; either one
 * is enough, and other activities pass.
 */
#include "features/activities/domain/validators/activity_validators.h"

#include "features/activities/domain/entities/activity.h"

std::optional<QString> ActivityValidators::validatePeriodic(const Activity &activity) {
    if (activity.isRecurring() && !activity.dueDate() && activity.repeatDays().isEmpty()) {
        return QStringLiteral("For recurring activity, either start date or repeat days must be specified");
    }
    return std::nullopt;
}
