/*
 * Works out where the current-time marker stands and paints it. Two placement functions split the
 * vertical scroll range at the band's lower edge, so at most one of them yields a column for a
 * given scroll. The painter and the repaint rectangle both derive the dot from that column and
 * must keep the same formula, or a pulse step would leave part of the glow stale.
 */
#include "shared/widgets/timeline/now/now_line_vertical.h"

#include "app/theme/app_gradients.h"
#include "app/theme/app_shadows.h"
#include "shared/widgets/timeline/timeline_metrics.h"

#include <QPainter>

#include <algorithm>

namespace NowLineVertical {

void paint(QPainter &painter, const QRectF &column, const QColor &color, double pulse) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF dot(column.center().x() - kDot / 2, column.top(), kDot, kDot);
    // In a column shorter than the dot the bar's height becomes 0, and only the dot and its glow
    // are drawn.
    const QRectF bar(column.center().x() - kBarWidth / 2, dot.bottom(), kBarWidth,
                     std::max(0.0, column.bottom() - dot.bottom()));
    if (!bar.isEmpty()) {
        painter.fillRect(bar, AppGradients::verticalFade(color, bar));
    }
    // One blur at the brightest step, faded by opacity: a blur per step would miss the shadow cache.
    const QList<BoxShadow> brightest = AppShadows::pulseGlow(color, 1);
    const double opacity = painter.opacity();
    // The ratio of the two alphas is multiplied into the opacity already set, so a caller's own
    // fading still applies to the glow.
    painter.setOpacity(opacity * AppShadows::pulseGlow(color, pulse)[0].color.alphaF() /
                       brightest[0].color.alphaF());
    AppShadows::paint(painter, dot, kDot / 2, brightest);
    painter.setOpacity(opacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(dot);
    painter.restore();
}

QRectF pulseRect(const QRectF &column) {
    const QRectF dot(column.center().x() - kDot / 2, column.top(), kDot, kDot);
    // One more pixel for the antialiased rim.
    const double reach = AppShadows::extent(AppShadows::pulseGlow(Qt::black, 1)[0]) + 1;
    return dot.adjusted(-reach, -reach, reach, reach);
}

std::optional<QRectF> scrollingColumn(double nowX, double scrollX, double scrollY, double contentHeight,
                                      std::optional<double> viewportWidth) {
    using namespace TimelineMetrics;
    // Scroll 70 itself still belongs to the scrolling form; the pinned form starts just above it,
    // which leaves neither a gap nor an overlap.
    if (scrollY > kBandBottom) {
        return std::nullopt;
    }
    const double x = nowX - scrollX;
    if (viewportWidth && (x < 0 || x > *viewportWidth)) {
        return std::nullopt;
    }
    // The dot's centre sits on the band's lower edge.
    return QRectF(x - 5, kBandBottom - kDot / 2 - scrollY, kWidth, contentHeight - (kBandBottom - kDot / 2));
}

std::optional<QRectF> pinnedColumn(double nowX, double scrollX, double scrollY, double contentHeight) {
    using namespace TimelineMetrics;
    if (scrollY <= kBandBottom) {
        return std::nullopt;
    }
    // The height makes the column end where the content ends: for content 400 at scroll 100 it is
    // 256, and from the top at 44 that reaches 300, which is 400 less 100.
    const double height = std::max(0.0, contentHeight - scrollY - kBandHeight + kDot / 2);
    if (height <= 0) {
        return std::nullopt;
    }
    return QRectF(nowX - scrollX - 5, kBandHeight - kDot / 2, kWidth, height);
}

} // namespace NowLineVertical
