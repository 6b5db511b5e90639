#pragma once

#include <QColor>
#include <QSizeF>

class QPainter;

// The sticky copy of the hour band, shown at the top of the frame once the content has scrolled
// up past the band. It always reads "HH:00", whatever the time format, and draws its labels over
// the viewport only.
struct PinnedTimeAxisPainter {
    double scrollX = 0;
    int daysBefore = 0;
    int daysAfter = 0;
    QColor lineColor;
    QColor majorLabelColor;
    QColor minorLabelColor;
    double devicePixelRatio = 1;
    double uiScale = 1;

    // The band's opacity at a vertical scroll: 0 up to 20, fading in until 70.
    static double opacityAt(double scrollY);

    // The band's contents (labels and bottom line) in a `size` area at the painter's origin.
    void paint(QPainter &painter, const QSizeF &size) const;
    bool shouldRepaint(const PinnedTimeAxisPainter &old) const;
};
