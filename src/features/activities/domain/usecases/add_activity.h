#pragma once

#include "features/activities/domain/repositories/activities_repository.h"

struct AddActivityParams {
    Activity activity;
};

// Stores a new activity once its title, description and recurrence are accepted.
class AddActivity {
public:
    explicit AddActivity(ActivitiesRepository &repository) : m_repository(repository) {}

    // A refusal is a ValidationFailure with the first refusing check's message; nothing is stored.
    ResultTask<void> call(AddActivityParams params);

private:
    ActivitiesRepository &m_repository;
};
