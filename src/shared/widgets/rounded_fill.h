#pragma once

#include <QColor>
#include <QRectF>
#include <QtGlobal>

class QPainter;

// An antialiased rounded rectangle in one colour, without a pen, pixel for pixel as
// `QPainter::drawRoundedRect` fills it, copied from a picture kept per size, colour and place
// within the device pixel: a list's rows repeat the same few badges and boxes, and rasterising a
// curved shape costs far more than copying one (in bands, so that Qt keeps the fill on the
// painting thread, several times more). Under a rotation, a shear or painter opacity it is filled
// as `BandedFill::drawRoundedRect` fills it. UI thread only.
namespace RoundedFill {

// `radius` is absolute, in the painter's coordinates.
void fill(QPainter &painter, const QRectF &rect, double radius, const QColor &color);

// What the kept pictures hold now, in bytes; bounded whatever is filled.
qint64 keptBytes();

} // namespace RoundedFill
