#pragma once

#include "shared/widgets/scroll/scroll_bar_fade.h"

#include <QObject>
#include <QPointer>

class QAbstractScrollArea;
class QScrollBar;

// The scrolling of every scrollable view: wheels and trackpads scroll, touch drags scroll with a
// bounce at the ends, mouse drags do not (they are free for selection and dragging). Each of the
// view's bars gets a `ScrollBarFade`: 8 pixels thick, its thumb shown only while its own axis
// scrolls.
class SmoothScrollBehavior final : public QObject {
    Q_OBJECT
public:
    // Installs itself on the area, which owns it; an area that has one already keeps it as it is.
    static SmoothScrollBehavior *install(QAbstractScrollArea *area, bool bounces = true);
    // The behaviour installed on the area, or none.
    static SmoothScrollBehavior *of(const QAbstractScrollArea *area);

    ~SmoothScrollBehavior() override;

    // Stops one axis hard at its ends; the other keeps its own physics.
    void clampAxis(Qt::Orientation axis);
    // Both axes bounce, or both stop hard (a view whose physics follows the window's width).
    void setBounces(bool bounces);
    bool bouncesAlong(Qt::Orientation axis) const;
    // How far the axis's thumb has faded in, 0 to 1.
    double thumbOpacity(Qt::Orientation axis) const;
    bool isThumbShown() const { return thumbOpacity(Qt::Horizontal) > 0 || thumbOpacity(Qt::Vertical) > 0; }
    static QRectF thumbRect(const QScrollBar *bar) { return ScrollBarFade::thumbRect(bar); }

    static constexpr int kThickness = ScrollBarFade::kThickness;
    static constexpr int kRadius = ScrollBarFade::kRadius;
    static constexpr int kMinThumb = ScrollBarFade::kMinThumb;

private:
    SmoothScrollBehavior(QAbstractScrollArea *area, bool bounces);
    void setAxisBounces(Qt::Orientation axis, bool bounces);

    QPointer<QAbstractScrollArea> m_area;
    QPointer<QWidget> m_viewport;
    QPointer<ScrollBarFade> m_horizontal;
    QPointer<ScrollBarFade> m_vertical;
};
