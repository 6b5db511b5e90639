#pragma once

#include "shared/widgets/navigation/nav_bar_container.h"

#include <functional>

class NavBarActionIcon;

// Add and search in one floating bar: 54 high on desktop, 62 in compact windows.
class ActionsPill : public NavBarContainer {
    Q_OBJECT
public:
    enum class Size { desktop, mobile };
    ActionsPill(Size size, std::function<void()> onSearch, std::function<void()> onAdd,
                QWidget *parent = nullptr);

    NavBarActionIcon *addButton() const { return m_add; }
    NavBarActionIcon *searchButton() const { return m_search; }

protected:
    QSizeF contentLogicalSize() const override;
    void layoutContent() override;
    void retranslate() override;

private:
    Size m_size;
    QWidget *m_row;
    NavBarActionIcon *m_add = nullptr;
    NavBarActionIcon *m_search = nullptr;
    QWidget *m_divider = nullptr;
};

// The settings circle beside the desktop bottom bar.
class DesktopSettingsCircle : public NavBarContainer {
    Q_OBJECT
public:
    DesktopSettingsCircle(std::function<void()> onTap, QWidget *parent = nullptr);

protected:
    void layoutContent() override;

private:
    NavBarActionIcon *m_icon = nullptr;
};
