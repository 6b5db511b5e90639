#pragma once

#include <QFontMetricsF>
#include <QRectF>
#include <QString>

class QPainter;

// Figures that line up in columns: every ASCII digit takes a cell as wide as the font's widest
// digit. The distro's Qt has no switch for the font's own tabular figures, so the text is laid
// out in runs here instead.
namespace TabularText {

// Width of `text` with tabular digits.
double width(const QFontMetricsF &metrics, const QString &text);

// Draws `text` on one line in `rect` with the painter's font and pen; `alignment` takes the
// horizontal and vertical flags of `QPainter::drawText`.
void draw(QPainter &painter, const QRectF &rect, Qt::Alignment alignment, const QString &text);

} // namespace TabularText
