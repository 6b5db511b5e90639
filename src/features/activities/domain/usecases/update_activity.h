#pragma once

#include "features/activities/domain/repositories/activities_repository.h"

class Clock;

struct UpdateActivityParams {
    Activity activity;
};

// Replaces a stored activity, stamped with the current time. The recurrence is not checked
// here: the detail form checks it before saving.
class UpdateActivity {
public:
    UpdateActivity(ActivitiesRepository &repository, const Clock &clock)
        : m_repository(repository), m_clock(clock) {}

    ResultTask<void> call(UpdateActivityParams params);

private:
    ActivitiesRepository &m_repository;
    const Clock &m_clock;
};
