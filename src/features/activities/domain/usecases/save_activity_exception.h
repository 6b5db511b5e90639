#pragma once

#include "features/activities/domain/repositories/activities_repository.h"

#include <utility>

// What one action changed of an occurrence's exception: the exception it acted on and the one it
// made.
struct SaveActivityExceptionParams {
    ActivityExceptionEdit edit;
};

// Writes what an action changed onto the occurrence's exception as stored, making it when none is.
class SaveActivityException {
public:
    explicit SaveActivityException(ActivitiesRepository &repository) : m_repository(repository) {}

    ResultTask<void> call(SaveActivityExceptionParams params) {
        return m_repository.changeException(std::move(params.edit));
    }

private:
    ActivitiesRepository &m_repository;
};
