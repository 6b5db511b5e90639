/*
 * The states the settings can be in, held as one variant: the record can be reached only in the
 * loaded alternative and the message only in the error one.
 */
#pragma once

#include "core/settings/domain/entities/settings.h"

#include <QString>

#include <variant>

// Before anything is loaded.
struct SettingsInitial {
    bool operator==(const SettingsInitial &) const = default;
};

struct SettingsLoading {
    bool operator==(const SettingsLoading &) const = default;
};

struct SettingsLoaded {
    Settings settings;

    bool operator==(const SettingsLoaded &) const = default;
};

struct SettingsError {
    QString message;

    bool operator==(const SettingsError &) const = default;
};

using SettingsState = std::variant<SettingsInitial, SettingsLoading, SettingsLoaded, SettingsError>;
