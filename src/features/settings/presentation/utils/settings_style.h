#pragma once

#include <QColor>

class QWidget;

// What every settings tile and section shares, whichever shell hosts it.
namespace SettingsStyle {

// The settings accent is the same in every look.
inline QColor accent() {
    return QColor(0x5E, 0x5C, 0xE6);
}

// The desktop style follows the window's width alone, not the room the shell gives, in logical
// pixels: at a larger interface scale a window holds fewer of them.
constexpr double kDesktopWindowWidth = 1024;
bool isDesktop(const QWidget *widget);

} // namespace SettingsStyle
