#pragma once

#include "features/activities/domain/repositories/activities_repository.h"

#include <utility>

struct SaveActivityExceptionParams {
    ActivityException exception;
};

class SaveActivityException {
public:
    explicit SaveActivityException(ActivitiesRepository &repository) : m_repository(repository) {}

    ResultTask<void> call(SaveActivityExceptionParams params) {
        return m_repository.saveException(std::move(params.exception));
    }

private:
    ActivitiesRepository &m_repository;
};
