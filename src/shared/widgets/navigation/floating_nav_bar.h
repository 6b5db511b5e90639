#pragma once

#include "shared/widgets/navigation/icon_row_nav_bar.h"
#include "shared/widgets/navigation/nav_items.h"

// The compact windows' bar: icons only, 62 high, three destinations 226 wide.
class FloatingNavBar : public IconRowNavBar {
    Q_OBJECT
public:
    explicit FloatingNavBar(QWidget *parent = nullptr);
    void setItems(const QList<FloatingNavItem> &items);
};
