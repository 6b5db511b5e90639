/*
 * Opens the repository's stream of settings, asking for it anew on each call.
 */
#pragma once

#include "core/settings/domain/repositories/settings_repository.h"

class WatchSettings {
public:
    explicit WatchSettings(SettingsRepository &repository) : m_repository(repository) {}

    Stream<Settings> call() { return m_repository.watchSettings(); }

private:
    SettingsRepository &m_repository;
};
