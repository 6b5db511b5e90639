#pragma once

#include "features/activities/domain/repositories/activities_repository.h"

class Clock;

// What one action changed on a stored activity: the copy it acted on and the copy it made.
struct UpdateActivityParams {
    ActivityEdit edit;
};

// Writes what an action changed onto the stored activity, its new copy stamped with the current
// time. The recurrence is not checked here: the detail form checks it before saving.
class UpdateActivity {
public:
    UpdateActivity(ActivitiesRepository &repository, const Clock &clock)
        : m_repository(repository), m_clock(clock) {}

    ResultTask<void> call(UpdateActivityParams params);

private:
    ActivitiesRepository &m_repository;
    const Clock &m_clock;
};
