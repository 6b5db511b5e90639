#pragma once

#include "features/knowledge_base/domain/database/db_change.h"
#include "features/knowledge_base/presentation/database/database_table_layout.h"
#include "features/knowledge_base/presentation/database/database_texts.h"
#include "features/knowledge_base/presentation/database/db_cell_painter.h"
#include "features/knowledge_base/presentation/database/db_page_auto_scroll.h"
#include "features/knowledge_base/presentation/database/db_row_height_cache.h"
#include "shared/widgets/kit_widget.h"

#include <QHash>
#include <QPointer>

#include <functional>

#include <QLineEdit>

// A database block as a table: one painted widget over a cached layout, with at most one live
// text editor (the cell being typed in). Rows and columns leave by id, never by index, so a
// report that arrives after the block changed still names the right row.
class AnimationController;
class DragFeedbackOverlay;
class Clock;
class QScrollBar;
class SidewaysScrollBar;

class DatabaseTableView final : public KitWidget {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void(const QString &columnId, QPoint globalPosition)> openColumnMenu;
        std::function<void(const QString &columnId, double delta)> resizeColumn;
        std::function<void()> resizeEnd;
        std::function<void()> addColumn;
        std::function<void()> addRow;
        std::function<void(const QString &rowId)> insertRowBelow;
        std::function<void(const QString &rowId, const QString &title)> renameRow;
        // Typing a title ended: the row page takes the title once per finished edit.
        std::function<void(const QString &rowId)> renameFinished;
        std::function<void(const QString &rowId)> openRow;
        std::function<void(const QString &rowId)> deleteRow;
        std::function<void(const QString &rowId, int insertIndex)> reorderRow;
        std::function<void(const QString &rowId, const QString &columnId, const std::optional<Json> &value)>
            cellChanged;
        std::function<void(const QString &rowId, const QString &columnId)> editOptions;
        std::function<void(const QString &rowId, const QString &columnId)> pickDate;
        std::function<void(const QString &rowId, QPoint globalPosition)> showRowMenu;
    };

    DatabaseTableView(Clock &clock, DatabaseTexts texts, Callbacks callbacks, QWidget *parent = nullptr);

    void setBlock(DatabaseBlockPtr block);
    void setGutterWidth(double logical);
    void setTexts(DatabaseTexts texts);
    // The page a row drag scrolls; none: the nearest scroll area around the table.
    void setPageScroller(std::optional<DbPageScroller> page);
    bool isDraggingRow() const { return m_draggedRowId.has_value(); }
    bool isPageAutoScrolling() const;
    const DatabaseTableLayout &layoutCache() const { return m_layout; }
    double scrollX() const { return m_scrollX; }
    void setScrollX(double x);
    // The sideways bar along the table's foot, shown while its columns run past the block.
    QScrollBar *scrollBar() const;
    bool isCompact() const;
    std::optional<QString> selectedRowId() const { return m_selectedRowId; }
    std::optional<QString> hoveredRowId() const { return m_hoveredRowId; }
    std::optional<int> dropIndex() const { return m_dropIndex; }
    // How much of the row gutter (handle, insert button) shows: it fades over 150 ms.
    double gutterShownOpacity() const { return gutterOpacity(); }
    QLineEdit *liveEditor() const { return m_editor; }
    // Where things are, in this widget's coordinates (scrolled), for tests and the walk-through.
    QRectF cellRectOf(int row, int column) const;
    QRectF headerRectOf(int column) const;
    QRectF handleRectOf(int row) const;
    QRectF insertRectOf(int row) const;
    QRectF openIconRectOf(int row) const;
    // A date cell's clear mark; empty without a date.
    QRectF dateClearRectOf(int row, int column) const;
    // The tooltip at a point: "Open as page" over a hovered row's open icon, else none.
    QString toolTipAt(QPointF point) const;
    QRectF newRowRect() const;
    QRectF addPropertyRect() const;
    // The compact action bar's buttons: open, up, down, delete; empty without a selection.
    QList<QRectF> actionButtonRects() const;
    // What the bar's buttons do, in their order; the keys reach them too (Enter, Alt+Shift with
    // Up or Down, Delete), and the plain arrows move the selection.
    enum class RowAction { open, moveUp, moveDown, remove };
    // Opens the editor on a text, number or title cell; other types answer false.
    bool beginEdit(int row, int column);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void environmentChanged() override;

private:
    enum class EditKind { none, title, text, number };
    void relayout();
    void invalidateChangedRows(const DatabaseTableLayout &previous, const DatabaseBlock *previousBlock);
    double effectiveGutter() const;
    QPointF toContent(QPointF point) const { return point + QPointF(m_scrollX, 0); }
    void endEdit();
    void placeEditor();
    void editNextTextCell(bool backwards);
    // What of a cell a point (in this widget's coordinates) is on: a title's open icon and a
    // date's clear mark act apart from the rest of their cell.
    enum class CellPart { whole, openIcon, dateClear };
    CellPart cellPartAt(int row, int column, QPointF point) const;
    void activateCell(int row, int column, CellPart part);
    std::optional<int> actionButtonAt(QPointF point) const;
    QString clickTargetAt(QPointF point) const;
    void clickAt(QPointF point, QPoint globalPoint);
    void paintHeader(QPainter &painter, const QRectF &exposed) const;
    void paintRows(QPainter &painter, const QRectF &exposed) const;
    void paintGrid(QPainter &painter, const QRectF &exposed) const;
    void paintGutter(QPainter &painter) const;
    void paintActionBar(QPainter &painter) const;
    double gutterOpacity() const;
    void setHoveredRow(std::optional<QString> rowId);
    QPixmap rowFeedback(const QString &rowId) const;
    void dragRowTo(QPointF point);
    void endRowDrag();
    void runRowAction(RowAction action);
    void syncScrollBar();
    // Room after the last column: 160 px, or what "Add property" needs in a longer language.
    double trailingWidth() const;
    bool rowActionKey(QKeyEvent *event);

    DatabaseTexts m_texts;
    Callbacks m_callbacks;
    DatabaseBlockPtr m_block;
    DatabaseTableLayout m_layout;
    double m_gutterLogical = 24;
    double m_scrollX = 0;
    SidewaysScrollBar *m_scrollBar = nullptr;

    std::optional<QString> m_hoveredRowId;
    // The row whose gutter shows, kept while it fades out after the pointer left it.
    std::optional<QString> m_gutterRowId;
    AnimationController *m_gutterFade = nullptr;
    DbPageAutoScroll *m_autoScroll = nullptr;
    std::optional<QString> m_selectedRowId;
    std::optional<QString> m_draggedRowId;
    std::optional<int> m_dropIndex;
    QPointF m_dragPoint;
    QPointer<DragFeedbackOverlay> m_feedback;
    std::optional<QString> m_resizingColumnId;
    double m_resizeLastX = 0;
    bool m_pressedOnHandle = false;
    QPointF m_pressPoint;
    QString m_pressTarget;

    DbRowHeightCache m_rowHeights;
    mutable DbTextCache m_paintedTexts;
    // The block the layout was computed for, to tell which rows a new one changed.
    DatabaseBlockPtr m_laidOutBlock;

    QPointer<QLineEdit> m_editor;
    EditKind m_editKind = EditKind::none;
    QString m_editRowId;
    QString m_editColumnId;
};
