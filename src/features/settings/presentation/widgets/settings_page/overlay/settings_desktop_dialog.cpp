#include "features/settings/presentation/widgets/settings_page/overlay/settings_desktop_dialog.h"

#include "features/settings/presentation/widgets/settings_page/shell/desktop_settings_shell.h"
#include "shared/widgets/desktop_page_overlay.h"

#include <QVBoxLayout>

SettingsDesktopDialog::SettingsDesktopDialog(SettingsDependencies dependencies, QWidget *parent)
    : KitWidget(parent), m_shell(new DesktopSettingsShell(dependencies)),
      // The overlay host already draws at the interface scale, so the limits stay in window
      // pixels while the content follows every scale step at once.
      m_panel(new DesktopPageOverlay(
          m_shell,
          {.maxWidth = kMaxWidth, .maxHeightFraction = kMaxHeightFraction, .alignment = QPointF(0, 0)})) {
    setObjectName(QStringLiteral("SettingsDesktopDialog"));
    // Fills the window so that the panel keeps its full height whatever the shell asks for.
    m_shell->setMinimumHeight(0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_panel);
    connect(m_shell, &DesktopSettingsShell::closeRequested, this, &SettingsDesktopDialog::closeRequested);
}
