/*
 * Paints the hour band of the timeline in content coordinates, limited to the exposed rectangle.
 * The band's background goes down first, then the labels of the hours near the exposed span, each
 * centred on its hour line. Laid-out labels come from a single process-wide entry that is rebuilt
 * when a painter arrives with other texts or label colours, so scrolling alone causes no new
 * layout.
 */
#include "shared/widgets/timeline/grid/timeline_grid_painter.h"

#include "app/theme/app_typography.h"
#include "shared/widgets/timeline/timeline_metrics.h"

#include <QPainter>
#include <QStaticText>

#include <array>
#include <cmath>

namespace {

struct LabelCache {
    QColor major;
    QColor minor;
    QStringList texts;
    std::array<QStaticText, 24> labels;
    std::array<QSizeF, 24> sizes;
    QFont majorFont;
    QFont minorFont;
    // Counts rebuilds of the entry, not single labels, and is what `labelLayouts` reports.
    int layouts = 0;
    bool valid = false;
};

// The painter runs on the UI thread only; one entry serves every timeline of the process.
LabelCache &cache() {
    static LabelCache instance;
    return instance;
}

const LabelCache &labelsFor(const TimelineGridPainter &painter) {
    LabelCache &c = cache();
    // The flag is checked first because a painter with default colours and no labels would
    // otherwise match the entry before it was ever filled.
    if (c.valid && c.major == painter.majorLabelColor && c.minor == painter.minorLabelColor &&
        c.texts == painter.labels) {
        return c;
    }
    c.major = painter.majorLabelColor;
    c.minor = painter.minorLabelColor;
    c.texts = painter.labels;
    c.majorFont = TextStyle{.size = TimelineMetrics::kLabelFontSize, .weight = 600}.font();
    c.minorFont = TextStyle{.size = TimelineMetrics::kLabelFontSize, .weight = 400}.font();
    for (int hour = 0; hour < 24; ++hour) {
        const bool major = hour % 3 == 0;
        // A list shorter than 24 yields empty texts for the missing hours instead of an
        // out-of-range access.
        QStaticText label(painter.labels.value(hour));
        label.setTextFormat(Qt::PlainText);
        label.setPerformanceHint(QStaticText::AggressiveCaching);
        label.prepare(QTransform(), major ? c.majorFont : c.minorFont);
        // The size has to be read before the label is moved away on the next line.
        c.sizes[hour] = label.size();
        c.labels[hour] = std::move(label);
    }
    ++c.layouts;
    c.valid = true;
    return c;
}

} // namespace

int TimelineGridPainter::labelLayouts() {
    return cache().layouts;
}

void TimelineGridPainter::paint(QPainter &painter, const QRectF &exposed) const {
    using namespace TimelineMetrics;
    const double width = contentWidth(daysBefore, daysAfter);
    const QRectF band = QRectF(0, kBandTop, width, kBandHeight).intersected(exposed);
    // Leaving here, before the labels are fetched, means exposing only the area outside the band
    // never triggers a layout.
    if (band.isEmpty()) {
        return;
    }
    painter.fillRect(band, bandColor);
    const LabelCache &labels = labelsFor(*this);
    // Hours whose label can reach into the exposed part: a label is at most an hour wide.
    const int firstHour = std::max(0, int(std::floor(exposed.left() / kHourWidth)) - 1);
    // One day before and one after make 72 hours, so the last index is 71 and the closing midnight
    // gets no label.
    const int lastHour =
        std::min((daysBefore + daysAfter + 1) * 24 - 1, int(std::ceil(exposed.right() / kHourWidth)) + 1);
    for (int index = firstHour; index <= lastHour; ++index) {
        const int hour = index % 24;
        const QSizeF size = labels.sizes[hour];
        // Index 0 is centred on x 0, so the left half of its label lies outside the content's
        // edge.
        const QPointF at(index * kHourWidth - size.width() / 2, kBandTop + (kBandHeight - size.height()) / 2);
        painter.setFont(hour % 3 == 0 ? labels.majorFont : labels.minorFont);
        painter.setPen(hour % 3 == 0 ? majorLabelColor : minorLabelColor);
        painter.drawStaticText(at, labels.labels[hour]);
    }
}

bool TimelineGridPainter::shouldRepaint(const TimelineGridPainter &old) const {
    return daysBefore != old.daysBefore || daysAfter != old.daysAfter || bandColor != old.bandColor ||
           majorLabelColor != old.majorLabelColor || minorLabelColor != old.minorLabelColor ||
           labels != old.labels;
}
