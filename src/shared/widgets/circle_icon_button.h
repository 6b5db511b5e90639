#pragma once

#include "shared/utils/app_icon.h"
#include "shared/widgets/kit_widget.h"

#include <QColor>

#include <optional>

// A round icon button: a filled circle with a thin border and the icon in its middle. Only the
// circle takes presses; Enter and Space tap it when focused.
class CircleIconButton final : public KitWidget {
    Q_OBJECT
public:
    explicit CircleIconButton(AppIcon icon, QWidget *parent = nullptr);

    void setIcon(AppIcon icon);
    // Diameter and icon size in logical pixels.
    void setSize(double diameter);
    void setIconSize(double size);
    // None: the navigation surface and the look's icon colour.
    void setBackgroundColor(std::optional<QColor> color);
    void setIconColor(std::optional<QColor> color);

    double diameter() const { return m_diameter; }
    QSize sizeHint() const override;

signals:
    void tapped();
    // The start of a press inside the circle, at its global position.
    void tapDown(QPointF globalPosition);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool insideCircle(QPointF position) const;

    AppIcon m_icon;
    double m_diameter = 40;
    double m_iconSize = 20;
    std::optional<QColor> m_background;
    std::optional<QColor> m_iconColor;
    bool m_pressed = false;
};
