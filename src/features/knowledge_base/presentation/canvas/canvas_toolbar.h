#pragma once

#include "shared/widgets/kit_widget.h"

#include <QList>
#include <QPixmap>
#include <QRectF>

// The canvas's floating panel of tools. It holds no canvas state: the editor tells it the tool
// and what is possible, and it answers with actions. Reached by mouse, and by Tab, the arrows
// and Enter or Space.
class CanvasToolbar final : public KitWidget {
    Q_OBJECT
public:
    enum class Action {
        textCard,
        rectangle,
        ellipse,
        sticky,
        pen,
        undo,
        redo,
        remove,
        zoomIn,
        zoomOut,
        resetView
    };
    struct Status {
        bool penActive = false;
        bool canUndo = false;
        bool canRedo = false;
        bool hasSelection = false;

        bool operator==(const Status &) const = default;
    };

    explicit CanvasToolbar(QWidget *parent = nullptr);

    void setVertical(bool vertical);
    bool isVertical() const { return m_vertical; }
    void setStatus(Status status);
    const Status &status() const { return m_status; }
    bool isEnabled(Action action) const;
    // Where the panel itself lies inside the widget (the rest is room for its shadow).
    QRectF panelRect() const;
    // The button of an action, in widget coordinates.
    QRectF buttonRect(Action action) const;
    // The English tooltip of an action, in every language.
    static QString tooltip(Action action);

signals:
    void triggered(CanvasToolbar::Action action);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool event(QEvent *event) override;
    void environmentChanged() override;

private:
    struct Item {
        std::optional<Action> action;
        QRectF rect;
    };
    void relayout();
    int itemAt(QPointF point) const;
    void activate(int index);
    void moveFocus(int step);

    // The panel with its shadow, made once per size and look: the blur is costly and the canvas
    // paints under the toolbar on every pan.
    QPixmap m_backdrop;
    QString m_backdropKey;
    bool m_vertical = true;
    Status m_status;
    QList<Item> m_items;
    int m_hovered = -1;
    int m_pressed = -1;
    int m_focused = 0;
    bool m_showFocus = false;
};
