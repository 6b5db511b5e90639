#pragma once

#include "shared/animations/animation_controller.h"
#include "shared/widgets/overlays/overlay_entry.h"

#include <QPixmap>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <optional>

// A modal dialog on the window's overlay host over a barrier of black at 54 %: it fades and
// grows in over 250 ms and back out when closed. A tap on the barrier or Escape closes it
// without a value. The dialog's surface (fill, border, rounded corners, shadow) is drawn here in
// the look and at the scale of the host; the content sits on it and paints no background of its
// own. The content's size hint, in this widget's pixels, gives the dialog's size.
class FadeScaleDialog final : public OverlayEntry {
    Q_OBJECT
public:
    using DoneCallback = std::function<void(std::optional<QVariant> result)>;

    FadeScaleDialog(QWidget *dialog, DoneCallback done, QWidget *parent = nullptr);

    // Answers once: later calls do nothing.
    void close(std::optional<QVariant> result = std::nullopt);
    QWidget *dialog() const { return m_dialog; }
    double transitionValue() const { return m_controller.value(); }
    // The dialog's surface, centred, kept clear of the window's edges.
    QRect dialogRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void environmentChanged() override;

private:
    void settle();
    void paintSurface(QPainter &painter, const QRectF &box) const;
    // Surface and content as one picture, for the frames of the transition.
    QPixmap snapshot();
    int shadowExtent() const;

    QPointer<QWidget> m_dialog;
    DoneCallback m_done;
    AnimationController m_controller;
    QPixmap m_snapshot;
    QPointer<QWidget> m_focusBefore;
    bool m_closing = false;
    bool m_started = false;
};

namespace NavigatorTransitions {
// Shows `dialog` on the overlay host of `context`'s window; `done` gets the value it closes with.
FadeScaleDialog *showFadeScaleDialog(QWidget *context, QWidget *dialog,
                                     FadeScaleDialog::DoneCallback done = {});
} // namespace NavigatorTransitions
