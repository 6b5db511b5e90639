#pragma once

#include "features/activities/domain/repositories/activities_repository.h"

struct DeleteActivityParams {
    QString id;
};

class DeleteActivity {
public:
    explicit DeleteActivity(ActivitiesRepository &repository) : m_repository(repository) {}

    // An empty id is refused without reaching the repository.
    ResultTask<void> call(DeleteActivityParams params);

private:
    ActivitiesRepository &m_repository;
};
