#pragma once

#include "app/theme/app_colors.h"
#include "app/theme/app_typography.h"

#include <QPalette>
#include <QString>

// Sizes and colours of the standard pieces that every screen shares, in logical pixels.
struct ComponentTheme {
    double iconSize = 20;
    QColor iconColor;
    double cardRadius = 20;
    double cardElevation = 0;
    // 0: the thinnest line the display can draw.
    double cardBorderWidth = 0;
    QColor elevatedButtonFill;
    QColor textButtonColor;
    double textButtonRadius = 12;
    double outlinedButtonRadius = 16;
    double inputRadius = 16;
    double dialogRadius = 24;
    double dialogElevation = 0;
    double dialogBorderWidth = 0;
    TextStyle dialogTitle;
    TextStyle dialogContent;
    double sheetRadius = 20;
    double sheetElevation = 0;
    double popupRadius = 16;
    double popupElevation = 10;
    double snackBarRadius = 16;
    double checkboxRadius = 4;

    bool operator==(const ComponentTheme &) const = default;
};

// One look of the application: brightness, the fixed scheme colours, the colour set, the text
// styles and the shared pieces.
struct AppTheme {
    bool isDark = false;
    QColor primary;
    QColor onPrimary;
    QColor accent;
    QColor errorColor;
    AppColors colors;
    AppTextTheme text;
    ComponentTheme components;

    // The palette standard widgets are drawn with.
    QPalette palette() const;
    // The style of Qt's standard controls (buttons, inputs, check boxes, radio buttons, menus,
    // dividers, tool tips) in this look, at an interface scale.
    QString styleSheet(double scale = 1.0) const;

    bool operator==(const AppTheme &) const = default;
};

namespace AppThemeBuilder {

AppTheme lightTheme();
AppTheme darkTheme();
AppTheme blackTheme();
// The black look for exactly "black", else the dark one.
AppTheme darkThemeFor(const QString &variant);

} // namespace AppThemeBuilder
