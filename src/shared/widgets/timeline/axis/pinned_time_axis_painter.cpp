#include "shared/widgets/timeline/axis/pinned_time_axis_painter.h"

#include "app/theme/app_typography.h"
#include "shared/utils/hairline.h"
#include "shared/widgets/timeline/timeline_metrics.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

double PinnedTimeAxisPainter::opacityAt(double scrollY) {
    using namespace TimelineMetrics;
    return std::clamp((scrollY - kBandTop) / kBandHeight, 0.0, 1.0);
}

void PinnedTimeAxisPainter::paint(QPainter &painter, const QSizeF &size) const {
    using namespace TimelineMetrics;
    painter.save();
    painter.setClipRect(QRectF(QPointF(0, 0), size));
    const QFont majorFont = TextStyle{.size = kLabelFontSize, .weight = 600}.font();
    const QFont minorFont = TextStyle{.size = kLabelFontSize, .weight = 400}.font();
    const QFontMetricsF majorMetrics(majorFont);
    const QFontMetricsF minorMetrics(minorFont);
    const int hours = (daysBefore + daysAfter + 1) * 24;
    const int first = std::max(0, int(std::floor((scrollX - kHourWidth) / kHourWidth)));
    const int last = std::min(hours - 1, int(std::ceil((scrollX + size.width() + kHourWidth) / kHourWidth)));
    for (int index = first; index <= last; ++index) {
        const double x = index * kHourWidth - scrollX;
        if (x < -kHourWidth || x > size.width() + kHourWidth) {
            continue;
        }
        const int hour = index % 24;
        const bool major = hour % 3 == 0;
        const QString label = QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0'));
        const QFontMetricsF &metrics = major ? majorMetrics : minorMetrics;
        const double labelWidth = metrics.horizontalAdvance(label);
        painter.setFont(major ? majorFont : minorFont);
        painter.setPen(major ? majorLabelColor : minorLabelColor);
        painter.drawText(QRectF(x - labelWidth / 2, (kBandHeight - metrics.height()) / 2, labelWidth + 1,
                                metrics.height()),
                         Qt::AlignLeft | Qt::AlignTop, label);
    }
    const double r = devicePixelRatio * uiScale;
    const double w = 1 / r;
    const double y = Hairline::snapToPixel(size.height() - w, r);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRectF(0, y, size.width(), w), lineColor);
    painter.restore();
}

bool PinnedTimeAxisPainter::shouldRepaint(const PinnedTimeAxisPainter &old) const {
    return scrollX != old.scrollX || daysBefore != old.daysBefore || daysAfter != old.daysAfter ||
           lineColor != old.lineColor || majorLabelColor != old.majorLabelColor ||
           minorLabelColor != old.minorLabelColor || devicePixelRatio != old.devicePixelRatio ||
           uiScale != old.uiScale;
}
