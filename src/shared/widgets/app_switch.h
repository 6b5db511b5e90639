#pragma once

#include "shared/animations/animation_controller.h"
#include "shared/widgets/kit_widget.h"

#include <functional>

// The application's switch: the thumb in the active colour on a track of the same colour at
// the soft step when on. Without a change callback it is drawn disabled and ignores input.
// Its tap target is the switch itself.
class AppSwitch final : public KitWidget {
    Q_OBJECT
public:
    explicit AppSwitch(QWidget *parent = nullptr);

    void setValue(bool value);
    bool value() const { return m_value; }
    void setActiveColor(const QColor &color);
    // None disables the switch.
    void setOnChanged(std::function<void(bool)> onChanged);
    bool isInteractive() const { return static_cast<bool>(m_onChanged); }
    // Draws the switch at a fraction of its size (1 by default); its size hint follows.
    void setSizeFactor(double factor);
    double sizeFactor() const { return m_sizeFactor; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void toggle();

    bool m_value = false;
    QColor m_activeColor;
    double m_sizeFactor = 1;
    std::function<void(bool)> m_onChanged;
    AnimationController m_position;
};
