#pragma once

#include "core/async/subscription.h"
#include "shared/animations/animation_controller.h"
#include "shared/widgets/kit_widget.h"

#include <QPixmap>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class EdgeAutoScroller;
class DragFeedbackOverlay;

// A card that a 500 ms hold picks up and a release drops onto another card: the picture of the
// card follows the pointer on the window's overlay while the card stays behind faded; the card
// under the pointer, if its id differs, shows a border and takes the drop. The nearest scroll
// area scrolls while the card is held at its edge. Escape puts the card back. From the keyboard,
// Alt+Shift and an arrow drop the focused card onto its neighbour that way.
class ReorderableGridCard final : public KitWidget {
    Q_OBJECT
public:
    // How a drag ended: on another card, released anywhere else, or put back (Escape).
    enum class DragEnd { dropped, released, cancelled };

    struct Options {
        // With neither this nor `onDragEnded` a hold lifts nothing.
        std::function<void(const QString &draggedId, const QString &targetId)> onReorder;
        std::function<void()> onDragStarted;
        // After the drag's reorder, if any; not when the card goes away mid-drag.
        std::function<void(DragEnd)> onDragEnded;
        // None: the look's success green.
        std::optional<QColor> accentColor;
    };

    ReorderableGridCard(QString id, QWidget *child, Options options, QWidget *parent = nullptr);
    ~ReorderableGridCard() override;

    const QString &id() const { return m_id; }
    QWidget *child() const { return m_child; }
    bool isDragging() const { return m_dragging; }
    // A dragged card of another id is over this one.
    bool isDropTarget() const { return m_targeted; }
    double targetBorderOpacity() const { return m_border.value(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void pressed(QPointF globalPosition);
    void startDrag();
    void dragTo(QPointF globalPosition);
    void endDrag(bool drop, bool report = true);
    void setTargeted(bool targeted);
    ReorderableGridCard *cardAt(QPointF globalPosition) const;
    ReorderableGridCard *neighbourToward(int key) const;

    QString m_id;
    QWidget *m_child;
    Options m_options;
    QWidget *m_borderLayer;
    AnimationController m_border;
    Subscription m_hold;
    std::optional<QPointF> m_pressAt;
    QPointF m_pointer;
    QPointF m_grabOffset;
    QPixmap m_snapshot;
    QPointer<DragFeedbackOverlay> m_image;
    QPointer<ReorderableGridCard> m_target;
    std::unique_ptr<EdgeAutoScroller> m_scroller;
    bool m_dragging = false;
    bool m_targeted = false;
};
