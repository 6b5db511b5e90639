#pragma once

#include <QColor>
#include <QRectF>
#include <QSizeF>

#include <optional>

class QPainter;

// The hour and day lines of a timeline, drawn over the viewport beneath the scrolled content:
// one physical pixel wide on the pixel grid, without anti-aliasing, skipping every line outside
// the visible width.
struct VerticalLinesOverlayPainter {
    double scrollX = 0;
    int daysBefore = 0;
    int daysAfter = 0;
    QColor dayLineColor;
    QColor hourLineColor;
    double devicePixelRatio = 1;
    double uiScale = 1;

    // `size` is the area the lines cover, its top left at the painter's origin.
    void paint(QPainter &painter, const QSizeF &size) const;
    bool shouldRepaint(const VerticalLinesOverlayPainter &old) const;
};

// Where the grid-lines overlay of a timeline lies in its frame at a vertical scroll.
struct TimelineGridLinesGeometry {
    // The lines' area: from under the band (70 at rest, up to 50) to the content's end.
    QRectF lines;
    // The hairline under the content's last row, while it is inside the frame.
    std::optional<QRectF> bottomLine;

    static TimelineGridLinesGeometry at(double scrollY, double contentHeight, double frameWidth,
                                        double frameHeight, double effectiveDpr);
};
