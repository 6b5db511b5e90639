#pragma once

#include "core/async/subscription.h"
#include "shared/animations/animation_controller.h"
#include "shared/widgets/overlays/overlay_entry.h"

#include <chrono>
#include <functional>

// A floating plate near the bottom of the window: slides in with a fade over 400 ms, stays for
// `duration` (counted from its appearance, the entrance included) and slides out again.
// `dismiss` closes it early; `onDismissed` runs once, after the exit, and the plate then leaves
// its overlay host.
class NotificationPlate : public OverlayEntry {
    Q_OBJECT
public:
    using ContentBuilder = std::function<QWidget *(NotificationPlate *plate, std::function<void()> dismiss)>;

    NotificationPlate(QColor accentColor, std::chrono::milliseconds duration, ContentBuilder contentBuilder,
                      std::function<void()> onDismissed, QWidget *parent = nullptr);

    void dismiss();
    bool isDismissing() const { return m_dismissing; }
    // The eased entrance: 0 hidden, 1 in place.
    double visibility() const;
    QColor accentColor() const { return m_accent; }
    QWidget *content() const { return m_content; }
    // The plate's box, without the room left for its shadow.
    QRect boxRect() const;

    QRect placement(QSize hostSize) const override;

signals:
    // Its exit has begun: it takes nothing more.
    void dismissing();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void environmentChanged() override;

private:
    double shadowRoom() const;
    QMargins contentPadding() const;
    void applyVisibility();

    QColor m_accent;
    std::chrono::milliseconds m_duration;
    std::function<void()> m_onDismissed;
    QWidget *m_content = nullptr;
    AnimationController m_controller;
    Subscription m_timer;
    bool m_started = false;
    bool m_dismissing = false;
    bool m_dismissedCalled = false;
};
