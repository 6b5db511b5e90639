#pragma once

#include "shared/widgets/navigation/nav_bar_container.h"
#include "shared/widgets/navigation/nav_items.h"

#include <QList>

#include <functional>

class NavBarActionIcon;
class NavBarDivider;
class NavBarIconButton;
class SideNavRow;

// The desktop side panel: width and hide controls, the destinations, and the settings, add and
// search buttons at the bottom. 155 pixels wide with labels, 54 as an icon rail; the host
// places it and owns selection, width and hiding.
class SideNavBar : public NavBarContainer {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void(int)> onDestinationSelected;
        std::function<void()> onToggleWidth;
        std::function<void()> onToggleHidden;
        std::function<void()> onSettingsTap;
        std::function<void()> onSearchTap;
        std::function<void()> onAddTap;
    };

    explicit SideNavBar(QWidget *parent = nullptr);

    void setCallbacks(Callbacks callbacks) { m_callbacks = std::move(callbacks); }
    void setItems(const QList<SideNavItem> &items);
    void setSelectedIndex(int index);
    void setWide(bool wide);
    void setPanelHidden(bool hidden);
    void setSelectedColor(QColor color);

    bool isWide() const { return m_wide; }
    NavBarActionIcon *widthControl() const { return m_widthControl; }
    NavBarActionIcon *hideControl() const { return m_hideControl; }
    SideNavRow *destinationRow(int index) const { return m_rows.value(index); }
    NavBarIconButton *destinationButton(int index) const { return m_buttons.value(index); }
    // The settings button the panel shows: the labelled row when wide, else the icon.
    QWidget *settingsButton() const;

protected:
    void environmentChanged() override;
    void retranslate() override;
    void layoutContent() override;

private:
    void refresh();
    // Tab walks the panel as it reads: the header's controls, the destinations, then settings,
    // add and search.
    void orderTabs();

    Callbacks m_callbacks;
    QList<SideNavItem> m_items;
    QList<SideNavRow *> m_rows;
    QList<NavBarIconButton *> m_buttons;
    NavBarActionIcon *m_widthControl;
    NavBarActionIcon *m_hideControl;
    NavBarDivider *m_divider;
    // Wide rows and narrow icons for settings, add and search.
    SideNavRow *m_settingsRow, *m_addRow, *m_searchRow;
    NavBarActionIcon *m_settingsIcon, *m_addIcon, *m_searchIcon;
    int m_selectedIndex = 0;
    bool m_wide = true;
    bool m_panelHidden = false;
    QColor m_selectedColor;
};
