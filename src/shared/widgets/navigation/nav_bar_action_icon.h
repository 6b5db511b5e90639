#pragma once

#include "shared/utils/app_icon.h"
#include "shared/widgets/kit_widget.h"

#include <functional>

// A plain bold icon button of a floating bar; the whole box takes taps. Tab reaches it and Enter
// or Space taps it.
class NavBarActionIcon : public KitWidget {
    Q_OBJECT
public:
    explicit NavBarActionIcon(QWidget *parent = nullptr);

    void setIcon(AppIcon icon);
    void setOnTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }
    // Logical pixels: icon size and tap box.
    void setMetrics(double iconSize, double width, double height);
    AppIcon icon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void environmentChanged() override;

private:
    AppIcon m_icon;
    std::function<void()> m_onTap;
    double m_iconSize = 24, m_width = 50, m_height = 54;
};
