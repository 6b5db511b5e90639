#include "features/activities/presentation/widgets/activities_page/timeline/components/now_line_horizontal.h"

#include <QLinearGradient>
#include <QPainter>

namespace NowLineHorizontal {

void paint(QPainter &painter, const QRectF &row, const QColor &color, double pulse) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(row.left() + kDot / 2, row.center().y());
    QColor glow = color;
    glow.setAlphaF(0.15 + 0.25 * pulse);
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    const double halo = kDot / 2 + 2 + 3 * pulse;
    painter.drawEllipse(centre, halo, halo);
    painter.setBrush(color);
    painter.drawEllipse(centre, kDot / 2, kDot / 2);
    const QRectF line(centre.x(), centre.y() - kLine / 2, row.right() - centre.x(), kLine);
    QLinearGradient fade(line.topLeft(), line.topRight());
    QColor clear = color;
    clear.setAlpha(0);
    fade.setColorAt(0, color);
    fade.setColorAt(1, clear);
    painter.fillRect(line, fade);
    painter.restore();
}

} // namespace NowLineHorizontal
