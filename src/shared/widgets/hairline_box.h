#pragma once

#include "shared/utils/hairline.h"
#include "shared/widgets/kit_widget.h"

#include <QColor>

class QPainter;

// Draws one-physical-pixel lines on chosen sides over its area (and over a child placed in it).
class HairlineBox : public KitWidget {
    Q_OBJECT
public:
    explicit HairlineBox(QWidget *parent = nullptr);

    void setColor(QColor color);
    void setSides(Hairline::Sides sides);
    // Align each line to the window's physical pixel grid.
    void setSnap(bool snap);

    // Paints lines for a box of `size` (device-independent pixels) at `origin` in the window.
    static void paintLines(QPainter &painter, QSizeF size, double deviceRatio, double scale, QColor color,
                           Hairline::Sides sides, bool snap, QPointF origin);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    Hairline::Sides m_sides;
    bool m_snap = false;
};

// A full-width line one physical pixel thick at the bottom of a 1-pixel-high strip; without a
// colour, the divider colour at alpha 0.6.
class HairlineDivider : public HairlineBox {
    Q_OBJECT
public:
    explicit HairlineDivider(QWidget *parent = nullptr);
    void setDividerColor(std::optional<QColor> color);

protected:
    void environmentChanged() override;

private:
    std::optional<QColor> m_customColor;
};
