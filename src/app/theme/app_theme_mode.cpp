/*
 * Turns a theme mode into its stored name and back, and into a label in the user's language.
 * Reading compares against the same names that writing produces, so the two cannot drift apart.
 */
#include "app/theme/app_theme_mode.h"

#include "core/l10n/app_localizations.h"

namespace AppThemeModeX {

QString name(AppThemeMode mode) {
    switch (mode) {
    case AppThemeMode::system:
        return QStringLiteral("system");
    case AppThemeMode::light:
        return QStringLiteral("light");
    case AppThemeMode::dark:
        break;
    }
    return QStringLiteral("dark");
}

AppThemeMode fromSettingsString(const QString &text) {
    // A new mode must join this list too, or its stored name would read back as system.
    for (const auto mode : {AppThemeMode::system, AppThemeMode::light, AppThemeMode::dark})
        if (name(mode) == text) return mode;
    return AppThemeMode::system;
}

QString localizedName(AppThemeMode mode, const AppLocalizations &l10n) {
    switch (mode) {
    case AppThemeMode::system:
        return l10n.themeModeSystem();
    case AppThemeMode::light:
        return l10n.themeModeLight();
    case AppThemeMode::dark:
        break;
    }
    return l10n.themeModeDark();
}

} // namespace AppThemeModeX
