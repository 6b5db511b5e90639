/*
 * Opens the repository's stream of exception lists, whose subscription ActivitiesBloc keeps apart
 * from the one for activities.
 */
#pragma once

#include "features/activities/domain/repositories/activities_repository.h"

class WatchActivityExceptions {
public:
    explicit WatchActivityExceptions(ActivitiesRepository &repository) : m_repository(repository) {}

    Stream<QList<ActivityException>> call() { return m_repository.watchExceptions(); }

private:
    ActivitiesRepository &m_repository;
};
