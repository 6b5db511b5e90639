/*
 * Computes dot positions in logical units and scales them only when drawing, so the number of dots
 * follows the logical width.
 */
#include "features/activities/presentation/widgets/activities_page/timeline/components/horizontal_dotted_line_painter.h"

#include <QPainter>

namespace HorizontalDottedLinePainter {

// A width of 20 gives 3.5, 10.5 and 17.5 from the left, but 16.5, 9.5 and 2.5 when aligned right,
// in falling order.
QList<double> dotCentres(double width, bool alignRight) {
    QList<double> centres;
    if (alignRight) {
        for (double x = width - kInset; x >= 0; x -= kSpacing)
            centres << x;
    } else {
        for (double x = kInset; x < width; x += kSpacing)
            centres << x;
    }
    return centres;
}

void paint(QPainter &painter, const QRectF &area, const QColor &color, bool alignRight, double scale) {
    // The width is divided by the scale below; a scale of zero would make it infinite and the dot
    // loop endless.
    if (area.width() <= 0 || scale <= 0) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const double y = area.center().y();
    const double radius = kRadius * scale;
    for (const double x : dotCentres(area.width() / scale, alignRight))
        painter.drawEllipse(QPointF(area.left() + x * scale, y), radius, radius);
    painter.restore();
}

} // namespace HorizontalDottedLinePainter
