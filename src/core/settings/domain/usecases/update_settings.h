/*
 * Hands a set of setting changes to the repository, moved on because the by-value parameter is
 * already its own copy.
 */
#pragma once

#include "core/settings/domain/repositories/settings_repository.h"

#include <utility>

class UpdateSettings {
public:
    explicit UpdateSettings(SettingsRepository &repository) : m_repository(repository) {}

    ResultTask<Settings> call(Settings::Changes changes) {
        return m_repository.updateSettings(std::move(changes));
    }

private:
    SettingsRepository &m_repository;
};
