#pragma once

#include "shared/animations/animation_controller.h"
#include "shared/widgets/kit_widget.h"

#include <QColor>

#include <optional>

// The indeterminate progress ring: an arc that turns once a second while the ring is shown and
// rests while hidden, so a ring nobody sees costs no frames.
class BusyRing final : public KitWidget {
    Q_OBJECT
public:
    explicit BusyRing(double diameter = 36, QWidget *parent = nullptr);

    // None: the look's primary colour.
    void setColor(std::optional<QColor> color);
    void setStrokeWidth(double width);
    bool isSpinning() const { return m_turn.isRunning(); }
    // The arc's turn, 0..1 (for tests and the gallery).
    double turn() const { return m_turn.value(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void environmentChanged() override;

private:
    double m_diameter;
    double m_stroke = 3;
    std::optional<QColor> m_color;
    AnimationController m_turn;
};
