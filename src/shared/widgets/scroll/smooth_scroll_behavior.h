#pragma once

#include "core/async/subscription.h"
#include "shared/animations/animation_controller.h"

#include <QObject>
#include <QPointer>
#include <QRectF>

#include <memory>

class QAbstractScrollArea;
class QScrollBar;

// The scrolling of every scrollable view: wheels and trackpads scroll, touch drags scroll with a
// bounce at the ends, mouse drags do not (they are free for selection and dragging). The
// scroll bars are 8 pixels thick with round thumbs that show while their own axis scrolls: a
// thumb fades in over 300 ms, stays 600 ms after the last step and fades out over 300 ms. A
// faded thumb costs nothing: its bar is not painted again until the view scrolls.
class SmoothScrollBehavior final : public QObject {
    Q_OBJECT
public:
    // Installs itself on the area, which owns it; an area that has one already keeps it as it is.
    static SmoothScrollBehavior *install(QAbstractScrollArea *area, bool bounces = true);

    ~SmoothScrollBehavior() override;

    // Stops one axis hard at its ends; the other keeps its own physics.
    void clampAxis(Qt::Orientation axis);
    bool bouncesAlong(Qt::Orientation axis) const;
    // How far the axis's thumb has faded in, 0 to 1.
    double thumbOpacity(Qt::Orientation axis) const;
    bool isThumbShown() const { return thumbOpacity(Qt::Horizontal) > 0 || thumbOpacity(Qt::Vertical) > 0; }
    // The thumb's place on its bar, in the bar's coordinates; empty when there is nothing to scroll.
    static QRectF thumbRect(const QScrollBar *bar);

    static constexpr int kThickness = 8;
    static constexpr int kRadius = 4;
    static constexpr int kMinThumb = 18;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Thumb {
        QPointer<QScrollBar> bar;
        std::unique_ptr<AnimationController> fade;
        Subscription hold;
    };

    SmoothScrollBehavior(QAbstractScrollArea *area, bool bounces);
    void setBounces(Qt::Orientation axis, bool bounces);
    void scrolled(Thumb &thumb);
    void paintThumb(const Thumb &thumb);
    void applyStyle();
    Thumb &thumbFor(Qt::Orientation axis) { return axis == Qt::Horizontal ? m_horizontal : m_vertical; }
    const Thumb &thumbFor(Qt::Orientation axis) const {
        return axis == Qt::Horizontal ? m_horizontal : m_vertical;
    }

    QPointer<QAbstractScrollArea> m_area;
    QPointer<QWidget> m_viewport;
    Thumb m_horizontal;
    Thumb m_vertical;
};
