#pragma once

#include "shared/animations/animation_controller.h"
#include "shared/widgets/overlays/overlay_entry.h"

#include <QPixmap>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <optional>

// A modal dialog on the window's overlay host over a barrier of black at 54 %: it fades and
// grows in over 250 ms and back out when closed. A tap on the barrier closes it without a value.
class FadeScaleDialog final : public OverlayEntry {
    Q_OBJECT
public:
    using DoneCallback = std::function<void(std::optional<QVariant> result)>;

    FadeScaleDialog(QWidget *dialog, DoneCallback done, QWidget *parent = nullptr);

    // Answers once: later calls do nothing.
    void close(std::optional<QVariant> result = std::nullopt);
    QWidget *dialog() const { return m_dialog; }
    double transitionValue() const { return m_controller.value(); }
    QRect dialogRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void settle();

    QPointer<QWidget> m_dialog;
    DoneCallback m_done;
    AnimationController m_controller;
    QPixmap m_snapshot;
    bool m_closing = false;
    bool m_started = false;
};

namespace NavigatorTransitions {
// Shows `dialog` on the overlay host of `context`'s window; `done` gets the value it closes with.
FadeScaleDialog *showFadeScaleDialog(QWidget *context, QWidget *dialog,
                                     FadeScaleDialog::DoneCallback done = {});
} // namespace NavigatorTransitions
