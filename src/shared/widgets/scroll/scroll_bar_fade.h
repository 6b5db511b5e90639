#pragma once

#include "core/async/subscription.h"
#include "shared/animations/animation_controller.h"

#include <QObject>
#include <QRectF>

class QScrollBar;
class QWidget;

// The look of one scroll bar: 8 pixels thick at the interface's scale, a clear track and a round thumb that
// shows while the bar moves. The thumb fades in over 300 ms, stays 600 ms after the last step (or while the
// pointer holds it) and fades out over 300 ms. Only the bar repaints while it fades, and a faded
// thumb costs nothing. Scroll areas get one per bar with `SmoothScrollBehavior`; a bar that
// stands alone (a view that scrolls itself) installs it directly. A faded bar takes no repaints
// until it moves again.
class ScrollBarFade final : public QObject {
    Q_OBJECT
public:
    // Installs itself on the bar, which owns it; a bar that has one keeps it.
    static ScrollBarFade *install(QScrollBar *bar);
    // The fade installed on the bar, or none.
    static ScrollBarFade *of(const QScrollBar *bar);

    // Shows the thumb as a step of the bar does, for a view that moves its bar with signals blocked.
    void scrolled();
    // How far the thumb has faded in, 0 to 1.
    double opacity() const { return m_fade.value(); }
    // The thumb's place on its bar, in the bar's coordinates; empty when there is nothing to scroll.
    static QRectF thumbRect(const QScrollBar *bar);
    // The bars below `root` keep `logical` pixels clear at both ends of their length, so that a
    // thumb never runs into a panel's rounded corners.
    static void setMainAxisMargin(QWidget *root, double logical);
    // That margin of the bar, in its own pixels.
    double mainAxisMargin() const { return m_styledMargin; }

    static constexpr int kThickness = 8;
    static constexpr int kRadius = 4;
    static constexpr int kMinThumb = 18;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ScrollBarFade(QScrollBar *bar);
    void paintThumb();
    void applyStyle();

    QScrollBar *m_bar;
    AnimationController m_fade;
    Subscription m_hold;
    double m_styledScale = 0;
    double m_styledMargin = -1;
};
