/*
 * Builds the light, dark and black looks from a colour set and an accent, then turns a finished
 * look into the two forms Qt widgets take. The public builders all end in build(), which fixes the
 * type scale and the component values, so the looks differ by accent, colour set and dark flag
 * alone. palette() maps the colours to palette roles, and styleSheet() writes one long sheet for a
 * given interface scale. Order counts in that sheet: among rules of equal specificity the later
 * one wins, so general rules come first and states and variants follow.
 */
#include "app/theme/app_theme.h"

#include "app/theme/fade_level.h"

#include <algorithm>

namespace AppThemeBuilder {

namespace {

// A null height leaves the line height unset, as the label styles and the dialog title do.
TextStyle style(double size, int weight, double spacing, std::optional<double> height, QColor color) {
    return TextStyle{
        .size = size, .weight = weight, .letterSpacing = spacing, .lineHeight = height, .color = color};
}

// The dark looks trade elevation for outlines: a card goes from elevation 2 without a border to
// elevation 0 with a border of 1, and a dialog from 8 and 0 to 0 and 1. Text on the primary colour
// turns from white to black with the same flag.
AppTheme build(QColor accent, bool isDark, const AppColors &colors) {
    const QColor primaryText = colors.textPrimary;
    // Designated initialisers have to follow the declaration order of the members, so a new one
    // must be put in its place. Members left out, such as the radii that styleSheet() reads, take
    // their defaults. errorColor is the same in every look and separate from the set's own error
    // colour.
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
                .dialogTitle = style(18, 700, -0.3, std::nullopt, primaryText),
                .dialogContent = style(14, 400, 0, 1.5, colors.textSecondary),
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
// The dark flag and the accent are those of darkTheme(), so the colour set is the sole difference
// between the two.
AppTheme blackTheme() {
    return build(ThemeConstants::kAccentDark, true, AppColors::black());
}

// The comparison is exact and case-sensitive: "black" gives the black look, while "Black", an
// empty string or an unknown variant falls back to the dark one.
AppTheme darkThemeFor(const QString &variant) {
    return variant == QStringLiteral("black") ? blackTheme() : darkTheme();
}

} // namespace AppThemeBuilder

// Setting a role without naming a group sets it for the active, inactive and disabled groups at
// once. Roles not named here keep what a default QPalette holds.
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
    // These have to come after the calls above, which write the disabled group too and would
    // otherwise put the normal text colour back.
    palette.setColor(QPalette::Disabled, QPalette::Text, colors.textTertiary);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, colors.textTertiary);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, colors.textTertiary);
    return palette;
}

