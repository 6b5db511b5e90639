#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// The current-time marker of the vertical time views: a pulsing dot, then a 2 px line fading to
// transparent at the right.
namespace NowLineHorizontal {

inline constexpr double kDot = 12;
inline constexpr double kLine = 2;

// `row` is as high as the dot; the dot sits at its left. `pulse` runs 0 … 1.
void paint(QPainter &painter, const QRectF &row, const QColor &color, double pulse);
// What a step of the pulse changes: the dot's halo at its widest, in the coordinates of `row`.
QRectF pulseRect(const QRectF &row);

} // namespace NowLineHorizontal
