#pragma once

#include "core/settings/domain/entities/settings.h"

#include <variant>

struct LoadSettings {
    bool operator==(const LoadSettings &) const = default;
};

// Loads the settings and then follows their changes until the state holder closes.
struct WatchSettingsStarted {
    bool operator==(const WatchSettingsStarted &) const = default;
};

// Stores the changed fields onto the record as stored; ignored unless the settings are loaded.
struct UpdateSettingsEvent {
    Settings::Changes changes;

    bool operator==(const UpdateSettingsEvent &) const = default;
};

using SettingsEvent = std::variant<LoadSettings, WatchSettingsStarted, UpdateSettingsEvent>;
