#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Lines one physical pixel wide on a surface drawn at an effective device pixel ratio
// (the screen's ratio times the interface scale).
namespace Hairline {

constexpr double kAlphaSubtle = 0.5;

constexpr double width(double effectiveDpr) {
    return 1.0 / effectiveDpr;
}

// The nearest physical pixel boundary; halves round away from zero.
double snapToPixel(double value, double effectiveDpr);

struct Sides {
    bool top = false;
    bool left = false;
    bool right = false;
    bool bottom = false;
};

// The filled rectangles of the present sides, in the order top, left, right, bottom. With
// `snap`, `translation` is where the box sits on the surface, and each far edge is rounded down
// to the pixel grid, so a snapped line never reaches past the box.
QList<QRectF> boxLines(QSizeF size, double effectiveDpr, Sides sides, bool snap, QPointF translation = {});

} // namespace Hairline
