/*
 * Sets the measurements of an `IconRowNavBar` and passes its items on as entries.
 */
#include "shared/widgets/navigation/desktop_bottom_nav_bar.h"

// A slot is 50 + 2 × 4 = 58 logical pixels, so three take 174 before padding.
DesktopBottomNavBar::DesktopBottomNavBar(QWidget *parent)
    : IconRowNavBar({.height = 54,
                     .radius = 28,
                     .padding = 6,
                     .iconSize = 26,
                     .buttonWidth = 50,
                     .buttonHeight = 54,
                     .gap = 4},
                    parent) {}

void DesktopBottomNavBar::setItems(const QList<DesktopBottomNavItem> &items) {
    QList<Entry> entries;
    for (const auto &item : items)
        entries.append({item.icon, item.filled});
    setEntries(entries);
}
