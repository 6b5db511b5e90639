#pragma once

#include "core/async/stream.h"
#include "core/settings/domain/entities/settings.h"
#include "core/usecases/usecase.h"

// Storage of the one settings record. While none is stored, reads answer the default record
// (and `getSettings` stores it).
class SettingsRepository {
public:
    virtual ~SettingsRepository() = default;

    virtual ResultTask<Settings> getSettings() = 0;
    virtual Stream<Settings> watchSettings() = 0;
    // Answers the settings as stored, with `updatedAt` stamped.
    virtual ResultTask<Settings> updateSettings(Settings settings) = 0;
};
