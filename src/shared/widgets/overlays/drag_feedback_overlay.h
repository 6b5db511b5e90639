#pragma once

#include <QPixmap>
#include <QPoint>
#include <QWidget>

// A drag's floating feedback, drawn above everything on the window's OverlayHost; takes no input.
// The view that owns the drag keeps the mouse and its drop markers; this only shows what moves.
class DragFeedbackOverlay final : public QWidget {
    Q_OBJECT
public:
    // Shown on the host that encloses `context`, the hot spot (logical pixels of the image) at
    // the pointer's current position. Deleted with `context`.
    static DragFeedbackOverlay *show(QWidget *context, const QPixmap &image, QPoint hotSpot);
    // A transparent image of `logicalSize` at the device pixel ratio of `context`'s window, for
    // painting the feedback sharp on any screen.
    static QPixmap blankImage(const QWidget *context, QSizeF logicalSize);

    void moveTo(QPoint globalPos); // hot spot follows the pointer
    void setImage(const QPixmap &image, QPoint hotSpot);
    void setOpacity(qreal opacity);
    void finish(); // hides and deletes later

    QPoint hotSpot() const { return m_hotSpot; }
    qreal opacity() const { return m_opacity; }
    // Where the hot spot is, in global coordinates.
    QPoint globalHotSpot() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    explicit DragFeedbackOverlay(QWidget *host);
    void place();

    QPixmap m_image;
    QPoint m_hotSpot;
    QPoint m_pointer; // in the host's coordinates
    qreal m_opacity = 1.0;
};
