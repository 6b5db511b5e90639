#pragma once

#include "shared/utils/app_icon.h"
#include "shared/widgets/navigation/nav_bar_container.h"

#include <QList>

#include <functional>

class NavBarIconButton;

// Shared by the compact floating bar and the desktop bottom bar: one bouncing icon button per
// destination in a row, as wide as its items.
class IconRowNavBar : public NavBarContainer {
    Q_OBJECT
public:
    struct Metrics {
        double height, radius, padding, iconSize, buttonWidth, buttonHeight, gap;
    };

    IconRowNavBar(Metrics metrics, QWidget *parent);

    void setCurrentIndex(int index);
    void setSelectedColor(QColor color);
    void setOnTap(std::function<void(int)> onTap) { m_onTap = std::move(onTap); }
    int currentIndex() const { return m_currentIndex; }
    NavBarIconButton *button(int index) const { return m_buttons.value(index); }

protected:
    struct Entry {
        AppIcon icon;
        bool filled;
    };
    void setEntries(const QList<Entry> &entries);
    QSizeF contentLogicalSize() const override;
    void layoutContent() override;

private:
    void refresh();
    void orderTabs();

    Metrics m_metrics;
    QList<NavBarIconButton *> m_buttons;
    int m_currentIndex = 0;
    QColor m_selectedColor;
    std::function<void(int)> m_onTap;
};
