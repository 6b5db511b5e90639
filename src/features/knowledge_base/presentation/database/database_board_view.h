#pragma once

#include "features/knowledge_base/domain/database/db_board_groups.h"
#include "features/knowledge_base/domain/database/db_change.h"
#include "features/knowledge_base/presentation/database/database_texts.h"
#include "features/knowledge_base/presentation/database/db_row_height_cache.h"
#include "shared/widgets/kit_widget.h"

#include <QHash>
#include <QPointer>

#include <functional>

#include <QLineEdit>

class DragFeedbackOverlay;
class QScrollBar;
class SidewaysScrollBar;

// A database block as a board: one column per option of its first select column, cards dragged
// between and within them with the mouse held. One painted widget over a cached layout; at most
// one live editor (a card title or a group name). Its buttons act on a click (a left press and
// release on the same button); a click on a card's title or a group's name edits it.
// From the keyboard one place is focused (a card, a column's header, or "+ Add column"), ringed:
// the arrows move it, Enter or Space opens a card's page or acts on the place, F2 edits a title or
// a name (selected, the ring staying around it), Ctrl+Enter adds a card to the focused column,
// Delete on a header deletes its column, and Ctrl+arrows move the focused card as a drop does.
class DatabaseBoardView final : public KitWidget {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void(const QString &rowId)> openRow;
        std::function<void(const QString &rowId, const QString &title)> renameRow;
        std::function<void(const QString &rowId)> renameFinished;
        std::function<void(const std::optional<QString> &optionId)> addCard;
        std::function<void(const QString &rowId, const std::optional<QString> &optionId, int index)> moveCard;
        std::function<void()> addColumn;
        std::function<void(const QString &optionId, const QString &label)> renameColumn;
        std::function<void(const QString &optionId)> deleteColumn;
    };
    struct CardBox {
        QString rowId;
        QRectF rect;
    };
    struct ColumnBox {
        DbBoardGroup group;
        QRectF rect;
        QRectF header;
        QRectF name;
        QRectF deleteIcon;
        QRectF addIcon;
        QRectF addCardRow;
        QList<CardBox> cards;
    };

    DatabaseBoardView(DatabaseTexts texts, Callbacks callbacks, QWidget *parent = nullptr);
    void setBlock(DatabaseBlockPtr block);
    void setTexts(DatabaseTexts texts);

    const QList<ColumnBox> &columns() const { return m_columns; }
    QRectF addColumnRect() const { return m_addColumn.translated(-m_scrollX, 0); }
    QRectF cardRect(const QString &rowId) const;
    QRectF openIconRect(const QString &rowId) const;
    QPointF scrolled(QPointF content) const { return content - QPointF(m_scrollX, 0); }
    std::optional<int> hoverIndex() const { return m_hoverIndex; }
    // The keyboard's place: its column (the count of columns for "+ Add column") and its card
    // (empty on a header).
    int focusedColumn() const { return m_keyColumn; }
    QString focusedRowId() const { return m_keyRowId; }
    QLineEdit *liveEditor() const { return m_editor; }
    // Whether the keyboard's ring is drawn: while the board has the keys, and while a title or a
    // name edited from them has.
    bool showsKeyRing() const;
    // The sideways bar, shown while the columns are wider than the board.
    QScrollBar *scrollBar() const;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override { return int(std::ceil(m_height)); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void environmentChanged() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void relayout();
    void scrollToX(double x);
    void syncScrollBar();
    int columnIndexAt(double x) const;
    void updateDrop(QPointF point);
    // A button of the board: what a press landed on, acted on when the release lands there too.
    // Its column is named by its option (none for the cards without one), not by its place, so a
    // change of the columns between press and release leaves another column untouched.
    struct Button {
        enum class Kind { addColumn, addCard, deleteColumn, open, name, card } kind;
        std::optional<QString> optionId;
        QString rowId;
        bool operator==(const Button &) const = default;
    };
    std::optional<Button> buttonAt(QPointF point) const;
    void beginEdit(const QString &rowId, const std::optional<QString> &optionId);
    void editFromKeys(const QString &rowId, const std::optional<QString> &optionId);
    void endEdit();
    void paintCard(QPainter &painter, const QRectF &rect, const QString &title, bool withOpenIcon) const;
    double measureCard(const QString &title) const;
    // A card's title (or its placeholder) wrapped at the card's width.
    QStringList titleLines(const QString &title, double cardWidth) const;
    double titleLineHeight() const;
    QPixmap cardFeedback(const QString &rowId) const;
    void endCardDrag();
    // The keyboard's place, in content coordinates, and its ring's reach.
    QRectF keyFocusRect() const;
    void updateKeyFocusRing();
    // Finds the focused card again after a relayout, or the place nearest to where it stood.
    void settleKeyFocus();
    void setKeyFocus(int column, const QString &rowId, bool reveal = true);
    void revealKeyFocus();
    int keyCardIndex() const;
    bool handleKey(QKeyEvent *event);

    DatabaseTexts m_texts;
    Callbacks m_callbacks;
    DatabaseBlockPtr m_block;
    QList<ColumnBox> m_columns;
    DbRowHeightCache m_cardHeights;
    QRectF m_addColumn;
    double m_width = 0;
    double m_height = 0;
    double m_scrollX = 0;
    SidewaysScrollBar *m_scrollBar = nullptr;

    std::optional<int> m_hoveredHeader;
    std::optional<Button> m_pressedButton;
    std::optional<QString> m_pressedRowId;
    QPointF m_pressPoint;
    QPointF m_grabOffset;
    bool m_dragging = false;
    QPointF m_dragPoint;
    QPointer<DragFeedbackOverlay> m_feedback;
    std::optional<int> m_dropColumn;
    std::optional<int> m_hoverIndex;
    int m_keyColumn = 0;
    QString m_keyRowId;
    int m_keyCardIndex = -1;

    QPointer<QLineEdit> m_editor;
    QString m_editRowId;
    std::optional<QString> m_editOptionId;
    bool m_editingGroup = false;
    bool m_editFromKeys = false;
};
