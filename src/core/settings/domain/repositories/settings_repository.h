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
    // Writes `changes` onto the record as stored (the default record while none is), stamped with
    // `updatedAt`, in one step no other write comes between; the other fields stay as they are
    // stored, whoever wrote them. Answers the record as stored.
    virtual ResultTask<Settings> updateSettings(Settings::Changes changes) = 0;
};
