#pragma once

#include "core/async/subscription.h"
#include "shared/widgets/kit_widget.h"
#include "shared/widgets/navigation/animated_nav_icon.h"

#include <functional>

// A tap target that bounces its icon and reaches the host in the same tap. Tab reaches it and
// Enter or Space taps it.
class NavBarIconButton : public KitWidget {
    Q_OBJECT
public:
    explicit NavBarIconButton(QWidget *parent = nullptr);

    void setIcon(AppIcon icon);
    void setOnTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }
    void setSelected(bool selected);
    void setIconSize(double size);
    void setSelectedColor(QColor color);
    void setFilled(bool filled);
    // The tap box in logical pixels.
    void setBoxSize(double width, double height);

    void tap();
    AnimatedNavIcon *icon() const { return m_icon; }
    bool isAnimating() const { return m_animate; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void environmentChanged() override;

private:
    void refreshIcon();

    AnimatedNavIcon *m_icon;
    std::function<void()> m_onTap;
    bool m_selected = false;
    bool m_filled = false;
    bool m_animate = false;
    QColor m_selectedColor;
    double m_width = 50, m_height = 54;
    Subscription m_reset;
};
