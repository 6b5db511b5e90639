#pragma once

#include "shared/widgets/kit_widget.h"

// The round settings button of page headers: the colour at the faint step with an outlined gear
// in the colour. Enter and Space tap it when focused.
class SettingsAvatarButton final : public KitWidget {
    Q_OBJECT
public:
    explicit SettingsAvatarButton(QColor color, QWidget *parent = nullptr);

    void setColor(const QColor &color);
    // Logical diameter; 38 unless a page asks for another.
    void setSize(double diameter);
    QSize sizeHint() const override;

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QColor m_color;
    double m_diameter = 38;
    bool m_pressed = false;
};
