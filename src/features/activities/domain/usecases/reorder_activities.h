/*
 * Passes whole activities, in their new order, to the repository, which does the storing; the
 * template counterpart sends ids only.
 */
#pragma once

#include "features/activities/domain/repositories/activities_repository.h"

#include <utility>

class ReorderActivities {
public:
    explicit ReorderActivities(ActivitiesRepository &repository) : m_repository(repository) {}

    ResultTask<void> call(QList<Activity> activities) {
        return m_repository.reorderActivities(std::move(activities));
    }

private:
    ActivitiesRepository &m_repository;
};
