#pragma once

#include "app/theme/app_theme.h"
#include "app/theme/app_theme_mode.h"

#include <QHashFunctions>
#include <QString>

struct ThemeState {
    AppThemeMode themeMode = AppThemeMode::system;
    // "dark" or "black": which dark look applies when a dark look does.
    QString darkVariant = QStringLiteral("dark");

    // The look for the system's brightness when the mode follows it.
    AppTheme resolve(bool systemIsDark) const;

    bool operator==(const ThemeState &) const = default;
};

inline size_t qHash(const ThemeState &state, size_t seed = 0) {
    return qHashMulti(seed, static_cast<int>(state.themeMode), state.darkVariant);
}
