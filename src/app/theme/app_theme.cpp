#include "app/theme/app_theme.h"

namespace AppThemeBuilder {

namespace {

TextStyle style(double size, int weight, double spacing, std::optional<double> height, QColor color) {
    return TextStyle{
        .size = size, .weight = weight, .letterSpacing = spacing, .lineHeight = height, .color = color};
}

AppTheme build(QColor accent, bool isDark, const AppColors &colors) {
    const QColor primaryText = colors.textPrimary;
    AppTheme theme{
        .isDark = isDark,
        .primary = ThemeConstants::kBrandIndigo,
        .onPrimary = isDark ? QColor(Qt::black) : QColor(Qt::white),
        .accent = accent,
        .errorColor = QColor::fromRgba(0xFFFF3B30),
        .colors = colors,
        .text =
            AppTextTheme{
                .displayLarge = style(32, 700, -0.8, 1.2, primaryText),
                .displayMedium = style(28, 700, -0.7, 1.2, primaryText),
                .displaySmall = style(24, 600, -0.6, 1.3, primaryText),
                .headlineLarge = style(22, 600, -0.5, 1.3, primaryText),
                .headlineMedium = style(20, 600, -0.4, 1.3, primaryText),
                .headlineSmall = style(18, 600, -0.3, 1.4, primaryText),
                .titleLarge = style(16, 600, -0.3, 1.4, primaryText),
                .titleMedium = style(15, 600, -0.2, 1.4, primaryText),
                .titleSmall = style(14, 600, -0.2, 1.4, primaryText),
                .bodyLarge = style(15, 500, -0.2, 1.5, primaryText),
                .bodyMedium = style(14, 500, -0.2, 1.5, colors.textSecondary),
                .bodySmall = style(13, 500, -0.1, 1.5, colors.textTertiary),
                .labelLarge = style(14, 600, -0.2, std::nullopt, primaryText),
                .labelMedium = style(12, 600, -0.1, std::nullopt, colors.textSecondary),
                .labelSmall = style(11, 600, 0, std::nullopt, colors.textTertiary),
            },
        .components =
            ComponentTheme{
                .iconColor = primaryText,
                .cardElevation = isDark ? 0.0 : 2.0,
                .cardBorderWidth = isDark ? 1.0 : 0.0,
                .elevatedButtonFill = isDark ? ThemeConstants::kBrandIndigo : primaryText,
                .textButtonColor = ThemeConstants::kBrandIndigo,
                .dialogElevation = isDark ? 0.0 : 8.0,
                .dialogBorderWidth = isDark ? 1.0 : 0.0,
                .sheetElevation = isDark ? 0.0 : 8.0,
            },
    };
    return theme;
}

} // namespace

AppTheme lightTheme() {
    return build(ThemeConstants::kAccentLight, false, AppColors::light());
}
AppTheme darkTheme() {
    return build(ThemeConstants::kAccentDark, true, AppColors::dark());
}
AppTheme blackTheme() {
    return build(ThemeConstants::kAccentDark, true, AppColors::black());
}

AppTheme darkThemeFor(const QString &variant) {
    return variant == QStringLiteral("black") ? blackTheme() : darkTheme();
}

} // namespace AppThemeBuilder

QPalette AppTheme::palette() const {
    QPalette palette;
    palette.setColor(QPalette::Window, colors.background);
    palette.setColor(QPalette::WindowText, colors.textPrimary);
    palette.setColor(QPalette::Base, colors.surface);
    palette.setColor(QPalette::AlternateBase, colors.surfaceVariant);
    palette.setColor(QPalette::Text, colors.textPrimary);
    palette.setColor(QPalette::PlaceholderText, colors.textTertiary);
    palette.setColor(QPalette::Button, colors.surface);
    palette.setColor(QPalette::ButtonText, colors.textPrimary);
    palette.setColor(QPalette::ToolTipBase, colors.panelSurface);
    palette.setColor(QPalette::ToolTipText, colors.textPrimary);
    palette.setColor(QPalette::Highlight, primary);
    palette.setColor(QPalette::HighlightedText, onPrimary);
    palette.setColor(QPalette::Link, colors.accentBlue);
    palette.setColor(QPalette::Mid, colors.border);
    palette.setColor(QPalette::Disabled, QPalette::Text, colors.textTertiary);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, colors.textTertiary);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, colors.textTertiary);
    return palette;
}
