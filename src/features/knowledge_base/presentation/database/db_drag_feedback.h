#pragma once

#include "shared/widgets/overlays/overlay_entry.h"

#include <functional>

// What a database view drags, drawn on the window's overlay host so the view's edges never cut
// it. It takes no input: the dragging view keeps the mouse. It goes with the drag, or with the
// view that made it.
class DbDragFeedback final : public OverlayEntry {
    Q_OBJECT
public:
    using Painter = std::function<void(QPainter &painter, const QRectF &rect)>;

    // Shown over `source`'s window; place it with `moveTo` before it is first painted.
    static DbDragFeedback *show(QWidget *source, Painter paint);
    // Puts it at `rect`, given in `source`'s coordinates.
    void moveTo(const QRectF &rect);
    void close();

    QRect placement(QSize) const override { return geometry(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DbDragFeedback(QWidget *source, Painter paint);

    QWidget *m_source;
    Painter m_paint;
};
