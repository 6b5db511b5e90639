#pragma once

#include <QColor>
#include <QRectF>

#include <utility>

class QPainter;

// Qt's raster engine hands every fill of 96 spans or more to its GUI thread pool and waits for
// it. A frame of hundreds of small fills then spends more on waking pool threads than on pixels
// (most of a full repaint of a crowded grid). These fill in bands of rows small enough to stay on
// the painting thread, pixel for pixel as one call would: band edges fall on device rows.
namespace BandedFill {

// `QPainter::fillRect` for an unantialiased painter.
void fillRect(QPainter &painter, const QRectF &rect, const QColor &color);

// The device rows [first, last) that the painter can change: its system clip (a widget's paint
// region) or, for an image or pixmap, the device itself, and its own clip.
std::pair<int, int> paintableRows(const QPainter &painter);

// `QPainter::drawRoundedRect` (absolute radii) with the painter's pen, brush and hints.
void drawRoundedRect(QPainter &painter, const QRectF &rect, double xRadius, double yRadius);

} // namespace BandedFill
