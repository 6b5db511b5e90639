#pragma once

#include "app/theme/app_shadows.h"
#include "core/async/latest_worker_answer.h"
#include "shared/animations/animation_controller.h"
#include "shared/widgets/overlays/overlay_entry.h"

#include <QImage>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <optional>

// A modal dialog on the window's overlay host over a barrier of black (54 % unless told
// otherwise): it fades and grows in over 250 ms and back out when closed. A tap on the barrier or
// Escape closes it without a value. By default the dialog's surface (fill, border, rounded
// corners, shadow) is drawn here in the look and at the scale of the host, and the content sits
// on it without a background of its own; the content's size hint gives the dialog's size, also
// when it changes later (`updateGeometry`). While it fades out, the pointer reaches what lies
// beside it at once, but a click where its surface still shows was meant for the dialog and
// reaches nothing.
class FadeScaleDialog final : public OverlayEntry {
    Q_OBJECT
public:
    bool belongsToScreen() const override { return true; }
    bool takesInput() const override { return !m_closing; }
    void dismiss() override { close(); }

    using DoneCallback = std::function<void(std::optional<QVariant> result)>;

    struct Options {
        double barrierOpacity = 0.54;
        // The content paints its own surface.
        bool ownSurface = false;
        // The room kept to the window's edges; none: the look's dialog room.
        std::optional<double> edgeInset;
        // The content covers the whole window and places its own panel; what it lets through
        // to the dialog is the barrier.
        bool panel = false;
        // The surface drawn here, when not the look's dialog surface and elevation.
        std::optional<QColor> surfaceColor;
        // The surface of menus and pickers in the current look, followed when the look changes.
        bool popupSurface = false;
        // The surface's corner radius, when not the look's dialog radius.
        std::optional<double> radius;
        std::optional<QList<BoxShadow>> shadows;
        // Where the dialog sits in the room left to it, from -1 (top) over 0 (centred) to 1.
        double verticalAlignment = 0;
    };

    FadeScaleDialog(QWidget *dialog, DoneCallback done, QWidget *parent = nullptr);
    FadeScaleDialog(QWidget *dialog, DoneCallback done, Options options, QWidget *parent = nullptr);

    // Answers once: later calls do nothing.
    void close(std::optional<QVariant> result = std::nullopt);
    QWidget *dialog() const { return m_dialog; }
    double transitionValue() const { return m_controller.value(); }
    // The dialog's surface, centred, kept clear of the window's edges.
    QRect dialogRect() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void environmentChanged() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void settle();
    void paintSurface(QPainter &painter, const QRectF &box) const;
    // Surface and content as one picture, for the frames of the transition.
    QImage snapshot();
    QSize snapshotSize() const;
    // The opening picture's blank canvas, made on a worker: touching megabytes of fresh memory
    // costs the UI thread more than drawing into them.
    void prepareCanvas();
    void takeOpeningSnapshot();
    int shadowExtent() const;
    QList<BoxShadow> shadows() const;

    QPointer<QWidget> m_dialog;
    DoneCallback m_done;
    Options m_options;
    AnimationController m_controller;
    QImage m_snapshot;
    QImage m_canvas;
    LatestWorkerAnswer m_canvasAnswer;
    QPointer<QWidget> m_focusBefore;
    bool m_closing = false;
    bool m_started = false;
    // The opening picture is still to be taken: the frames until then draw the barrier only.
    bool m_snapshotPending = false;
    bool m_snapshotQueued = false;
};

namespace NavigatorTransitions {
// Shows `dialog` on the overlay host of `context`'s window; `done` gets the value it closes with.
FadeScaleDialog *showFadeScaleDialog(QWidget *context, QWidget *dialog,
                                     FadeScaleDialog::DoneCallback done = {},
                                     FadeScaleDialog::Options options = {});
} // namespace NavigatorTransitions
