#pragma once

#include "core/settings/domain/entities/settings.h"
#include "features/settings/presentation/widgets/settings_page/sections/settings_section_host.h"

class SettingsBloc;
class SliderTile;

// The interface scale: every step of the slider is stored and applied while the user drags.
class InterfaceSettingsSection final : public SettingsSectionHost {
    Q_OBJECT
public:
    static constexpr double kMinScale = 0.7;
    static constexpr double kMaxScale = 1.2;
    static constexpr int kDivisions = 10;

    InterfaceSettingsSection(SettingsBloc &bloc, Settings settings, bool desktop, QWidget *parent = nullptr);

    void setSettings(const Settings &settings);
    SliderTile *slider() const { return m_slider; }

    // The scale in whole percent, halves away from zero: 1.05 reads "105%".
    static QString scaleLabel(double scale);

protected:
    QWidget *build() override;

private:
    SettingsBloc &m_bloc;
    Settings m_settings;
    SliderTile *m_slider = nullptr;
};
