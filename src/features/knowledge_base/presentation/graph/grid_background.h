#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>

class QPainter;

// The dot grid under the graph: a dot of radius 1.5 every 55 units from 0 while below 5000 in
// both directions (91 x 91 dots). Only the dots on screen are drawn, each as a copy of one dot
// drawn once per colour and dot size, in device pixels.
class GridBackground {
public:
    static constexpr double kStep = 55;
    static constexpr double kDotRadius = 1.5;
    static constexpr int kDots = 91;

    // Paints the dots inside `visibleWorld`; `painter` maps world units to the device's logical
    // pixels, of which `devicePixelRatio` make one.
    void paint(QPainter &painter, const QColor &color, const QRectF &visibleWorld,
               double devicePixelRatio = 1);

    // How many dots were drawn: once per colour and dot size.
    int dotBuilds() const { return m_builds; }
    const QColor &color() const { return m_color; }

private:
    void buildDot(const QColor &color, double radius, double dpr);

    QColor m_color;
    double m_radius = 0;
    QPixmap m_dot;
    int m_builds = 0;
};
