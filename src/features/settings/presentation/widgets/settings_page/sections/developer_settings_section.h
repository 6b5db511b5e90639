#pragma once

#include "features/settings/presentation/controllers/settings_navigation.h"
#include "features/settings/presentation/widgets/settings_page/sections/settings_section_host.h"

class AppSwitch;

// Developer mode (never stored: each new section starts with it off) with the notification tools,
// and the Data block: backups and the full reset.
class DeveloperSettingsSection final : public SettingsSectionHost {
    Q_OBJECT
public:
    DeveloperSettingsSection(SettingsDependencies dependencies, bool showHeader, bool desktop,
                             QWidget *parent = nullptr);

    bool isDeveloperMode() const { return m_developerMode; }
    void setDeveloperMode(bool on);

protected:
    QWidget *build() override;

private:
    SettingsDependencies m_deps;
    bool m_showHeader;
    bool m_developerMode = false;
};
