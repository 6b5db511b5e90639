#pragma once

#include "shared/animations/animation_controller.h"

#include <QColor>
#include <QPointF>
#include <QWidget>

#include <functional>
#include <vector>

// One piece of paper of a burst; positions are fractions of the painted area.
struct ConfettiParticle {
    double x, y;
    double vx, vy;
    QColor color;
    double size;
    double rotation;
    double spin;

    // Thrown up and to the side, pulled down by gravity.
    QPointF centreAt(double t, QSizeF area) const;
    double angleAt(double t) const { return rotation + spin * t * 10; }
    static std::vector<ConfettiParticle> burst(QPointF origin, const std::function<double()> &random);
};

// A burst of 30 coloured pieces over a page for 800 ms: a layer of its own over the page that
// lets every click through to it. `onComplete` runs once at the end; removing the layer is the
// caller's, or `play` does it.
class ConfettiAnimation final : public QWidget {
    Q_OBJECT
public:
    ConfettiAnimation(QWidget *page, QPointF origin, std::function<void()> onComplete,
                      std::function<double()> random = {});

    // A burst that removes itself when it ends.
    static ConfettiAnimation *play(QWidget *page, QPointF origin = {0.5, 0.5},
                                   std::function<void()> onComplete = {});

    double progress() const { return m_controller.value(); }
    const std::vector<ConfettiParticle> &particles() const { return m_particles; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AnimationController m_controller;
    std::vector<ConfettiParticle> m_particles;
    std::function<void()> m_onComplete;
};
