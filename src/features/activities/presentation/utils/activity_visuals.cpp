/*
 * Turns activity enum values into the words and the colour that the interface shows for them. The
 * label functions ask the given AppLocalizations for the text, so the language follows the object
 * passed in and nothing is kept between calls. The switches have no default branch: a value
 * without a case falls through to the return below, which gives an empty string for a label and a
 * real colour for a type.
 */
#include "features/activities/presentation/utils/activity_visuals.h"

#include "app/theme/app_colors.h"
#include "core/l10n/app_localizations.h"

namespace ActivityVisuals {

QString getPriorityLabel(ActivityPriority priority, const AppLocalizations &texts) {
    // An enumerator added later needs its own case here, or its label comes out empty.
    switch (priority) {
    // The low level takes its text from priorityBasic; the other levels use a text named like
    // their enumerator.
    case ActivityPriority::low:
        return texts.priorityBasic();
    case ActivityPriority::medium:
        return texts.priorityMedium();
    case ActivityPriority::high:
        return texts.priorityHigh();
    case ActivityPriority::critical:
        return texts.priorityCritical();
    }
    return {};
}

QString getStatusLabel(ActivityStatus status, const AppLocalizations &texts) {
    switch (status) {
    case ActivityStatus::notStarted:
        return texts.statusNotStarted();
    case ActivityStatus::inProgress:
        return texts.statusInProgress();
    case ActivityStatus::completed:
        return texts.statusCompleted();
    case ActivityStatus::cancelled:
        return texts.statusCancelled();
    }
    return {};
}

QString getDetailTypeLabel(ActivityType type, const AppLocalizations &texts) {
    switch (type) {
    case ActivityType::habit:
        return texts.typeHabit();
    case ActivityType::task:
        return texts.typeTask();
    case ActivityType::event:
        return texts.typeEvent();
    }
    return {};
}

QString getPeriodicityLabel(ActivityPeriodicity periodicity, const AppLocalizations &texts) {
    switch (periodicity) {
    case ActivityPeriodicity::none:
        return texts.periodicityNone();
    case ActivityPeriodicity::daily:
        return texts.periodicityDaily();
    case ActivityPeriodicity::weekdays:
        return texts.periodicityWeekdays();
    case ActivityPeriodicity::weekends:
        return texts.periodicityWeekends();
    case ActivityPeriodicity::weekly:
        return texts.periodicityWeekly();
    case ActivityPeriodicity::monthly:
        return texts.periodicityMonthly();
    case ActivityPeriodicity::yearly:
        return texts.periodicityYearly();
    case ActivityPeriodicity::custom:
        return texts.periodicityCustom();
    }
    return {};
}

QColor getTypeColor(ActivityType type, const AppColors &colors) {
    switch (type) {
    case ActivityType::habit:
        return colors.success;
    case ActivityType::task:
        return colors.accentBlue;
    case ActivityType::event:
        return colors.accentPurple;
    }
    // Reached by a value without a case, which then gets the same colour as a task.
    return colors.accentBlue;
}

} // namespace ActivityVisuals
