#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>

class QPainter;

// The dot grid under the graph: a dot of radius 1.5 every 55 units from 0 while below 5000 in
// both directions (91 x 91 dots). One tile of it is drawn for a colour and a zoom band and then
// repeated as a brush, so a frame costs one fill however many dots it shows.
class GridBackground {
public:
    static constexpr double kStep = 55;
    static constexpr double kDotRadius = 1.5;
    static constexpr int kDots = 91;

    // Paints the dots inside `visibleWorld` on a painter that maps world units; `deviceScale` is
    // how many device pixels one world unit takes.
    void paint(QPainter &painter, const QColor &color, double deviceScale, const QRectF &visibleWorld);

    // How many tiles were drawn: once per colour and zoom band.
    int tileBuilds() const { return m_builds; }
    const QColor &color() const { return m_color; }

private:
    void buildTile(const QColor &color, int tilePixels);

    QColor m_color;
    int m_tilePixels = 0;
    QPixmap m_tile;
    int m_builds = 0;
};
