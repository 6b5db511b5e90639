#include "features/settings/presentation/controllers/settings_navigation.h"

#include "features/settings/presentation/pages/settings_page.h"
#include "features/settings/presentation/widgets/settings_page/overlay/settings_desktop_dialog.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/animations/page_navigator.h"
#include "shared/widgets/ui_scope.h"

#include <QPointer>

void SettingsNavigation::openSettings(QWidget *context, const SettingsDependencies &dependencies,
                                      std::function<void()> onClosed) {
    if (!context) return;
    if (UiScope::logicalWidthFor(context) < kDialogMinWidth) {
        auto *page = new SettingsPage(dependencies);
        NavigatorTransitions::pushFadeScale(context, page, RouteSettings{QStringLiteral("/settings"), {}},
                                            [onClosed = std::move(onClosed)](const QVariant &) {
                                                if (onClosed) onClosed();
                                            });
        page->setFocus(Qt::OtherFocusReason);
        return;
    }
    auto *dialog = new SettingsDesktopDialog(dependencies);
    FadeScaleDialog *shown =
        NavigatorTransitions::showFadeScaleDialog(context, dialog,
                                                  [onClosed = std::move(onClosed)](std::optional<QVariant>) {
                                                      if (onClosed) onClosed();
                                                  },
                                                  {.barrierOpacity = 0.45, .panel = true});
    QObject::connect(dialog, &SettingsDesktopDialog::closeRequested, dialog,
                     [shown = QPointer<FadeScaleDialog>(shown)] {
                         if (shown) shown->close();
                     });
}
