#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

class KnowledgeBlockEditorView;
class QKeyEvent;
class QMouseEvent;
class QPainter;

// Dragging the selected text of the live block with the mouse. A press inside the selection arms
// it; moving past the drag distance carries the text to a drop caret in any text block of the page,
// and the release moves it there with its marks, or copies it with Ctrl held, as one undo step.
// Escape cancels; a press released without moving places the caret. The selection, and with it the
// X11 primary selection, stays as it is until the drop. In-process and painted by the editor, with
// no drag-and-drop session of the window system.
class EditorTextDrag {
public:
    explicit EditorTextDrag(KnowledgeBlockEditorView &editor);

    // Pointer and key events of the editor view; true when the drag took them.
    bool press(QMouseEvent *event);
    bool move(QMouseEvent *event);
    bool release(QMouseEvent *event);
    bool keyPress(QKeyEvent *event);
    bool keyRelease(QKeyEvent *event);
    void paint(QPainter &painter);

    bool isDragging() const { return m_dragging; }
    // Where the text would land now: a text block and an offset in it; none where it cannot.
    struct Drop {
        QString blockId;
        int offset = 0;
        bool operator==(const Drop &) const = default;
    };
    const std::optional<Drop> &drop() const { return m_drop; }
    // The rows scrolled under a still pointer: the drop place follows them.
    void followScroll();

private:
    bool isOverSelection(QPointF viewPoint) const;
    bool sourceStillHoldsPiece() const;
    std::optional<Drop> dropAt(QPointF viewPoint);
    std::optional<QRectF> caretRectOf(const Drop &drop) const;
    void setDrop(std::optional<Drop> drop);
    void finish();

    KnowledgeBlockEditorView &m_editor;
    bool m_armed = false;
    bool m_dragging = false;
    QPointF m_pressPoint;
    QPointF m_pointer;
    QString m_sourceId;
    int m_from = 0;
    int m_to = 0;
    // What was picked up: a drop moves it only while the source still holds it there.
    QString m_piece;
    std::optional<Drop> m_drop;
};
