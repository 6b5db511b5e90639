#pragma once

#include "core/platform/platform_result.h"

#include <QString>

#include <optional>

// The platform's small key-value preferences (one flag so far).
class PreferencesStore {
public:
    virtual ~PreferencesStore() = default;

    // None when the key is absent or does not hold a boolean.
    virtual std::optional<bool> readBool(const QString &key) const = 0;
    // Answers once the value is on disk.
    virtual PlatformResult<void> writeBool(const QString &key, bool value) = 0;
};
