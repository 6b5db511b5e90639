/*
 * Decides on the desktop style by converting the width of a widget's window to logical pixels.
 */
#include "features/settings/presentation/utils/settings_style.h"

#include "shared/widgets/ui_scope.h"

#include <QWidget>

namespace SettingsStyle {

// Without a widget the answer is false. A 1200-pixel window is desktop at scale 1 but not at 1.25,
// where it holds 960 logical pixels.
bool isDesktop(const QWidget *widget) {
    if (!widget) return false;
    return widget->window()->width() / UiScope::scaleFor(widget) >= kDesktopWindowWidth;
}

} // namespace SettingsStyle
