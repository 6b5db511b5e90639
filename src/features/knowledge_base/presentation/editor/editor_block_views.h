#pragma once

#include "features/knowledge_base/presentation/editor/block_document_layout.h"
#include "features/knowledge_base/presentation/editor/block_row_view_factory.h"

#include <QPointer>

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>

class KnowledgeBlockEditorView;
class QMouseEvent;

// The editor's side of the block views: one view per block kind from the factory, the live
// widgets laid over the rows on screen, the block that took the last press, and the answers to
// what the views ask (`BlockRowHost`). Owned by the editor view, on the UI thread.
class EditorBlockViews final : public BlockRowHost {
public:
    // Live widgets stand over the rows within this many logical pixels of the screen.
    static constexpr double kWidgetMargin = 200;

    explicit EditorBlockViews(KnowledgeBlockEditorView &editor);
    ~EditorBlockViews() override;

    void setFactory(BlockRowViewFactory factory);
    BlockRowView &viewFor(BlockKind kind);
    BlockRowContext contextFor(const BlockPtr &block, bool topLevel);
    double heightFor(const BlockPtr &block, bool topLevel, double width);

    // Paints a block view at `rect` (view coordinates) unless its live widget covers it.
    void paint(QPainter &painter, const BlockViewBox &box, const QRectF &rect);

    // Pointer events at view coordinates; true when a block view took them.
    bool press(QMouseEvent *event);
    bool move(QMouseEvent *event);
    bool release(QMouseEvent *event);
    bool doubleClick(QMouseEvent *event);
    std::optional<Qt::CursorShape> cursorAt(QPointF viewPoint);
    // Over a block that takes a tap and does nothing with it (a divider): a click there does not
    // move the caret to the nearest line.
    bool swallowsTapAt(QPointF viewPoint);
    bool keyPress(QKeyEvent *event);
    // A press on a block view in progress: moves and the release belong to it.
    bool isPressing() const { return m_pressed.has_value(); }

    const std::optional<QString> &activeId() const { return m_active; }
    void setActive(const std::optional<QString> &blockId);

    // Lays the live widgets over the rows on screen and gives the others back. Call after the
    // document, the layout or the scroll offset changed.
    void syncWidgets();
    BlockRowWidget *widgetFor(const QString &blockId) const;
    // The keyboard into the block's own text, as soon as its widget stands over its row.
    void focusBlockText(const QString &blockId);
    void cancelTextFocus() { m_textFocus.reset(); }
    // Where a block view is, in view coordinates (for anchoring menus to it); none when the
    // block is gone or has no view of its own.
    std::optional<QRectF> blockRect(const QString &blockId);
    int widgetCount() const { return static_cast<int>(m_widgets.size()); }
    // Whether the widget is one of the live widgets over the rows.
    bool holds(const QWidget *widget) const;

    // BlockRowHost
    void onChanged(const BlockPtr &block, bool isStructural) override;
    void onDelete(const QString &blockId) override;
    void requestRelayout(const QString &blockId) override;
    void requestRepaint(const QString &blockId) override;
    void deactivateBlockView(const QString &blockId) override;
    void openSubPage(const QString &blockId) override;
    QString subPageTitle(const PageRefBlock &block) const override;
    std::optional<QString> subPageIconName(const PageRefBlock &block) const override;
    double leftGutter() const override;

private:
    struct Live {
        QPointer<BlockRowWidget> widget;
        BlockPtr block;
    };
    struct Hit {
        BlockViewBox box;
        // The block's rectangle in view coordinates.
        QRectF rect;
    };
    std::optional<Hit> hitAt(QPointF viewPoint);
    std::optional<Hit> findBox(const QString &blockId);
    BlockPointerEvent pointerEvent(QMouseEvent *event, const QRectF &rect) const;
    void forward(QMouseEvent *event);

    KnowledgeBlockEditorView &m_editor;
    BlockRowViewFactory m_factory = BlockRowViewFactory::standard();
    std::map<BlockKind, std::unique_ptr<BlockRowView>> m_views;
    std::unordered_map<QString, Live> m_widgets;
    std::optional<QString> m_active;
    std::optional<QString> m_pressed;
    // The widget a press that made it was passed to; it gets the moves and the release too.
    QPointer<QWidget> m_forwardTarget;
    // A block whose own text is to take the keyboard once its widget is made.
    std::optional<QString> m_textFocus;
    bool m_syncing = false;
};
