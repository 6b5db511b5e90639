/*
 * Builds the tiles for language, theme, dark style and navigation position, each showing its
 * current value and opening a picker on tap. Language and position come from m_settings, refreshed
 * by setSettings; the theme values are read from the cubit, whose state changes trigger a rebuild.
 * A press stores its position in m_anchor, and the picker opened by the tap uses it. The pickers
 * write to the bloc or the cubit and never touch a tile, so new values appear through the next
 * rebuild.
 */
#include "features/settings/presentation/widgets/settings_page/sections/general_settings_section.h"

#include "app/theme/app_theme_mode.h"
#include "app/theme/theme_cubit.h"
#include "core/settings/bloc/settings_bloc.h"
#include "core/settings/desktop_nav_placement_x.h"
#include "features/settings/presentation/utils/settings_helper.h"
#include "features/settings/presentation/widgets/settings_page/components/settings_section.h"
#include "features/settings/presentation/widgets/settings_page/components/settings_tile.h"
#include "features/settings/presentation/widgets/settings_page/dialogs/settings_choice_menu.h"

#include <QPointer>

namespace {

constexpr AppIcon kLanguageIcon = AppIcon::symbol(0xE894);
constexpr AppIcon kDarkModeIcon = AppIcon::symbol(0xE51C);
constexpr AppIcon kLightModeIcon = AppIcon::symbol(0xE518);
constexpr AppIcon kAutoModeIcon = AppIcon::symbol(0xE1AB);
constexpr AppIcon kNightIcon = AppIcon::symbol(0xF03D);
constexpr AppIcon kDashboardIcon = AppIcon::symbol(0xE871);

// The icons of the theme picker's entries; the theme tile itself keeps kDarkModeIcon in every
// mode. The system case leaves the switch for the shared return, which also covers a value outside
// the enum.
AppIcon themeIcon(AppThemeMode mode) {
    switch (mode) {
    case AppThemeMode::light:
        return kLightModeIcon;
    case AppThemeMode::dark:
        return kDarkModeIcon;
    case AppThemeMode::system:
        break;
    }
    return kAutoModeIcon;
}

// Only an exact "left" counts as left, and every other stored value falls back to the bottom. The
// tile and the picker both go through here, so they agree on the current position.
DesktopNavPlacement placementOf(const Settings &settings) {
    return settings.desktopNavPlacement() == u"left" ? DesktopNavPlacement::left
                                                     : DesktopNavPlacement::bottom;
}

} // namespace

GeneralSettingsSection::GeneralSettingsSection(SettingsBloc &bloc, ThemeCubit &theme, Settings settings,
                                               bool desktop, QWidget *parent)
    : SettingsSectionHost(desktop, parent), m_bloc(bloc), m_theme(theme), m_settings(std::move(settings)) {
    // Theme changes do not pass through setSettings, so this connection is what updates the theme
    // tile and adds or removes the dark style row. With this as the receiver, Qt drops the
    // connection when the section is destroyed.
    connect(&m_theme, &StateHolder::stateChanged, this, &GeneralSettingsSection::rebuild);
    rebuild();
}

void GeneralSettingsSection::setSettings(const Settings &settings) {
    // Just the two settings shown from m_settings are compared, and before it is overwritten. A
    // change to another setting is stored below without a rebuild.
    const bool shownChanged = settings.language() != m_settings.language() ||
                              settings.desktopNavPlacement() != m_settings.desktopNavPlacement();
    m_settings = settings;
    if (shownChanged) rebuild();
}

QString GeneralSettingsSection::languageLabel(const QString &code) {
    // The match is case-sensitive and ignores what follows: "ru_RU" gives the Russian name, while
    // "de" comes back as "de".
    if (code.startsWith(u"ru")) return QStringLiteral("Русский");
    if (code.startsWith(u"en")) return QStringLiteral("English");
    return code;
}

// Stricter than languageLabel: "ru_RU" gets the globe here although its label is the Russian name.
// The picker passes only "ru" and "en", so its entries get real flags.
QString GeneralSettingsSection::languageFlag(const QString &code) {
    if (code == u"ru") return QStringLiteral("🇷🇺");
    if (code == u"en") return QStringLiteral("🇬🇧");
    return QStringLiteral("🌐");
}

