#include "shared/widgets/scroll/sideways_scroll_bar.h"

#include "shared/widgets/scroll/scroll_bar_fade.h"

#include <QtMath>

#include <algorithm>

SidewaysScrollBar::SidewaysScrollBar(QWidget *parent) : QScrollBar(Qt::Horizontal, parent) {
    // Over a view that shows a resize or grab cursor the bar keeps the plain one.
    setCursor(Qt::ArrowCursor);
    hide();
    m_fade = ScrollBarFade::install(this);
}

void SidewaysScrollBar::follow(double overflow, double offset, int pageStep, int singleStep) {
    const int maximum = qCeil(std::max(0.0, overflow));
    const int before = value();
    {
        const QSignalBlocker quiet(this);
        setRange(0, maximum);
        setPageStep(pageStep);
        setSingleStep(singleStep);
        setValue(qRound(offset));
        setVisible(maximum > 0);
    }
    // Moved without its signals: the thumb still shows that the view scrolled.
    if (value() != before) m_fade->scrolled();
}

void SidewaysScrollBar::placeAlongBottomOf(const QRect &area) {
    const int thickness = sizeHint().height();
    setGeometry(area.left(), area.bottom() + 1 - thickness, area.width(), thickness);
}
