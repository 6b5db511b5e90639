/*
 * Opens the repository's stream of activity lists; nothing is kept here, so the listener holds the
 * subscription.
 */
#pragma once

#include "features/activities/domain/repositories/activities_repository.h"

class WatchActivities {
public:
    explicit WatchActivities(ActivitiesRepository &repository) : m_repository(repository) {}

    Stream<QList<Activity>> call() { return m_repository.watchActivities(); }

private:
    ActivitiesRepository &m_repository;
};
