#pragma once

#include "features/settings/presentation/controllers/settings_navigation.h"
#include "shared/widgets/kit_widget.h"

class DesktopPageOverlay;
class DesktopSettingsShell;

// The desktop settings panel: centred, at most 1600 window pixels wide and 94 % of the window
// high, holding the rail-and-detail shell at the interface scale.
class SettingsDesktopDialog final : public KitWidget {
    Q_OBJECT
public:
    static constexpr double kMaxWidth = 1600;
    static constexpr double kMaxHeightFraction = 0.94;

    explicit SettingsDesktopDialog(SettingsDependencies dependencies, QWidget *parent = nullptr);

    DesktopSettingsShell *shell() const { return m_shell; }
    DesktopPageOverlay *panel() const { return m_panel; }

signals:
    void closeRequested();

private:
    DesktopSettingsShell *m_shell;
    DesktopPageOverlay *m_panel;
};
