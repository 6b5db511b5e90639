/*
 * Maps the activity enums to the icons and colours that stand for them. The functions keep no
 * state: icons are constants, and colours are read from the palette passed in, so a caller has to
 * ask again after a theme change. No switch has a default, which lets the compiler warn when an
 * enum gains a value; the return after it catches numbers that match no enumerator.
 */
#include "features/activities/presentation/widgets/activity_detail_page/activity_enum_marks.h"

#include "app/theme/app_colors.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_icons.h"

namespace ActivityEnumMarks {

using namespace ActivityDetailIcons;

AppIcon statusIcon(ActivityStatus status) {
    switch (status) {
    case ActivityStatus::notStarted:
        return kStatusNotStarted;
    case ActivityStatus::inProgress:
        return kStatusInProgress;
    case ActivityStatus::completed:
        return kStatusCompleted;
    case ActivityStatus::cancelled:
        return kStatusCancelled;
    }
    return kStatusNotStarted;
}

// Follows the same cases and fallback as statusIcon, so that icon and colour of a status stay a
// pair.
QColor statusColor(ActivityStatus status, const AppColors &colors) {
    switch (status) {
    case ActivityStatus::notStarted:
        return colors.statusNotStarted;
    case ActivityStatus::inProgress:
        return colors.statusInProgress;
    case ActivityStatus::completed:
        return colors.statusCompleted;
    case ActivityStatus::cancelled:
        return colors.statusCancelled;
    }
    return colors.statusNotStarted;
}

AppIcon priorityIcon(ActivityPriority priority) {
    switch (priority) {
    case ActivityPriority::low:
        return kArrowDown;
    case ActivityPriority::medium:
        return kDash;
    case ActivityPriority::high:
        return kArrowUp;
    case ActivityPriority::critical:
        return kExclamation;
    }
    // An unknown priority counts as medium, here and in priorityColor, so the mark stays neutral.
    return kDash;
}

QColor priorityColor(ActivityPriority priority, const AppColors &colors) {
    switch (priority) {
    case ActivityPriority::low:
        return colors.priorityLow;
    case ActivityPriority::medium:
        return colors.priorityMedium;
    case ActivityPriority::high:
        return colors.priorityHigh;
    case ActivityPriority::critical:
        return colors.priorityCritical;
    }
    return colors.priorityMedium;
}

AppIcon periodicityIcon(ActivityPeriodicity periodicity) {
    switch (periodicity) {
    case ActivityPeriodicity::none:
        return kBlocked;
    case ActivityPeriodicity::daily:
        return kSun;
    case ActivityPeriodicity::weekdays:
        return kWorkBag;
    case ActivityPeriodicity::weekends:
        return kSofa;
    case ActivityPeriodicity::weekly:
        return kWeekColumns;
    case ActivityPeriodicity::monthly:
        return kMonthCalendar;
    case ActivityPeriodicity::yearly:
        return kSparkles;
    case ActivityPeriodicity::custom:
        return kTune;
    }
    // An unknown rule looks like no recurrence.
    return kBlocked;
}

AppIcon typeIcon(ActivityType type) {
    switch (type) {
    case ActivityType::habit:
        return kLoop;
    case ActivityType::task:
        return kTaskCheck;
    case ActivityType::event:
        return kEvent;
    }
    return kTaskCheck;
}

// Differs from typeIcon for habit and task, while event shares one icon; a new type needs a case
// in both.
AppIcon typeMenuIcon(ActivityType type) {
    switch (type) {
    case ActivityType::habit:
        return kRepeat;
    case ActivityType::task:
        return kTaskOutlined;
    case ActivityType::event:
        return kEvent;
    }
    return kTaskOutlined;
}

} // namespace ActivityEnumMarks
