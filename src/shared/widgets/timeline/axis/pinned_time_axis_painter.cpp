/*
 * Paints a copy of the hour band that stays fixed to the viewport while its labels follow the
 * horizontal scroll. An hour index becomes a viewport x by subtracting the scroll, and only
 * indexes near the visible span are visited. The label layouts live in one process-wide set, so
 * painting just places them, then draws the line along the bottom. The opacity is computed
 * separately and is not applied by the painting itself.
 */
#include "shared/widgets/timeline/axis/pinned_time_axis_painter.h"

#include "app/theme/app_typography.h"
#include "shared/utils/hairline.h"
#include "shared/widgets/timeline/timeline_metrics.h"

#include <QPainter>
#include <QStaticText>

#include <array>

#include <algorithm>
#include <cmath>

double PinnedTimeAxisPainter::opacityAt(double scrollY) {
    using namespace TimelineMetrics;
    return std::clamp((scrollY - kBandTop) / kBandHeight, 0.0, 1.0);
}

namespace {

struct HourLabels {
    QFont majorFont;
    QFont minorFont;
    std::array<QStaticText, 24> labels;
};

// "00:00" to "23:00" never change, so they are laid out once for the process.
const HourLabels &hourLabels() {
    static const HourLabels labels = [] {
        HourLabels made;
        made.majorFont = TextStyle{.size = TimelineMetrics::kLabelFontSize, .weight = 600}.font();
        made.minorFont = TextStyle{.size = TimelineMetrics::kLabelFontSize, .weight = 400}.font();
        for (int hour = 0; hour < 24; ++hour) {
            QStaticText label(QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0')));
            label.setTextFormat(Qt::PlainText);
            label.setPerformanceHint(QStaticText::AggressiveCaching);
            // Prepared with the font that painting sets for the same hour; a different font there
            // would make the static text lay itself out again.
            label.prepare(QTransform(), hour % 3 == 0 ? made.majorFont : made.minorFont);
            made.labels[size_t(hour)] = label;
        }
        return made;
    }();
    return labels;
}

} // namespace

void PinnedTimeAxisPainter::paint(QPainter &painter, const QSizeF &size) const {
    using namespace TimelineMetrics;
    painter.save();
    painter.setClipRect(QRectF(QPointF(0, 0), size));
    const HourLabels &labels = hourLabels();
    const int hours = (daysBefore + daysAfter + 1) * 24;
    const int first = std::max(0, int(std::floor((scrollX - kHourWidth) / kHourWidth)));
    const int last = std::min(hours - 1, int(std::ceil((scrollX + size.width() + kHourWidth) / kHourWidth)));
    for (int index = first; index <= last; ++index) {
        const double x = index * kHourWidth - scrollX;
        // The range can reach one hour too far: at a scroll of 2.5 hours it starts at index 1,
        // whose x of -1.5 hours is dropped here.
        if (x < -kHourWidth || x > size.width() + kHourWidth) {
            continue;
        }
        const int hour = index % 24;
        const bool major = hour % 3 == 0;
        const QStaticText &label = labels.labels[size_t(hour)];
        painter.setFont(major ? labels.majorFont : labels.minorFont);
        painter.setPen(major ? majorLabelColor : minorLabelColor);
        painter.drawStaticText(
            QPointF(x - label.size().width() / 2, (kBandHeight - label.size().height()) / 2), label);
    }
    const double r = devicePixelRatio * uiScale;
    const double w = 1 / r;
    // The line is one device pixel thick: a pixel ratio of 2 at a scale of 1 gives a w of 0.5.
    const double y = Hairline::snapToPixel(size.height() - w, r);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRectF(0, y, size.width(), w), lineColor);
    painter.restore();
}

bool PinnedTimeAxisPainter::shouldRepaint(const PinnedTimeAxisPainter &old) const {
    // The viewport size is an argument of painting, not a field, so a resize does not show up in
    // this comparison.
    return scrollX != old.scrollX || daysBefore != old.daysBefore || daysAfter != old.daysAfter ||
           lineColor != old.lineColor || majorLabelColor != old.majorLabelColor ||
           minorLabelColor != old.minorLabelColor || devicePixelRatio != old.devicePixelRatio ||
           uiScale != old.uiScale;
}
