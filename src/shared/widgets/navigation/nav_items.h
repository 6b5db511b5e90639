#pragma once

#include "shared/utils/app_icon.h"

#include <QString>

// Destinations of the navigation bars; `filled` draws the icon with its fill at 1.
struct SideNavItem {
    AppIcon icon;
    QString label;
    bool filled = false;
    bool operator==(const SideNavItem &) const = default;
};

// The label is not drawn by the floating bar; it names the destination for accessibility.
struct FloatingNavItem {
    AppIcon icon;
    QString label;
    bool filled = false;
    bool operator==(const FloatingNavItem &) const = default;
};

struct DesktopBottomNavItem {
    AppIcon icon;
    bool filled = false;
    bool operator==(const DesktopBottomNavItem &) const = default;
};
