#pragma once

#include "shared/utils/window_size_class.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

// A text style in logical pixels; `lineHeight` is a multiple of the size (none: the font's own).
struct TextStyle {
    double size = 14;
    int weight = 400;
    double letterSpacing = 0;
    std::optional<double> lineHeight;
    QColor color;
    // Empty: the application's family. Set only where a text must differ in kind (code).
    QString family;

    TextStyle withSize(double value) const;
    TextStyle withWeight(int value) const;
    TextStyle withColor(QColor value) const;
    TextStyle withLetterSpacing(double value) const;
    TextStyle withFamily(QString value) const;

    // The font at an interface scale: size and letter spacing grow with it.
    QFont font(double scale = 1.0) const;
    // The height of one line at the scale.
    double lineHeightPx(double scale = 1.0) const;

    bool operator==(const TextStyle &) const = default;
};

struct AppTextTheme {
    TextStyle displayLarge, displayMedium, displaySmall;
    TextStyle headlineLarge, headlineMedium, headlineSmall;
    TextStyle titleLarge, titleMedium, titleSmall;
    TextStyle bodyLarge, bodyMedium, bodySmall;
    TextStyle labelLarge, labelMedium, labelSmall;

    bool operator==(const AppTextTheme &) const = default;
};

namespace AppTypography {

// The family every text is set in: made for screens, with Latin and Cyrillic in every weight
// the styles use (400 to 700), and narrow enough that the destination names fit the side panel.
inline const QString kTextFamily = QStringLiteral("Inter");

// The theme's title-large style on compact windows; 14 px, weight 600 on wider ones.
TextStyle titleLarge(const AppTextTheme &theme, WindowSizeClass sizeClass);
// The display-large style at 34 px on compact windows and 38 px otherwise.
TextStyle pageTitle(const AppTextTheme &theme, WindowSizeClass sizeClass);

} // namespace AppTypography
