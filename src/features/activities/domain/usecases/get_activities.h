/*
 * Reads the activities once and answers a single result, where WatchActivities gives a stream that
 * can report again.
 */
#pragma once

#include "core/usecases/usecase.h"
#include "features/activities/domain/repositories/activities_repository.h"

class GetActivities {
public:
    explicit GetActivities(ActivitiesRepository &repository) : m_repository(repository) {}

    ResultTask<QList<Activity>> call(NoParams) { return m_repository.getActivities(); }

private:
    ActivitiesRepository &m_repository;
};
