#pragma once

#include "shared/animations/animation_controller.h"
#include "shared/widgets/kit_widget.h"

#include <QPixmap>
#include <QPointer>

// The frame around every routed page: for the first 2.2 s of the process a logo grows in,
// wiggles, swells and fades out with its background, uncovering the page, which is built and
// running underneath all along. Input reaches the page once 80 % of the time has passed.
class AnimatedAppSplash : public KitWidget {
    Q_OBJECT
public:
    struct Values {
        double logoOpacity;
        double entryScale;
        double wiggle; // radians
        double exitScale;
        double overlayOpacity;
    };

    explicit AnimatedAppSplash(QWidget *parent = nullptr);

    // The routed content, always shown underneath.
    void setChild(QWidget *child);
    QWidget *child() const { return m_child; }

    // The derived values at a point t of the 0..1 clock.
    static Values valuesAt(double t);
    double progress() const { return m_clock.value(); }
    bool isOverlayShown() const { return m_overlay != nullptr; }
    bool passesInput() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void tick();
    void paintOverlay(QPainter &painter);

    QWidget *m_child = nullptr;
    QPointer<QWidget> m_overlay;
    AnimationController m_clock;
    Subscription m_passInput;
    QPixmap m_logo;
};
