/*
 * Computes where a timeline's vertical lines and the hairline under its content lie, and draws the
 * vertical lines. The geometry step turns the scroll position into an area below the band; the
 * painter then fills one thin rectangle per hour inside that area, so the caller must first move
 * the painter's origin to the area's top. Both snap to physical pixels through the same ratio,
 * device pixel ratio times interface scale.
 */
#include "shared/widgets/timeline/grid/vertical_lines_overlay_painter.h"

#include "shared/utils/hairline.h"
#include "shared/widgets/banded_fill.h"
#include "shared/widgets/timeline/timeline_metrics.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

void VerticalLinesOverlayPainter::paint(QPainter &painter, const QSizeF &size) const {
    using namespace TimelineMetrics;
    const double r = devicePixelRatio * uiScale;
    const double w = Hairline::width(r);
    const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Lines stand at hour starts only, so the midnight closing the last day has none: a single day
    // gives indexes 0 to 23, and nothing at x 1200.
    const int hours = (daysBefore + daysAfter + 1) * 24;
    // Only the hours whose line can fall in −w … width.
    const int first = std::max(0, int(std::floor((scrollX - w) / kHourWidth)));
    const int last = std::min(hours - 1, int(std::ceil((scrollX + size.width()) / kHourWidth)));
    for (int index = first; index <= last; ++index) {
        const double x = index * kHourWidth - scrollX;
        if (x < -w || x > size.width()) {
            continue;
        }
        // A tall translucent line in one call would go to Qt's thread pool in pieces.
        BandedFill::fillRect(painter, QRectF(std::round(x * r) / r, 0, w, size.height()),
                             index % 24 == 0 ? dayLineColor : hourLineColor);
    }
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
}

bool VerticalLinesOverlayPainter::shouldRepaint(const VerticalLinesOverlayPainter &old) const {
    return scrollX != old.scrollX || daysBefore != old.daysBefore || daysAfter != old.daysAfter ||
           dayLineColor != old.dayLineColor || hourLineColor != old.hourLineColor ||
           devicePixelRatio != old.devicePixelRatio || uiScale != old.uiScale;
}

TimelineGridLinesGeometry TimelineGridLinesGeometry::at(double scrollY, double contentHeight,
                                                        double frameWidth, double frameHeight,
                                                        double effectiveDpr) {
    using namespace TimelineMetrics;
    TimelineGridLinesGeometry geometry;
    // The area's top follows the band upwards until it sticks: 70 at scroll 0, 62 at scroll 8, and
    // 50 from scroll 20 on.
    const double top = std::clamp(kBandTop - scrollY, 0.0, kBandTop) + kBandHeight;
    const double height = std::max(0.0, contentHeight - scrollY - top);
    geometry.lines = QRectF(0, top, frameWidth, height);
    const double r = effectiveDpr;
    // Rounding down to a physical pixel keeps the hairline sharp and inside the content: with 101
    // left and a ratio of 1.5, 151.5 becomes 151, so the line fills pixel 150, from y 100 to
    // 100.67.
    const double bottom = std::floor((contentHeight - scrollY) * r) / r;
    const double lineTop = bottom - 1 / r;
    if (contentHeight - scrollY > top && lineTop >= 0 && bottom <= frameHeight) {
        geometry.bottomLine = QRectF(0, lineTop, frameWidth, 1 / r);
    }
    return geometry;
}
