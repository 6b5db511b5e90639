/*
 * Hands an exception's id to the repository for deletion and returns that task directly; unlike in
 * DeleteActivity, an empty id is left to the repository.
 */
#pragma once

#include "features/activities/domain/repositories/activities_repository.h"

#include <utility>

struct DeleteActivityExceptionParams {
    QString id;
};

class DeleteActivityException {
public:
    explicit DeleteActivityException(ActivitiesRepository &repository) : m_repository(repository) {}

    ResultTask<void> call(DeleteActivityExceptionParams params) {
        return m_repository.deleteException(std::move(params.id));
    }

private:
    ActivitiesRepository &m_repository;
};
