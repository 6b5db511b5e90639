#pragma once

#include <QColor>
#include <QRectF>
#include <QStringList>

class QPainter;

// The hour-label band of a timeline's content (y 20 to 70): the band's fill and the 24 labels of
// every shown day, centred on their hour's line. The laid-out labels are kept in one
// process-wide cache, replaced only when the colours or the texts change, so scrolling lays out
// nothing.
struct TimelineGridPainter {
    int daysBefore = 0;
    int daysAfter = 0;
    QColor bandColor;
    QColor majorLabelColor;
    QColor minorLabelColor;
    // One per hour, 0 to 23.
    QStringList labels;

    // In content coordinates; only what meets `exposed` is drawn.
    void paint(QPainter &painter, const QRectF &exposed) const;
    bool shouldRepaint(const TimelineGridPainter &old) const;

    // How often the cache has been rebuilt in this process.
    static int labelLayouts();
};
