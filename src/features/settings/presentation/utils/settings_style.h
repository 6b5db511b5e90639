#pragma once

#include <QColor>
#include <QWidget>

// What every settings tile and section shares, whichever shell hosts it.
namespace SettingsStyle {

// The settings accent is the same in every look.
inline QColor accent() {
    return QColor(0x5E, 0x5C, 0xE6);
}

// The desktop style follows the window's width alone, not the room the shell gives.
constexpr double kDesktopWindowWidth = 1024;
inline bool isDesktop(const QWidget *widget) {
    return widget && widget->window()->width() >= kDesktopWindowWidth;
}

} // namespace SettingsStyle
