#include "features/activities/presentation/widgets/activities_page/timeline/components/now_line_horizontal.h"

#include <QLinearGradient>
#include <QPainter>

namespace NowLineHorizontal {

namespace {
constexpr double kHaloGap = 2;
constexpr double kHaloGrowth = 3;
} // namespace

void paint(QPainter &painter, const QRectF &row, const QColor &color, double pulse) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(row.left() + kDot / 2, row.center().y());
    QColor glow = color;
    glow.setAlphaF(0.15 + 0.25 * pulse);
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    const double halo = kDot / 2 + kHaloGap + kHaloGrowth * pulse;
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

QRectF pulseRect(const QRectF &row) {
    const QPointF centre(row.left() + kDot / 2, row.center().y());
    // One more pixel for the antialiased rim.
    const double reach = kDot / 2 + kHaloGap + kHaloGrowth + 1;
    return QRectF(centre.x() - reach, centre.y() - reach, 2 * reach, 2 * reach);
}

} // namespace NowLineHorizontal
