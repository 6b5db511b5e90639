#pragma once

#include "features/knowledge_base/domain/document/block_path.h"
#include "features/knowledge_base/domain/document/editor_block.h"
#include "features/knowledge_base/presentation/editor/editor_switch_animations.h"
#include "shared/animations/keyed_tweens.h"

#include <QPointF>
#include <QRectF>

#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QSet>

#include <optional>

class DragFeedbackOverlay;
class KnowledgeBlockEditorView;
class QKeyEvent;
class QMouseEvent;
class QPainter;

// What stands beside the blocks on wide windows and what moves them: the add button and drag
// handle of the hovered row, the block menu, dragging blocks (the dark "Moving block..." card,
// the drop line, the column edge strips) and dragging the dividers between columns. Painted by
// the editor view over its rows, from the same layout; only the card floats on the window's
// overlay layer.
class EditorBlockChrome {
public:
    explicit EditorBlockChrome(KnowledgeBlockEditorView &editor);

    // Pointer events at view coordinates; true when the chrome took them.
    bool press(QMouseEvent *event);
    bool move(QMouseEvent *event);
    bool release(QMouseEvent *event);
    bool keyPress(QKeyEvent *event);
    void leave();
    void paint(QPainter &painter);

    // A press here must not start a band selection: the chrome, a column divider, or a block
    // that handles its own pointer (a database) or holds others (columns).
    bool blocksBand(QPointF viewPoint);
    bool isDragging() const { return m_dragging; }
    bool isDraggingDivider() const { return m_divider.has_value(); }
    int hoveredRow() const { return m_hoverRow; }

    // Where the add button and the handle of top-level row `index`, or of the block at `path`
    // inside a column or a toggle, are in view coordinates; empty while they are not shown.
    QRectF addButtonRect(int index) const;
    QRectF handleRect(int index) const;
    QRectF addButtonRect(const BlockPath &path) const;
    QRectF handleRect(const BlockPath &path) const;
    // The block menu of a row's handle: "Delete block" deletes the selection when there is one
    // (a nested row's menu deletes its own block).
    void openBlockMenu(int index);
    void openBlockMenu(const BlockPath &path);
    // The keyboard's way to the same menu: opens it at the handle of the selected row that shows
    // one, scrolled into view. False when nothing is selected or the window has no chrome.
    bool openSelectionMenu();

    // Chrome stands only on wide windows (800 logical pixels and more).
    bool isWide() const;

    // The rows moved under a still pointer during a drag: a scroll, or a change of the page.
    void followPointer();
    // The drag ends with nothing dropped, as Escape ends it (its block went from the page).
    void cancelDrag();
    // How strongly the chrome of top-level row `index` and the drop line of `gap` are drawn now,
    // as they fade in and out; what painting uses. The dragged block's handle is drawn dimmer
    // still (`handleOpacity`).
    double chromeOpacity(int index);
    double chromeOpacity(const BlockPath &path);
    double handleOpacity(const BlockPath &path);
    double dropLineOpacity(const BlockPath &gap);
    // How far a column divider's line has grown from the resting 1 px transparent line towards
    // the hovered 3 px one: 0 to 1.
    double dividerEmphasis(const QString &containerId, int divider) const;

private:
    struct EdgeTarget {
        BlockPath path;
        bool left = true;
    };
    struct DividerDrag {
        QString containerId;
        BlockPtr original;
        BlockPtr preview;
        int divider = 0;
        double width = 0;
        double lastX = 0;
    };

    bool isChromeShown(int index) const;
    bool isChromeShown(const BlockPath &path) const;
    bool showsHandle(int index) const;
    QRectF rowRect(int index) const;
    // A block inside a column or a toggle, the whole of its row, in view coordinates.
    std::optional<QRectF> nestedRect(const BlockPath &path) const;
    // The nested block whose row, or the chrome beside it, is under a point.
    std::optional<BlockPath> nestedAt(QPointF viewPoint) const;
    // A block of a column, not of a toggle or the page.
    bool isInColumn(const BlockPath &path) const;
    std::optional<BlockPath> pathOf(const QString &id) const;
    std::optional<BlockPath> hoveredNestedPath() const;
    // The rows whose chrome may take a press now: the hovered ones and the lowest selected one.
    QList<BlockPath> chromeCandidates() const;
    double handleHeight(const EditorBlock &block) const;
    double chromeTop(const BlockPath &path) const;
    double chromeLeft(const BlockPath &path) const;
    void setHover(int row, const QString &nestedId, std::optional<BlockPath> nestedAt = std::nullopt);
    void hoverAt(QPointF viewPoint);
    QRectF edgeRect(const EdgeTarget &edge) const;
    // Where an open toggle without children in top-level row `row` shows its empty body.
    std::optional<QRectF> emptyToggleBody(int row) const;
    void updateDrag(QPointF viewPoint);
    void finishDrag(bool drop);
    // The place of the row under the pointer, which a release takes when no gap is marked.
    std::optional<BlockPath> releasePlace() const;
    // Whether a release now would move the dragged block (or its selection) at all.
    bool dropWouldMove() const;
    QPixmap feedbackCard() const;
    static double feedbackShadowRoom();
    std::optional<std::pair<QString, int>> dividerAt(QPointF viewPoint);
    void updateDividerDrag(QPointF viewPoint);
    // The container as it stands now with the widths the drag gave its columns: what is shown and
    // stored, so a change made meanwhile (an undo, a copy from elsewhere) is kept. None when the
    // container went or its columns changed in number.
    BlockPtr dividerResult(const DividerDrag &drag) const;
    void finishDividerDrag(bool keep);
    std::optional<QRectF> dropLine(const BlockPath &gap) const;
    QRectF gutterRect(const BlockPath &path) const;
    QRectF addRectOf(const BlockPath &path) const;
    QRectF handleRectOf(const BlockPath &path) const;
    void showBlockMenu(const BlockPath &path, QRectF grip);
    std::optional<QRectF> dividerRect(const QString &containerId, int divider) const;
    // The hovered or dragged divider changed: its line grows, the one before shrinks.
    void syncDividerLine();

    KnowledgeBlockEditorView &m_editor;
    int m_hoverRow = -1;
    // The hovered block inside a column or a toggle, by id: its own chrome shows instead.
    QString m_hoverNested;
    std::optional<BlockPath> m_hoverNestedAt;
    // A press on a handle: a drag once the pointer moves, the block menu when released first.
    // Held by the block's id: an undo or a copy from elsewhere may put another block at its place
    // before the release, and a press whose block went does nothing.
    std::optional<QString> m_pressedHandle;
    // A press on an add button, likewise: the line is added when the button is let go over it.
    std::optional<QString> m_pressedAdd;
    QPointF m_pressPoint;
    bool m_dragging = false;
    QPointF m_grabOffset;
    QPointF m_pointer;
    QPointer<DragFeedbackOverlay> m_feedback;
    std::optional<EdgeTarget> m_edge;
    std::optional<DividerDrag> m_divider;
    std::optional<std::pair<QString, int>> m_hoverDivider;
    std::optional<std::pair<QString, int>> m_shownDivider;
    EditorSwitchAnimations m_dividerLines;
    // Keyed by block id; rows whose chrome may still be fading out are remembered until it has.
    KeyedTweens m_chromeFade;
    QSet<QString> m_fadingChrome;
    // Keyed by gap; gaps whose line may still be fading out likewise.
    KeyedTweens m_dropFade;
    QHash<QString, BlockPath> m_fadingLines;
};
