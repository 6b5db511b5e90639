#pragma once

#include "core/settings/domain/entities/settings.h"
#include "features/settings/presentation/widgets/settings_page/sections/settings_section_host.h"

#include <optional>

class SettingsBloc;
class ModeOrderList;

// The order of the activity view modes, the knowledge base's default view and the time format.
class DisplaySettingsSection final : public SettingsSectionHost {
    Q_OBJECT
public:
    DisplaySettingsSection(SettingsBloc &bloc, Settings settings, bool desktop, QWidget *parent = nullptr);

    void setSettings(const Settings &settings);
    ModeOrderList *modeList() const { return m_modes; }

protected:
    QWidget *build() override;

private:
    SettingsBloc &m_bloc;
    Settings m_settings;
    ModeOrderList *m_modes = nullptr;
    // The row a keyboard move left current, kept across the rebuild the move causes.
    std::optional<int> m_keepRow;
};
