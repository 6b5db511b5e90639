#pragma once

#include "features/settings/presentation/controllers/settings_navigation.h"
#include "shared/widgets/kit_widget.h"

class MobileSettingsShell;

// Settings as a page of its own (compact windows, the "/settings" route and the settings tab):
// the compact shell on the card background. Its back button and Escape pop it.
class SettingsPage final : public KitWidget {
    Q_OBJECT
public:
    explicit SettingsPage(SettingsDependencies dependencies, QWidget *parent = nullptr);

    MobileSettingsShell *shell() const { return m_shell; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void pop();

    MobileSettingsShell *m_shell;
};
