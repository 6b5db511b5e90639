/*
 * Reads the occurrence exceptions once; ActivitiesBloc calls it beside GetActivities after a sync,
 * to refresh both lists together.
 */
#pragma once

#include "core/usecases/usecase.h"
#include "features/activities/domain/repositories/activities_repository.h"

class GetActivityExceptions {
public:
    explicit GetActivityExceptions(ActivitiesRepository &repository) : m_repository(repository) {}

    ResultTask<QList<ActivityException>> call(NoParams) { return m_repository.getExceptions(); }

private:
    ActivitiesRepository &m_repository;
};