QWidget *GeneralSettingsSection::build() {
    // A position from the previous build's rows no longer applies. Until a new press is recorded,
    // the pickers receive no anchor.
    m_anchor.reset();
    const auto text = l10n();
    const bool desktop = isDesktopStyle();
    // Shared by the rows as their press handler. toPoint() rounds to whole pixels, so (10.6, 20.2)
    // is kept as (11, 20).
    auto remember = [this](QPointF globalPosition) { m_anchor = globalPosition.toPoint(); };
    QList<QWidget *> rows;
    rows.append(new SettingsTile({.icon = kLanguageIcon,
                                  .title = text->settingsLanguage(),
                                  .subtitle = languageLabel(m_settings.language()),
                                  .onTap = [this] { pickLanguage(); },
                                  .onTapDown = remember,
                                  .desktop = desktop}));
    // A reference into the cubit's state, used within this call only; the tap callbacks read the
    // state afresh.
    const ThemeState &look = m_theme.state();
    rows.append(new SettingsTile({.icon = kDarkModeIcon,
                                  .title = text->settingsTheme(),
                                  .subtitle = AppThemeModeX::localizedName(look.themeMode, *text),
                                  .onTap = [this] { pickTheme(); },
                                  .onTapDown = remember,
                                  .desktop = desktop}));
    // Depends on the chosen mode and not on the look in effect: with the system mode selected the
    // row is absent even if the system is dark. A variant other than "black" is labelled as gray.
    if (look.themeMode == AppThemeMode::dark) {
        rows.append(new SettingsTile(
            {.icon = kNightIcon,
             .title = text->settingsDarkStyle(),
             .subtitle = look.darkVariant == u"black" ? text->settingsDarkBlack() : text->settingsDarkGray(),
             .onTap = [this] { pickDarkVariant(); },
             .onTapDown = remember,
             .desktop = desktop}));
    }
    rows.append(
        new SettingsTile({.icon = kDashboardIcon,
                          .title = text->settingsPosition(),
                          .subtitle = DesktopNavPlacementX::localizedName(placementOf(m_settings), *text),
                          .onTap = [this] { pickPlacement(); },
                          .onTapDown = remember,
                          .desktop = desktop}));
    rows.first()->setObjectName(QStringLiteral("languageTile"));
    rows[1]->setObjectName(QStringLiteral("themeTile"));
    // There are three rows, or four with the dark style, which then sits at index 2. A new row has
    // to be matched by changes to this check and to the fixed positions around it.
    if (rows.size() == 4) rows[2]->setObjectName(QStringLiteral("darkStyleTile"));
    rows.last()->setObjectName(QStringLiteral("placementTile"));
    return new SettingsSection(text->settingsHeader(), rows, desktop);
}

void GeneralSettingsSection::pickLanguage() {
    QList<SettingsChoice<QString>> choices;
    // The current entry is found by prefix, so a stored "en_US" marks English.
    for (const QString &code : {QStringLiteral("ru"), QStringLiteral("en")})
        choices.append({code, languageLabel(code), m_settings.language().startsWith(code), std::nullopt,
                        languageFlag(code)});
    // Settled before the picker opens, with the same widget and anchor the picker gets, because
    // the callback may run when the section no longer exists to be asked.
    const bool asMenu = SettingsChoiceMenu::opensAsMenu(this, m_anchor);
    QPointer self(this);
    // Kept apart from self, since m_bloc cannot be reached through a section that is gone.
    SettingsBloc *bloc = &m_bloc;
    // The sheet writes its choice even when the section went away meanwhile; the menu does not.
    showSettingsChoice<QString>(this, l10n()->settingsLanguage(), choices, m_anchor,
                                [self, bloc, asMenu](std::optional<QString> code) {
                                    if (!code || (asMenu && !self)) return;
                                    SettingsHelper(*bloc).setLanguage(*code);
                                });
}

void GeneralSettingsSection::pickTheme() {
    const auto text = l10n();
    QList<SettingsChoice<AppThemeMode>> choices;
    for (AppThemeMode mode : {AppThemeMode::system, AppThemeMode::light, AppThemeMode::dark})
        choices.append({mode,
                        AppThemeModeX::localizedName(mode, *text),
                        mode == m_theme.currentTheme(),
                        themeIcon(mode),
                        {}});
    // The callback needs the cubit alone, so a choice is applied even if the section has been
    // destroyed meanwhile. A living section hears of the change through stateChanged and rebuilds.
    ThemeCubit *theme = &m_theme;
    showSettingsChoice<AppThemeMode>(this, text->settingsTheme(), choices, m_anchor,
                                     [theme](std::optional<AppThemeMode> mode) {
                                         if (mode) theme->setTheme(*mode);
                                     });
}

void GeneralSettingsSection::pickDarkVariant() {
    const auto text = l10n();
    // The marks compare exactly. Here "dark" is the key of the gray variant, not the dark theme
    // mode, and a value that is neither key marks no entry although the tile reads gray.
    const QString current = m_theme.state().darkVariant;
    QList<SettingsChoice<QString>> choices{
        {QStringLiteral("dark"), text->settingsDarkGray(), current == u"dark", std::nullopt, {}},
        {QStringLiteral("black"), text->settingsDarkBlack(), current == u"black", std::nullopt, {}},
    };
    ThemeCubit *theme = &m_theme;
    showSettingsChoice<QString>(this, text->settingsDarkStyle(), choices, m_anchor,
                                [theme](std::optional<QString> variant) {
                                    if (variant) theme->setDarkVariant(*variant);
                                });
}

void GeneralSettingsSection::pickPlacement() {
    const auto text = l10n();
    // Taken through placementOf, so exactly one of the two entries is marked, even for an unknown
    // stored value.
    const DesktopNavPlacement current = placementOf(m_settings);
    QList<SettingsChoice<DesktopNavPlacement>> choices{
        {DesktopNavPlacement::left,
         text->navPlacementLeft(),
         current == DesktopNavPlacement::left,
         std::nullopt,
         {}},
        {DesktopNavPlacement::bottom,
         text->navPlacementBottom(),
         current == DesktopNavPlacement::bottom,
         std::nullopt,
         {}},
    };
    // The bloc is reached through the section here, so the pointer must be checked first. Unlike
    // the language sheet, a choice made after the section is gone is dropped, whichever way the
    // picker was opened.
    QPointer self(this);
    showSettingsChoice<DesktopNavPlacement>(
        this, text->settingsPosition(), choices, m_anchor,
        [self](std::optional<DesktopNavPlacement> placement) {
            if (!placement || !self) return;
            SettingsHelper(self->m_bloc)
                .setDesktopNavPlacement(placement == DesktopNavPlacement::left ? QStringLiteral("left")
                                                                               : QStringLiteral("bottom"));
        });
}
