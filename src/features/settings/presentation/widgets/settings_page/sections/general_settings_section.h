#pragma once

#include "core/settings/domain/entities/settings.h"
#include "features/settings/presentation/widgets/settings_page/sections/settings_section_host.h"

#include <QPoint>

#include <optional>

class SettingsBloc;
class ThemeCubit;

// Language, theme, dark style and the navigation's position. Pickers open where the row was
// pressed on wide windows, as sheets otherwise.
class GeneralSettingsSection final : public SettingsSectionHost {
    Q_OBJECT
public:
    GeneralSettingsSection(SettingsBloc &bloc, ThemeCubit &theme, Settings settings, bool desktop,
                           QWidget *parent = nullptr);

    void setSettings(const Settings &settings);

    // The stored language's name, chosen by the code's beginning; a foreign code shows itself.
    static QString languageLabel(const QString &code);
    // The flag of exactly "ru" or "en"; a globe for any other code.
    static QString languageFlag(const QString &code);

protected:
    QWidget *build() override;

private:
    void pickLanguage();
    void pickTheme();
    void pickDarkVariant();
    void pickPlacement();

    SettingsBloc &m_bloc;
    ThemeCubit &m_theme;
    Settings m_settings;
    // Where the last row was pressed, shared by the rows of one build.
    std::optional<QPoint> m_anchor;
};
