#pragma once

#include <QString>

class AppLocalizations;

enum class AppThemeMode { system, light, dark };

namespace AppThemeModeX {

QString name(AppThemeMode mode);
// The mode whose name is exactly the text; `system` for anything else.
AppThemeMode fromSettingsString(const QString &text);
QString localizedName(AppThemeMode mode, const AppLocalizations &l10n);

} // namespace AppThemeModeX
