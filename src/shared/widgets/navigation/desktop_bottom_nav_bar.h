#pragma once

#include "shared/widgets/navigation/icon_row_nav_bar.h"
#include "shared/widgets/navigation/nav_items.h"

// The desktop bar at the bottom centre: icons only, 54 high, three destinations 188 wide.
class DesktopBottomNavBar : public IconRowNavBar {
    Q_OBJECT
public:
    explicit DesktopBottomNavBar(QWidget *parent = nullptr);
    void setItems(const QList<DesktopBottomNavItem> &items);
};
