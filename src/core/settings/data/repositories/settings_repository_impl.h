#pragma once

#include "core/settings/domain/repositories/settings_repository.h"

class Clock;
class SettingsDao;

// The one settings record over `SettingsDao`. The first read on a database without it stores the
// default record. Failures are `CacheFailure`s carrying the database's error text.
class SettingsRepositoryImpl final : public SettingsRepository {
public:
    SettingsRepositoryImpl(SettingsDao &dao, Clock &clock) : m_dao(dao), m_clock(clock) {}

    ResultTask<Settings> getSettings() override;
    // While no record is stored, a default one made at the time of each emission, not stored.
    Stream<Settings> watchSettings() override;
    ResultTask<Settings> updateSettings(Settings::Changes changes) override;

private:
    SettingsDao &m_dao;
    Clock &m_clock;
};
