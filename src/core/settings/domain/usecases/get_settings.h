/*
 * Passes a request for the settings to the repository, which is held by reference and must outlive
 * this object.
 */
#pragma once

#include "core/settings/domain/repositories/settings_repository.h"
#include "core/usecases/usecase.h"

class GetSettings {
public:
    explicit GetSettings(SettingsRepository &repository) : m_repository(repository) {}

    ResultTask<Settings> call(NoParams) { return m_repository.getSettings(); }

private:
    SettingsRepository &m_repository;
};
