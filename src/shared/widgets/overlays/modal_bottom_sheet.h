#pragma once

#include "shared/animations/animation_controller.h"
#include "shared/widgets/overlays/overlay_entry.h"

#include <QPointer>
#include <QVariant>

#include <functional>
#include <optional>

// A modal sheet on the window's overlay host: it slides up from the bottom over a dimmed
// barrier, on the page background with rounded top corners. A click on the barrier, Escape or
// dragging its top edge down closes it without a value.
class ModalBottomSheet final : public OverlayEntry {
    Q_OBJECT
public:
    bool belongsToScreen() const override { return true; }
    void dismiss() override { close(); }

    using DoneCallback = std::function<void(std::optional<QVariant> result)>;

    struct Options {
        // The sheet's height as a fraction of the window's; none: the content's size hint, also
        // when it changes later (`updateGeometry`).
        std::optional<double> heightFraction;
        // Of the top corners, in logical pixels.
        double radius = 20;
        // Standing out from the page beneath: a border on the top and sides and a shadow above.
        bool raised = false;
    };

    ModalBottomSheet(QWidget *sheet, DoneCallback done, Options options, QWidget *parent = nullptr);

    // Answers once: later calls do nothing.
    void close(std::optional<QVariant> result = std::nullopt);
    QWidget *sheet() const { return m_sheet; }
    bool isClosing() const { return m_closing; }
    // Where the sheet rests when fully open.
    QRect sheetRect() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void environmentChanged() override;

private:
    void layoutSheet();

    QPointer<QWidget> m_sheet;
    DoneCallback m_done;
    Options m_options;
    AnimationController m_controller;
    QPointer<QWidget> m_focusBefore;
    std::optional<double> m_dragStart;
    double m_dragOffset = 0;
    bool m_closing = false;
    bool m_started = false;
};

namespace NavigatorTransitions {
// Shows `sheet` as a modal bottom sheet on the overlay host of `context`'s window; `done` gets
// the value it closes with.
ModalBottomSheet *showModalBottomSheet(QWidget *context, QWidget *sheet,
                                       ModalBottomSheet::DoneCallback done = {},
                                       ModalBottomSheet::Options options = {});
} // namespace NavigatorTransitions
