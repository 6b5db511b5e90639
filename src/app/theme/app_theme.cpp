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

QString AppTheme::styleSheet(double scale) const {
    const auto px = [scale](double logical) { return QString::number(qRound(logical * scale)); };
    const auto rgba = [](const QColor &color) { return color.name(QColor::HexArgb); };
    const AppColors &c = colors;
    const ComponentTheme &k = components;
    QString sheet;
    // Elevated buttons: the dark fill of the light look, the brand indigo in the dark ones.
    sheet += QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: %3px;"
                            " padding: %4px %5px; font-size: %6px; font-weight: 600; }"
                            "QPushButton:disabled { background: %7; color: %8; }")
                 .arg(rgba(k.elevatedButtonFill), rgba(isDark ? QColor(Qt::white) : c.background), px(12),
                      px(12), px(20), px(14), rgba(c.border), rgba(c.textTertiary));
    // Flat buttons are the text buttons.
    sheet +=
        QStringLiteral("QPushButton[flat=\"true\"] { background: transparent; color: %1; border-radius: %2px;"
                       " padding: %3px %4px; }")
            .arg(rgba(k.textButtonColor), px(k.textButtonRadius), px(12), px(16));
    sheet += QStringLiteral(
                 "QLineEdit, QTextEdit, QPlainTextEdit, QSpinBox, QComboBox { background: %1; color: %2;"
                 " border: %3px solid %4; border-radius: %5px; padding: %6px %7px; }"
                 "QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QSpinBox:focus, QComboBox:focus"
                 " { border: %8px solid %9; }"
                 "QLineEdit[error=\"true\"] { border: %3px solid %10; }"
                 "QLineEdit[error=\"true\"]:focus { border: %8px solid %10; }")
                 .arg(rgba(c.surface), rgba(c.textPrimary), px(1), rgba(c.border), px(k.inputRadius), px(12),
                      px(16), px(2), rgba(primary))
                 .arg(rgba(errorColor));
    sheet += QStringLiteral("QCheckBox::indicator { width: %1px; height: %1px; border: %2px solid %3;"
                            " border-radius: %4px; background: transparent; }"
                            "QCheckBox::indicator:checked { background: %5; border-color: %5; }"
                            "QRadioButton::indicator { width: %1px; height: %1px; border: %2px solid %6;"
                            " border-radius: %7px; }"
                            "QRadioButton::indicator:checked { border-color: %5; background: %5; }")
                 .arg(px(18), px(2), rgba(c.border), px(k.checkboxRadius), rgba(primary),
                      rgba(c.textTertiary), px(9));
    sheet +=
        QStringLiteral("QMenu { background: %1; color: %2; border: %3px solid %4; border-radius: %5px;"
                       " font-size: %6px; font-weight: 500; }"
                       "QMenu::item:selected { background: %7; }"
                       "QToolTip { background: %8; color: %2; border: %3px solid %4; }"
                       "QFrame[frameShape=\"4\"], QFrame[frameShape=\"5\"] { color: %4; background: %4; }")
            .arg(rgba(c.surface), rgba(c.textPrimary), px(1), rgba(c.border), px(k.popupRadius), px(14),
                 rgba(c.hoverFill), rgba(c.panelSurface));
    return sheet;
}
