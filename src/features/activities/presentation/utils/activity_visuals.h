#pragma once

#include "features/activities/domain/entities/activity_enums.h"

#include <QColor>
#include <QString>

class AppLocalizations;
struct AppColors;

// Display names of the activity fields, and the type colours of the link picker. Those colours
// differ on purpose from the type colours the views draw with.
namespace ActivityVisuals {

QString getPriorityLabel(ActivityPriority priority, const AppLocalizations &texts);
QString getStatusLabel(ActivityStatus status, const AppLocalizations &texts);
QString getDetailTypeLabel(ActivityType type, const AppLocalizations &texts);
QString getPeriodicityLabel(ActivityPeriodicity periodicity, const AppLocalizations &texts);
QColor getTypeColor(ActivityType type, const AppColors &colors);

} // namespace ActivityVisuals
