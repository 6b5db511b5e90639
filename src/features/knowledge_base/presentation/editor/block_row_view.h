#pragma once

#include "features/knowledge_base/domain/document/editor_block.h"
#include "shared/widgets/kit_widget.h"

#include <QPointF>
#include <QRectF>

#include <optional>

class PageRefBlock;
class QKeyEvent;
class QPainter;

// What a block's view may ask of the editor that shows it. Every call names the block by id (a
// changed copy keeps its id), so a call made after other edits still reaches the block wherever
// it moved; a block that is gone is ignored.
class BlockRowHost {
public:
    virtual ~BlockRowHost() = default;
    // The block changed. Structural changes are an undo step at once; others (typing in a cell)
    // are folded into the typing snapshots like text.
    virtual void onChanged(const BlockPtr &block, bool isStructural) = 0;
    virtual void onDelete(const QString &blockId) = 0;
    // The view's height for the block changed without the block changing (an image decoded, a
    // live widget grew): the row is measured again.
    virtual void requestRelayout(const QString &blockId) = 0;
    virtual void requestRepaint(const QString &blockId) = 0;
    // Gives the block back its painted form: its live widget (if it is only there while active)
    // goes, and keys return to the editor.
    virtual void deactivateBlockView(const QString &blockId) = 0;
    // A sub-page line was clicked: the page opens the page it points to, when it can.
    virtual void openSubPage(const QString &blockId) = 0;
    // What a sub-page line is called now: its page's title from the loaded list, else the cached
    // title, else "Untitled".
    virtual QString subPageTitle(const PageRefBlock &block) const = 0;
    // Its icon: the page's own, else the line's cached one; none draws the document outline.
    virtual std::optional<QString> subPageIconName(const PageRefBlock &block) const = 0;
    // Room left of the content column (59 on wide windows, 24 on compact ones); a top-level
    // database block draws its own header into it.
    virtual double leftGutter() const = 0;
};

// Everything one block's view gets for measuring, painting and events.
struct BlockRowContext {
    // The editor view: its look, scale, fonts and texts (`theme()`, `px()`, `fontFor()`, `l10n()`).
    const KitWidget &view;
    BlockRowHost &host;
    BlockPtr block;
    // Directly in the page, not inside a toggle or a column.
    bool topLevel = true;
    // Narrow window (below 600 logical pixels): compact sizes.
    bool compact = false;
    // The block took the last press and gets keys first.
    bool active = false;
    // Inside the block selection.
    bool selected = false;
    // The block's live widget while it has one, else null.
    QWidget *widget = nullptr;
};

// A press, move, release or double click on a block's row, in coordinates relative to the top
// left of the block's rectangle (device-independent pixels, scale included).
struct BlockPointerEvent {
    QPointF position;
    // The block's rectangle as laid out now, for a release to tell whether it is still over it.
    QSizeF size;
    Qt::MouseButton button = Qt::NoButton;
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers modifiers;
};

// The live part of a block's view: a real widget the editor lays over the block's rectangle while
// the row is on screen (or while the block is active, as its view asks). Never one per block of
// the page: rows scrolled away give theirs back, and it is made again from the block.
class BlockRowWidget : public KitWidget {
    Q_OBJECT
public:
    using KitWidget::KitWidget;
    // The block as it is now: after every edit that replaced it, and after an undo.
    virtual void setBlock(const BlockPtr &block) = 0;
    // The widget that takes presses on the block's own ground, outside its fields; on a narrow
    // window a press held still there selects the block's row. None: the block's presses are all
    // its own (a table's cells, a database's cards).
    virtual QWidget *holdSurface() { return nullptr; }
    // How far the widget reaches past the page's column on the right, given the `room` the page
    // leaves there (device-independent pixels); asked each time a top-level block is placed.
    virtual int reachPastColumn(int room) {
        Q_UNUSED(room);
        return 0;
    }
    // Puts the keyboard into the block's own text (a callout's, a code block's); false when the
    // block has none.
    virtual bool takeTextFocus() { return false; }
};

// How one kind of block looks and behaves in the editor. One instance per kind per editor serves
// every block of that kind; the block comes with each call. Blocks are painted from the editor's
// cached layout like text rows, so a page of thousands of tables costs only the visible ones.
class BlockRowView {
public:
    enum class WidgetPolicy {
        // Painted only.
        never,
        // A live widget over the row whenever it is near the viewport (own scrolling, many
        // controls: database views).
        whileVisible,
        // A live widget while the block is active, painted otherwise (a table's cell editor).
        whileActive,
    };

    virtual ~BlockRowView() = default;

    // The row's height for the content width, scale included; asked when the row is laid out.
    virtual double heightForWidth(const BlockRowContext &context, double width) const = 0;
    // Paints the block into `rect` (view coordinates). Under a live widget it is not called.
    virtual void paint(QPainter &painter, const QRectF &rect, const BlockRowContext &context) const = 0;

    virtual WidgetPolicy widgetPolicy(const BlockRowContext &) const { return WidgetPolicy::never; }
    // The live widget for the block; its parent is the editor view, which places and deletes it.
    virtual BlockRowWidget *createWidget(const BlockRowContext &, QWidget *) const { return nullptr; }

    // A press on the block. Taken (true): the block becomes active, gets the following moves and
    // the release, then keys until something else is pressed or Escape; a press that makes a
    // `whileActive` widget is passed on to that widget. Not taken: the editor treats the press as
    // one beside the text (band selection on wide windows).
    virtual bool mousePress(const BlockPointerEvent &, const BlockRowContext &) { return false; }
    virtual void mouseMove(const BlockPointerEvent &, const BlockRowContext &) {}
    virtual void mouseRelease(const BlockPointerEvent &, const BlockRowContext &) {}
    virtual bool mouseDoubleClick(const BlockPointerEvent &, const BlockRowContext &) { return false; }
    // The pointer shape over the block when no button is down; none keeps the editor's.
    virtual std::optional<Qt::CursorShape> cursorAt(QPointF, const BlockRowContext &) const {
        return std::nullopt;
    }
    // Keys while the block is active, before the editor's own keys. Escape not taken makes the
    // block inactive.
    virtual bool keyPress(QKeyEvent *, const BlockRowContext &) { return false; }
    // The block stopped being active.
    virtual void deactivated(const BlockRowContext &) {}
};
