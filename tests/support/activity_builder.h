#pragma once

#include "features/activities/domain/entities/activity.h"

namespace test_support {

// A valid one-off task; cases change only what they are about through `copyWith`.
inline Activity anActivity(const QString &id = "a1") {
    return Activity({.id = id,
                     .title = "Write report",
                     .description = "",
                     .type = ActivityType::task,
                     .status = ActivityStatus::notStarted,
                     .priority = ActivityPriority::medium,
                     .periodicity = ActivityPeriodicity::none,
                     .createdAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0))});
}

} // namespace test_support
