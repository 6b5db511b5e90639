#pragma once

#include <QColor>
#include <QList>
#include <QRectF>

class QPainter;

// A row of round dots across the vertical middle of an area, 7 logical px apart, counted from
// one end so that the other end takes the remainder.
namespace HorizontalDottedLinePainter {

inline constexpr double kSpacing = 7;
inline constexpr double kRadius = 1;
inline constexpr double kInset = 3.5;

// Dot centres in logical px from the area's left, for an area `width` logical px wide.
QList<double> dotCentres(double width, bool alignRight);
void paint(QPainter &painter, const QRectF &area, const QColor &color, bool alignRight, double scale);

} // namespace HorizontalDottedLinePainter
