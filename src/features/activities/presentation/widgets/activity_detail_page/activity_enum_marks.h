#pragma once

#include "features/activities/domain/entities/activity_enums.h"
#include "shared/utils/app_icon.h"

#include <QColor>

struct AppColors;

// The marks the form and its pickers draw for each value of the activity enums.
namespace ActivityEnumMarks {

AppIcon statusIcon(ActivityStatus status);
QColor statusColor(ActivityStatus status, const AppColors &colors);
AppIcon priorityIcon(ActivityPriority priority);
QColor priorityColor(ActivityPriority priority, const AppColors &colors);
AppIcon periodicityIcon(ActivityPeriodicity periodicity);
// The field's icon of a type; the menu uses an outlined check for a task.
AppIcon typeIcon(ActivityType type);
AppIcon typeMenuIcon(ActivityType type);

} // namespace ActivityEnumMarks
