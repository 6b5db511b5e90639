/*
 * Sets the measurements of an `IconRowNavBar`, passes its items on and names the buttons for
 * assistive tools.
 */
#include "shared/widgets/navigation/floating_nav_bar.h"

#include "shared/widgets/navigation/nav_bar_icon_button.h"

FloatingNavBar::FloatingNavBar(QWidget *parent)
    : IconRowNavBar({.height = 62,
                     .radius = 32,
                     .padding = 4,
                     .iconSize = 32,
                     .buttonWidth = 68,
                     .buttonHeight = 62,
                     .gap = 2},
                    parent) {}

void FloatingNavBar::setItems(const QList<FloatingNavItem> &items) {
    QList<Entry> entries;
    for (const auto &item : items)
        entries.append({item.icon, item.filled});
    setEntries(entries);
    // Runs after `setEntries`, which leaves exactly one button per item; before it, a new item has
    // no button to name.
    for (qsizetype i = 0; i < items.size(); ++i)
        button(int(i))->setAccessibleName(items[i].label);
}
