#pragma once

#include "shared/animations/animation_controller.h"
#include "shared/utils/app_icon.h"
#include "shared/widgets/kit_widget.h"

#include <optional>

// An icon that bounces (1 → 1.2 → 1 over 500 ms) each time `animate` turns true; a running
// bounce always plays to its end.
class AnimatedNavIcon : public KitWidget {
    Q_OBJECT
public:
    explicit AnimatedNavIcon(QWidget *parent = nullptr);

    void setIcon(AppIcon icon);
    void setColor(QColor color);
    // Logical pixels.
    void setIconSize(double size);
    void setAnimate(bool animate);
    void setFill(std::optional<double> fill);
    void setWeight(std::optional<int> weight);

    // The bounce's scale at a point of its 500 ms run (0..1).
    static double bounceScale(double t);
    double currentScale() const;
    const QColor &color() const { return m_color; }
    std::optional<double> fill() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    AppIcon m_icon;
    QColor m_color;
    double m_size = 24;
    bool m_animate = false;
    bool m_shownOnce = false;
    std::optional<double> m_fill;
    std::optional<int> m_weight;
    AnimationController m_bounce;
};
