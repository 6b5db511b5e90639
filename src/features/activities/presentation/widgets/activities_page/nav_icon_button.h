#pragma once

#include "shared/utils/app_icon.h"
#include "shared/widgets/kit_widget.h"

#include <QColor>

#include <optional>

// The round icon buttons of the activities bars: a filled circle with the icon in its middle and,
// only where asked (the glass look), a 1 px border. The day steps of the floating bar are its
// default: 36 px in the secondary surface with an 18 px icon in the primary text colour. A click
// inside the circle, Enter or Space taps it.
class NavIconButton final : public KitWidget {
    Q_OBJECT
public:
    explicit NavIconButton(AppIcon icon, QWidget *parent = nullptr);

    void setIcon(AppIcon icon);
    // Diameter and icon size in logical pixels.
    void setSize(double diameter);
    void setIconSize(double size);
    // None: the secondary surface and the primary text colour of the look.
    void setBackgroundColor(std::optional<QColor> color);
    void setIconColor(std::optional<QColor> color);
    // None: no border.
    void setBorderColor(std::optional<QColor> color);

    AppIcon icon() const { return m_icon; }
    double diameter() const { return m_diameter; }
    QSize sizeHint() const override { return QSize(ipx(m_diameter), ipx(m_diameter)); }

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QRectF circle() const;
    bool insideCircle(QPointF position) const;

    AppIcon m_icon;
    double m_diameter = 36;
    double m_iconSize = 18;
    std::optional<QColor> m_background;
    std::optional<QColor> m_iconColor;
    std::optional<QColor> m_border;
    bool m_pressed = false;
};
