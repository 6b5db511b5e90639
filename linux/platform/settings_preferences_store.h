#pragma once

#include "core/platform/preferences_store.h"

#include <QString>

// Preferences in an INI file: "Tarnel/preferences.ini" under the XDG config home by default.
class SettingsPreferencesStore final : public PreferencesStore {
public:
    explicit SettingsPreferencesStore(QString filePath = {});

    std::optional<bool> readBool(const QString &key) const override;
    PlatformResult<void> writeBool(const QString &key, bool value) override;

private:
    QString m_filePath;
};
