#pragma once

#include "features/knowledge_base/presentation/editor/blocks/simple_table_state.h"
#include "shared/widgets/kit_widget.h"
#include "shared/widgets/squeeze_caret_field.h"

#include <QHash>
#include <QPointer>
#include <QRectF>

#include <memory>
#include <optional>

#include <QPlainTextEdit>

// A simple table painted from one cached layout; only the cell being edited is a widget. On
// windows 800 px and wider, handles beside each row and above each column open the line menu,
// drag lines to new places and resize columns; the add bars and the delete button appear while
// the pointer is over the table and keep their room while hidden. A table wider than the block
// scrolls sideways under the fixed delete button: its thin bar under the lines, sideways wheel,
// Shift with the wheel, and the edited cell and its caret kept in view.
class DragFeedbackOverlay;
class QScrollBar;
class SidewaysScrollBar;

class SimpleTableView final : public KitWidget {
    Q_OBJECT
public:
    static constexpr double kWideWindow = 800;
    static constexpr double kHandle = 18;
    static constexpr double kDeleteBox = 28;
    static constexpr double kBarGap = 6;
    static constexpr double kBar = 24;
    static constexpr double kResizeStrip = 10;
    static constexpr double kMenuRow = 48;

    using Cell = SimpleTableState::Cell;
    enum class Axis { row, column };

    explicit SimpleTableView(std::shared_ptr<const TableBlock> block, QWidget *parent = nullptr);
    ~SimpleTableView() override;

    // A new input from the editor: the same shape keeps the edited cell, its focus and a
    // selection that still fits; any other shape starts over with no cell edited.
    void setBlock(std::shared_ptr<const TableBlock> block);
    const SimpleTableState &state() const { return m_state; }

    // Starts editing a cell, as a click or Tab does; nothing outside the table.
    void focusCell(Cell cell);
    std::optional<Cell> editedCell() const { return m_edited; }
    QPlainTextEdit *cellEditor() const { return m_editor; }
    SqueezeCaretField *cellField() const { return m_field; }

    // The sideways scroll of the lines, in this widget's pixels: 0 up to the part of the lines
    // that does not fit the block's width.
    double scrollX() const { return m_scrollX; }
    double maxScrollX() const;
    void setScrollX(double x);
    // The sideways bar in the space under the lines, shown while they run past the block.
    QScrollBar *scrollBar() const;

    // Layout, in this widget's coordinates (scrolled).
    QRectF cellRect(Cell cell) const;
    QRectF rowHandleRect(int row) const;
    QRectF columnHandleRect(int column) const;
    QRectF addRowBarRect() const;
    QRectF addColumnBarRect() const;
    QRectF deleteButtonRect() const;
    bool isWide() const;
    bool isHovered() const { return m_hovered && isWide(); }
    std::optional<int> hoveredRow() const { return m_hoverRow; }
    std::optional<int> hoveredColumn() const { return m_hoverColumn; }
    // The row or column being dragged, and the handle it is over.
    std::optional<std::pair<Axis, int>> dragged() const;
    std::optional<int> dropTarget() const { return m_dropTarget; }
    // The dragged handle's bar floating under the pointer above the page, while a line is dragged.
    DragFeedbackOverlay *dragFeedback() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // The line menu's entries for a row or column, in order (for tests and the gallery).
    struct MenuEntry {
        QString label;
        enum class Action { insertBefore, insertAfter, duplicate, toggleHeader, remove } action;
        bool enabled = true;
    };
    QList<MenuEntry> menuEntries(Axis axis, int index) const;
    // What choosing a line menu entry does.
    void runLineAction(Axis axis, int index, MenuEntry::Action action);

signals:
    void changed(std::shared_ptr<const TableBlock> table, bool structural);
    void deleteRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void environmentChanged() override;

private:
    struct Geometry {
        QList<double> columnLefts; // one more than columns: the right edge last
        QList<double> rowTops;     // one more than rows: the bottom edge last
        double tableLeft = 0;
        double tableTop = 0;
        double total = 0;
    };
    void relayout();
    double measureCell(const QString &text, double width, bool header) const;
    double measureUncached(const QString &text, double width, bool header) const;
    QFont cellFont(bool header) const;
    std::optional<Cell> cellAt(QPointF point) const;
    std::optional<int> rowHandleAt(QPointF point) const;
    std::optional<int> columnHandleAt(QPointF point) const;
    std::optional<int> resizeStripAt(QPointF point) const;
    // The hovered cell, handles and cursor for a pointer resting at `p`.
    void hoverAt(QPointF p);
    void setHover(bool hovered, std::optional<int> row, std::optional<int> column);
    void openMenu(Axis axis, int index, QPoint global);
    void placeEditor();
    void closeEditor();
    void onEditorText();
    // Makes `m_field` the field for a header or a body cell.
    void useField(bool header);
    // Shows the field of that weight on the edited cell with the text and selection; the focus
    // goes along when asked or when the old field had it.
    void showField(bool header, bool focus, const QString &text, int anchor, int position);
    // Scrolls the least that shows the span [left, right) of this widget's x, its left edge
    // first when it is wider than the block.
    void revealX(double left, double right);
    void revealCaret();
    void syncScrollBar();
    void startDragFeedback();
    void moveDragFeedback(QPointF at);
    void updateDropTarget();
    void endDrag();
    // Escape while the mouse is held: a moved line stays, a resized column takes its width back.
    void cancelPress();

    SimpleTableState m_state;
    Geometry m_geometry;
    mutable QHash<QString, double> m_measured;
    // The one cell widget, made again when the next cell's font differs.
    QPointer<SqueezeCaretField> m_field;
    bool m_fieldHeader = false;
    QPointer<QPlainTextEdit> m_editor;
    double m_scrollX = 0;
    SidewaysScrollBar *m_scrollBar = nullptr;
    std::optional<Cell> m_edited;
    bool m_applying = false;

    bool m_hovered = false;
    std::optional<int> m_hoverRow;
    std::optional<int> m_hoverColumn;
    std::optional<int> m_overHandleRow;
    std::optional<int> m_overHandleColumn;

    // A press on a handle, a drag of a line, or a resize.
    struct Press {
        Axis axis = Axis::row;
        int index = 0;
        QPointF start;
        bool resize = false;
        bool dragging = false;
        QPointF last;
        double widthBefore = 0;
    };
    std::optional<Press> m_press;
    std::optional<int> m_dropTarget;
    QPointer<DragFeedbackOverlay> m_feedback;
    // The release that ends a press Escape already cancelled does nothing.
    bool m_pressCancelled = false;
    // The bar or button a press went down on; it acts when let go over the same one.
    enum class Control { none, addRow, addColumn, remove };
    Control controlAt(QPointF point) const;
    Control m_pressedControl = Control::none;
};