// The scale is baked into the text as whole pixels, so a change of scale or look needs a new
// sheet. Each rule() call appends to `sheet`, and the order of the calls is the order of the
// cascade.
QString AppTheme::styleSheet(double scale) const {
    const auto px = [scale](double logical) {
        // At least one pixel, so that thin borders survive small scales: 1 at scale 0.4 rounds to
        // 0 and is raised to 1, while 2 at scale 1.25 gives 3. A length that must be nothing is
        // therefore written as a plain 0 in the rules, not passed through here.
        return QString::number(std::max(1, qRound(logical * scale))) + QStringLiteral("px");
    };
    // Written as #AARRGGBB, since the default form of name() drops the alpha that translucent
    // fills need.
    const auto rgba = [](const QColor &color) { return color.name(QColor::HexArgb); };
    const AppColors &c = colors;
    const ComponentTheme &k = components;
    QString sheet;
    const auto rule = [&sheet](const QString &selector, const QStringList &declarations) {
        sheet += selector + QStringLiteral(" { ") + declarations.join(QStringLiteral("; ")) +
                 QStringLiteral("; }\n");
    };
    // The family is quoted so that a name with spaces stays one name.
    const QString family = QStringLiteral("font-family: \"%1\"").arg(AppTypography::kTextFamily);
    // The size follows the interface scale, the weight doesn't. The result is a list, so callers
    // can add it to their own declarations.
    const auto font = [&](double size, int weight) {
        return QStringList{family, QStringLiteral("font-size: ") + px(size),
                           QStringLiteral("font-weight: %1").arg(weight)};
    };

    // Elevated buttons: the dark fill of the light look, the brand indigo in the dark ones.
    const QColor onElevated = isDark ? QColor(Qt::white) : c.background;
    // At scale 1 the button is at least 44 pixels high: 20 for the content, as min-height leaves
    // out the padding, and 12 above and below.
    rule(QStringLiteral("QPushButton"),
         QStringList{QStringLiteral("background: ") + rgba(k.elevatedButtonFill),
                     QStringLiteral("color: ") + rgba(onElevated), QStringLiteral("border: none"),
                     QStringLiteral("border-radius: ") + px(12),
                     QStringLiteral("padding: %1 %2").arg(px(12), px(20)),
                     QStringLiteral("min-height: ") + px(20)} +
             font(14, 600));
    // Moves the fill towards the label colour, so one formula serves a dark fill and an indigo
    // one. With the indigo fill and white label, red goes from 94 to about 113 here and to about
    // 129 when pressed.
    rule(QStringLiteral("QPushButton:hover"),
         {QStringLiteral("background: ") + rgba(blendColors(k.elevatedButtonFill, onElevated, 0.12))});
    // A pressed button is usually hovered as well, and both rules weigh the same, so this one has
    // to stand after the hover rule to show.
    rule(QStringLiteral("QPushButton:pressed"),
         {QStringLiteral("background: ") + rgba(blendColors(k.elevatedButtonFill, onElevated, 0.22))});
    // Sets the border and nothing else, so a hover or pressed fill still shows under it.
    rule(QStringLiteral("QPushButton:focus"),
         {QStringLiteral("border: %1 solid %2").arg(px(2), rgba(faded(primary, FadeLevel::medium)))});
    // Last of the plain states, so it wins over the others where they set the same property.
    rule(QStringLiteral("QPushButton:disabled"),
         {QStringLiteral("background: ") + rgba(c.border), QStringLiteral("color: ") + rgba(c.textTertiary)});
    // Flat buttons are the text buttons; outlined ones carry the property "outlined".
    rule(QStringLiteral("QPushButton[flat=\"true\"]"),
         {QStringLiteral("background: transparent"), QStringLiteral("color: ") + rgba(k.textButtonColor),
          QStringLiteral("border-radius: ") + px(k.textButtonRadius),
          QStringLiteral("padding: %1 %2").arg(px(12), px(16))});
    // An attribute weighs as much as a state, so this rule and the flat one also beat the plain
    // hover, pressed and disabled rules above by standing later. That is why both variants need
    // state rules of their own. Qt matches such properties when it polishes a widget, so one set
    // afterwards shows once the widget is polished again.
    rule(QStringLiteral("QPushButton[outlined=\"true\"]"),
         {QStringLiteral("background: transparent"), QStringLiteral("color: ") + rgba(c.textPrimary),
          QStringLiteral("border: %1 solid %2").arg(px(1), rgba(c.border)),
          QStringLiteral("border-radius: ") + px(k.outlinedButtonRadius)});
    rule(QStringLiteral("QPushButton[flat=\"true\"]:hover, QPushButton[outlined=\"true\"]:hover"),
         {QStringLiteral("background: ") + rgba(c.hoverFill)});
    // With an attribute and a state this outweighs the plain variant rules wherever it stands, but
    // it ties with the hover rule just above and has to follow it.
    rule(QStringLiteral("QPushButton[flat=\"true\"]:pressed, QPushButton[outlined=\"true\"]:pressed"),
         {QStringLiteral("background: ") + rgba(c.pressedHighlight)});
    // The text colour is given again because the variants' own colours would otherwise win over
    // the general disabled one.
    rule(QStringLiteral("QPushButton[flat=\"true\"]:disabled, QPushButton[outlined=\"true\"]:disabled"),
         {QStringLiteral("background: transparent"), QStringLiteral("color: ") + rgba(c.textTertiary)});

    // Text fields.
    const QString fields =
        QStringLiteral("QLineEdit, QTextEdit, QPlainTextEdit, QSpinBox, QDoubleSpinBox, QComboBox");
    // The selection is a faint wash of the primary colour, so selected text can keep its normal
    // colour. The palette's highlight is the full primary colour with onPrimary text instead.
    rule(fields,
         QStringList{QStringLiteral("background: ") + rgba(c.surface),
                     QStringLiteral("color: ") + rgba(c.textPrimary),
                     QStringLiteral("border: %1 solid %2").arg(px(1), rgba(c.border)),
                     QStringLiteral("border-radius: ") + px(k.inputRadius),
                     QStringLiteral("padding: %1 %2").arg(px(12), px(16)),
                     QStringLiteral("selection-background-color: ") + rgba(faded(primary, FadeLevel::soft)),
                     QStringLiteral("selection-color: ") + rgba(c.textPrimary)} +
             font(14, 500));
    // The border grows from 1 to 2 as well as changing colour, so focus doesn't rest on hue alone.
    rule(QStringLiteral("QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QSpinBox:focus, "
                        "QDoubleSpinBox:focus, QComboBox:focus"),
         {QStringLiteral("border: %1 solid %2").arg(px(2), rgba(primary))});
    rule(QStringLiteral("QLineEdit:disabled, QTextEdit:disabled, QPlainTextEdit:disabled, QSpinBox:disabled, "
                        "QDoubleSpinBox:disabled, QComboBox:disabled"),
         {QStringLiteral("color: ") + rgba(c.textTertiary)});
    // Dense fields (the property "dense"): rounder and tighter, for small menus.
    rule(QStringLiteral("QLineEdit[dense=\"true\"]"),
         {QStringLiteral("border-radius: ") + px(12), QStringLiteral("padding: %1 %2").arg(px(8), px(12))});
    // Weighs the same as the field's focus rule and wins by standing later, so an invalid field
    // keeps its error colour while it is being edited.
    rule(QStringLiteral("QLineEdit[error=\"true\"]"),
         {QStringLiteral("border: %1 solid %2").arg(px(1), rgba(errorColor))});
    // Brings back the thicker focus border, which the rule above would otherwise hold at 1.
    rule(QStringLiteral("QLineEdit[error=\"true\"]:focus"),
         {QStringLiteral("border: %1 solid %2").arg(px(2), rgba(errorColor))});
    // The arrows of drop-down and number fields: a grey that reads on every look's surface.
    rule(QStringLiteral("QComboBox::drop-down, QSpinBox::up-button, QSpinBox::down-button, "
                        "QDoubleSpinBox::up-button, QDoubleSpinBox::down-button"),
         {QStringLiteral("border: none"), QStringLiteral("background: transparent"),
          QStringLiteral("width: ") + px(28)});
    // Once the buttons of these fields are styled, Qt no longer draws its native arrows, so each
    // arrow needs an image and a size.
    rule(QStringLiteral("QComboBox::down-arrow, QSpinBox::down-arrow, QDoubleSpinBox::down-arrow"),
         {QStringLiteral("image: url(:/assets/controls/chevron_down.png)"),
          QStringLiteral("width: ") + px(12), QStringLiteral("height: ") + px(12)});
    rule(QStringLiteral("QSpinBox::up-arrow, QDoubleSpinBox::up-arrow"),
         {QStringLiteral("image: url(:/assets/controls/chevron_up.png)"), QStringLiteral("width: ") + px(12),
          QStringLiteral("height: ") + px(12)});
    // Lists that drop down from a field or complete it.
    rule(QStringLiteral("QAbstractItemView"),
         {QStringLiteral("background: ") + rgba(c.panelSurface),
          QStringLiteral("color: ") + rgba(c.textPrimary),
          QStringLiteral("border: %1 solid %2").arg(px(1), rgba(c.border)),
          QStringLiteral("selection-background-color: ") + rgba(c.hoverFill),
          QStringLiteral("selection-color: ") + rgba(c.textPrimary), QStringLiteral("outline: none")});

    rule(QStringLiteral("QCheckBox, QRadioButton"),
         QStringList{QStringLiteral("color: ") + rgba(c.textPrimary), QStringLiteral("spacing: ") + px(8)} +
             font(14, 500));
    // The width and height are those of the content, with the border outside them: at scale 1 the
    // whole box is 18 + 2 + 2 = 22 pixels across.
    rule(QStringLiteral("QCheckBox::indicator"),
         {QStringLiteral("width: ") + px(18), QStringLiteral("height: ") + px(18),
          QStringLiteral("border: %1 solid %2").arg(px(2), rgba(c.border)),
          QStringLiteral("border-radius: ") + px(k.checkboxRadius),
          QStringLiteral("background: transparent")});
    // The checked state is told by colour alone; size, border width and radius carry over from the
    // rule above.
    rule(QStringLiteral("QCheckBox::indicator:checked"),
         {QStringLiteral("background: ") + rgba(primary), QStringLiteral("border-color: ") + rgba(primary)});
    rule(QStringLiteral("QRadioButton::indicator"),
         {QStringLiteral("width: ") + px(18), QStringLiteral("height: ") + px(18),
          QStringLiteral("border: %1 solid %2").arg(px(2), rgba(c.textTertiary)),
          QStringLiteral("border-radius: ") + px(9)});
    rule(QStringLiteral("QRadioButton::indicator:checked"),
         {QStringLiteral("background: ") + rgba(primary), QStringLiteral("border-color: ") + rgba(primary)});

    // Menus: the look's surface with a border; a window of their own casts no shadow here.
    rule(QStringLiteral("QMenu"),
         QStringList{QStringLiteral("background: ") + rgba(c.surface),
                     QStringLiteral("color: ") + rgba(c.textPrimary),
                     QStringLiteral("border: %1 solid %2").arg(px(1), rgba(c.border)),
                     QStringLiteral("border-radius: ") + px(8), QStringLiteral("padding: ") + px(6)} +
             font(14, 500));
    // Clear by default, so the menu's surface shows through until the selected rule fills the
    // item.
    rule(QStringLiteral("QMenu::item"),
         {QStringLiteral("padding: %1 %2").arg(px(8), px(16)), QStringLiteral("border-radius: ") + px(8),
          QStringLiteral("background: transparent")});
    rule(QStringLiteral("QMenu::item:selected"), {QStringLiteral("background: ") + rgba(c.hoverFill)});
    rule(QStringLiteral("QMenu::item:disabled"), {QStringLiteral("color: ") + rgba(c.textTertiary)});
    // The height goes through px(), so the line never rounds away at a small scale.
    rule(QStringLiteral("QMenu::separator"),
         {QStringLiteral("height: ") + px(1), QStringLiteral("background: ") + rgba(c.border),
          QStringLiteral("margin: %1 %2").arg(px(6), px(8))});

    // The same surface and text colours as the tooltip roles in palette(), so both ways of styling
    // a tooltip agree.
    rule(QStringLiteral("QToolTip"),
         QStringList{QStringLiteral("background: ") + rgba(c.panelSurface),
                     QStringLiteral("color: ") + rgba(c.textPrimary),
                     QStringLiteral("border: %1 solid %2").arg(px(1), rgba(c.border)),
                     QStringLiteral("border-radius: ") + px(6),
                     // Qt adds the padding again as the label's margin.
                     QStringLiteral("padding: %1 %2").arg(px(2), px(4))} +
             font(12, 500));

    // Thin scroll bars without arrows over a clear track.
    rule(QStringLiteral("QScrollBar"), {QStringLiteral("background: transparent"),
                                        QStringLiteral("border: none"), QStringLiteral("margin: 0")});
    // Together with the handle's margin this sets its thickness: at scale 1, 10 less 2 on each
    // side leaves 6, and the radius of 3 is half of that, which gives round ends.
    rule(QStringLiteral("QScrollBar:vertical"), {QStringLiteral("width: ") + px(10)});
    rule(QStringLiteral("QScrollBar:horizontal"), {QStringLiteral("height: ") + px(10)});
    // The minimum length keeps the handle large enough to grab when the content is very long:
    // min-height serves vertical bars, min-width horizontal ones.
    rule(QStringLiteral("QScrollBar::handle"),
         {QStringLiteral("background: ") + rgba(faded(c.textTertiary, FadeLevel::half)),
          QStringLiteral("border-radius: ") + px(3), QStringLiteral("margin: ") + px(2),
          QStringLiteral("min-height: ") + px(24), QStringLiteral("min-width: ") + px(24)});
    rule(QStringLiteral("QScrollBar::handle:hover, QScrollBar::handle:pressed"),
         {QStringLiteral("background: ") + rgba(faded(c.textTertiary, FadeLevel::strong))});
    // Plain zeros, as px() would leave a pixel of each arrow button. With no size, the buttons
    // take no room from the track.
    rule(QStringLiteral("QScrollBar::add-line, QScrollBar::sub-line"),
         {QStringLiteral("width: 0"), QStringLiteral("height: 0"), QStringLiteral("border: none")});
    // The stretches on either side of the handle are separate parts, so they need clearing besides
    // the bar itself.
    rule(QStringLiteral("QScrollBar::add-page, QScrollBar::sub-page"),
         {QStringLiteral("background: transparent")});

    // The transparent text colour hides the percentage, whether or not the bar is set to show it.
    rule(QStringLiteral("QProgressBar"),
         {QStringLiteral("background: ") + rgba(c.border), QStringLiteral("border: none"),
          QStringLiteral("border-radius: ") + px(3), QStringLiteral("color: transparent")});
    // The same radius as the bar, so the filled part follows its rounded ends.
    rule(QStringLiteral("QProgressBar::chunk"),
         {QStringLiteral("background: ") + rgba(primary), QStringLiteral("border-radius: ") + px(3)});
    // Foreground and background get the same colour, so the line looks the same whichever of them
    // it is drawn with.
    rule(QStringLiteral("QFrame[frameShape=\"4\"], QFrame[frameShape=\"5\"]"),
         {QStringLiteral("color: ") + rgba(c.border), QStringLiteral("background: ") + rgba(c.border)});
    return sheet;
}
