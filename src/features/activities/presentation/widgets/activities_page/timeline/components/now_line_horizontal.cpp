#include "features/activities/presentation/widgets/activities_page/timeline/components/now_line_horizontal.h"

#include "app/theme/app_gradients.h"
#include "app/theme/app_shadows.h"

#include <QPainter>

#include <algorithm>

namespace NowLineHorizontal {

namespace {

QRectF dotOf(const QRectF &row) {
    return QRectF(row.left(), row.center().y() - kDot / 2, kDot, kDot);
}

} // namespace

void paint(QPainter &painter, const QRectF &row, const QColor &color, double pulse) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF dot = dotOf(row);
    const QRectF line(dot.right(), row.center().y() - kLine / 2, std::max(0.0, row.right() - dot.right()),
                      kLine);
    if (!line.isEmpty()) painter.fillRect(line, AppGradients::horizontalFade(color, line));
    // The dot's glow swells with the pulse. One blur at the brightest step, faded by opacity: a blur
    // per step would miss the shadow cache.
    const QList<BoxShadow> brightest = AppShadows::pulseGlow(color, 1);
    const double opacity = painter.opacity();
    painter.setOpacity(opacity * AppShadows::pulseGlow(color, pulse).constFirst().color.alphaF() /
                       brightest.constFirst().color.alphaF());
    AppShadows::paint(painter, dot, kDot / 2, brightest);
    painter.setOpacity(opacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(dot);
    painter.restore();
}

QRectF pulseRect(const QRectF &row) {
    // One more pixel for the antialiased rim.
    const double reach = AppShadows::extent(AppShadows::pulseGlow(Qt::black, 1).constFirst()) + 1;
    return dotOf(row).adjusted(-reach, -reach, reach, reach);
}

} // namespace NowLineHorizontal
