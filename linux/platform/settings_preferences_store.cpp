/*
 * Keeps booleans in an INI file through a QSettings object made for each call, so only the path is
 * held between calls.
 */
#include "platform/settings_preferences_store.h"

#include <QSettings>
#include <QStandardPaths>

SettingsPreferencesStore::SettingsPreferencesStore(QString filePath) : m_filePath(std::move(filePath)) {
    if (m_filePath.isEmpty())
        m_filePath = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                     QStringLiteral("/Tarnel/preferences.ini");
}

std::optional<bool> SettingsPreferencesStore::readBool(const QString &key) const {
    QSettings settings(m_filePath, QSettings::IniFormat);
    const QVariant value = settings.value(key);
    if (!value.isValid()) return std::nullopt;
    // Text covers both a bool still in memory and the string an INI file gives back; anything
    // else, such as `1`, reads as unset.
    const QString text = value.toString();
    if (text == QLatin1String("true")) return true;
    if (text == QLatin1String("false")) return false;
    return std::nullopt;
}

PlatformResult<void> SettingsPreferencesStore::writeBool(const QString &key, bool value) {
    QSettings settings(m_filePath, QSettings::IniFormat);
    settings.setValue(key, value);
    // Writes now, so that status() can tell whether this value reached the file.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        return std::unexpected(QStringLiteral("Cannot write preferences to ") + m_filePath);
    return {};
}
