/*
 * Joins the editor's rows to the per-kind views that measure, draw and drive the blocks. A pointer
 * event is first matched to a block's box, then handed to the view of that kind with its position
 * made local and a freshly built context. Views answer through the host methods, which pass edits
 * to the editor's state and redraws to the editor itself. Changes of the active block, relayout
 * requests and focus requests all end in syncWidgets, which creates, places and removes the real
 * widgets. Layout, scroll offset and document belong to the editor and are read anew, so nothing
 * here caches a position.
 */
#include "features/knowledge_base/presentation/editor/editor_block_views.h"

#include "features/knowledge_base/domain/document/block_tree.h"
#include "features/knowledge_base/domain/document/page_ref_block.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <set>

namespace {

constexpr double kWideGutter = 59;
// Also the margin that syncWidgets keeps free at the right edge, whatever left gutter is in use.
constexpr double kNarrowGutter = 24;
// Live widgets are kept this far beyond the viewport, so a small scroll does not remake them.

} // namespace

EditorBlockViews::EditorBlockViews(KnowledgeBlockEditorView &editor) : m_editor(editor) {}

EditorBlockViews::~EditorBlockViews() {
    // The QPointer reads null if a widget was already destroyed elsewhere, and deleting null does
    // nothing.
    for (auto &[id, live] : m_widgets)
        delete live.widget.data();
}

void EditorBlockViews::setFactory(BlockRowViewFactory factory) {
    for (auto &[id, live] : m_widgets)
        delete live.widget.data();
    // Widgets and views come from the old factory, so both go before the new one is installed. The
    // active id is reset directly, because setActive would look up a view and sync widgets halfway
    // through the change. Row heights come from the views as well, hence the full invalidation.
    m_widgets.clear();
    m_views.clear();
    m_active.reset();
    m_pressed.reset();
    m_factory = std::move(factory);
    m_editor.m_layout.invalidateAll();
    m_editor.relayout();
}

BlockRowView &EditorBlockViews::viewFor(BlockKind kind) {
    // Indexing inserts an empty slot on first use and the factory then fills it. One view serves
    // all blocks of its kind, so whatever concerns a single block has to reach it through the
    // context.
    auto &view = m_views[kind];
    if (!view) view = m_factory.make(kind);
    return *view;
}

// A snapshot: the active flag, selection and widget are those of the moment of the call, so build
// a new one after anything that may change them. Nested blocks are never marked selected, as the
// selection holds top-level indices.
BlockRowContext EditorBlockViews::contextFor(const BlockPtr &block, bool topLevel) {
    const auto &id = block->id();
    const auto live = m_widgets.find(id);
    const auto &selected = m_editor.m_state->selectedIndices();
    return {.view = m_editor,
            .host = *this,
            .block = block,
            .topLevel = topLevel,
            .compact = m_editor.isCompactWindow(),
            .active = m_active == id,
            .selected =
                topLevel && !selected.empty() && selected.contains(m_editor.m_state->indexOfBlock(id)),
            .widget = live != m_widgets.end() ? live->second.widget.data() : nullptr};
}

double EditorBlockViews::heightFor(const BlockPtr &block, bool topLevel, double width) {
    return viewFor(block->kind()).heightForWidth(contextFor(block, topLevel), width);
}

void EditorBlockViews::paint(QPainter &painter, const BlockViewBox &box, const QRectF &rect) {
    if (const auto live = m_widgets.find(box.block->id());
        live != m_widgets.end() && live->second.widget && live->second.widget->isVisible())
        return;
    viewFor(box.block->kind()).paint(painter, rect, contextFor(box.block, box.isTopLevel));
}

std::optional<EditorBlockViews::Hit> EditorBlockViews::hitAt(QPointF viewPoint) {
    const QRectF content = m_editor.contentRect();
    const double rowsTop = m_editor.rowsTop();
    // From view to row coordinates: with rowsTop 80 and scroll 300, a point at y 100 lies at 320
    // in the rows. The origin below goes the other way, so a row whose top is 310 stands at 80 +
    // 310 - 300 = 90 in the view.
    const QPointF inRows(viewPoint.x() - content.left(), viewPoint.y() + m_editor.m_scroll - rowsTop);
    if (inRows.y() < 0) return std::nullopt;
    const auto found = m_editor.m_layout.viewBoxAt(inRows);
    if (!found) return std::nullopt;
    const auto &box = m_editor.m_layout.row(found->first).views[found->second];
    const QPointF origin(content.left(),
                         rowsTop + m_editor.m_layout.rowTop(found->first) - m_editor.m_scroll);
    return Hit{box, box.rect.translated(origin)};
}

bool EditorBlockViews::swallowsTapAt(QPointF viewPoint) {
    const auto hit = hitAt(viewPoint);
    return hit && hit->box.block->kind() == BlockKind::divider;
}

// The path's root index doubles as the row index, since a nested block's box is kept in the row of
// its top-level ancestor. None is returned for a block that is gone, lies beyond the laid-out rows
// or has no box.
std::optional<EditorBlockViews::Hit> EditorBlockViews::findBox(const QString &blockId) {
    const auto &layout = m_editor.m_layout;
    if (!layout.document()) return std::nullopt;
    const auto path = BlockTree::pathOf(*layout.document(), blockId);
    if (!path || path->rootIndex() >= layout.rowCount()) return std::nullopt;
    const auto &row = m_editor.m_layout.row(path->rootIndex());
    for (const auto &box : row.views) {
        if (box.block->id() != blockId) continue;
        const QPointF origin(m_editor.contentRect().left(),
                             m_editor.rowsTop() + layout.rowTop(path->rootIndex()) - m_editor.m_scroll);
        return Hit{box, box.rect.translated(origin)};
    }
    return std::nullopt;
}

BlockPointerEvent EditorBlockViews::pointerEvent(QMouseEvent *event, const QRectF &rect) const {
    // Relative to the block's corner: a click at (70, 100) on a block placed at (59, 90) arrives
    // as (11, 10). During a drag the position may be negative or exceed the size, as nothing clips
    // it.
    return {.position = event->position() - rect.topLeft(),
            .size = rect.size(),
            .button = event->button(),
            .buttons = event->buttons(),
            .modifiers = event->modifiers()};
}

void EditorBlockViews::forward(QMouseEvent *event) {
    if (!m_forwardTarget) return;
    const QPointF local = m_forwardTarget->mapFrom(&m_editor, event->position());
    // The target expects its own local coordinates, so the event is rebuilt rather than passed on.
    // sendEvent delivers synchronously and takes no ownership, which is why a stack object will
    // do.
    QMouseEvent copy(event->type(), local, m_forwardTarget->mapToGlobal(local), event->button(),
                     event->buttons(), event->modifiers());
    QApplication::sendEvent(m_forwardTarget, &copy);
}

bool EditorBlockViews::press(QMouseEvent *event) {
    const auto hit = hitAt(event->position());
    if (!hit) {
        // A press outside the block views, or one its view declines, ends the active state and is
        // left to the caller.
        setActive(std::nullopt);
        return false;
    }
    const QString id = hit->box.block->id();
    auto &view = viewFor(hit->box.block->kind());
    const auto context = contextFor(hit->box.block, hit->box.isTopLevel);
    if (!view.mousePress(pointerEvent(event, hit->rect), context)) {
        setActive(std::nullopt);
        return false;
    }
    // The view may have changed the document (a check box, a deletion); find the block again.
    if (!BlockTree::pathOf(*m_editor.m_state->document(), id)) return true;
    m_pressed = id;
    // Has to be read before setActive, whose sync may create the widget; afterwards a new widget
    // could not be told from one that was already there.
    const bool hadWidget = widgetFor(id) != nullptr;
    setActive(id);
    // A widget made by this press gets the press itself, so a click on a cell lands in the cell.
    if (auto *widget = widgetFor(id); widget && !hadWidget) {
        // childAt gives null where no child lies under the point, and the widget itself then takes
        // the press.
        QWidget *target = widget->childAt(widget->mapFrom(&m_editor, event->position().toPoint()));
        m_forwardTarget = target ? target : widget;
        forward(event);
    }
    return true;
}

bool EditorBlockViews::move(QMouseEvent *event) {
    if (!m_pressed) return false;
    if (m_forwardTarget) {
        forward(event);
        return true;
    }
    // The box is looked up on every move because rows may shift during a drag. This path also
    // takes over if the forward target is destroyed midway, since its QPointer turns null.
    if (const auto hit = findBox(*m_pressed))
        viewFor(hit->box.block->kind())
            .mouseMove(pointerEvent(event, hit->rect), contextFor(hit->box.block, hit->box.isTopLevel));
    return true;
}

bool EditorBlockViews::release(QMouseEvent *event) {
    if (!m_pressed) return false;
    // Cleared before the release is delivered, so isPressing() is already false for whatever the
    // view or widget does in response.
    const QString id = *std::exchange(m_pressed, std::nullopt);
    if (m_forwardTarget) {
        forward(event);
        m_forwardTarget.clear();
        return true;
    }
    if (const auto hit = findBox(id))
        viewFor(hit->box.block->kind())
            .mouseRelease(pointerEvent(event, hit->rect), contextFor(hit->box.block, hit->box.isTopLevel));
    return true;
}

bool EditorBlockViews::doubleClick(QMouseEvent *event) {
    const auto hit = hitAt(event->position());
    if (!hit) return false;
    return viewFor(hit->box.block->kind())
        .mouseDoubleClick(pointerEvent(event, hit->rect), contextFor(hit->box.block, hit->box.isTopLevel));
}

std::optional<Qt::CursorShape> EditorBlockViews::cursorAt(QPointF viewPoint) {
    const auto hit = hitAt(viewPoint);
    if (!hit) return std::nullopt;
    return viewFor(hit->box.block->kind())
        .cursorAt(viewPoint - hit->rect.topLeft(), contextFor(hit->box.block, hit->box.isTopLevel));
}

bool EditorBlockViews::keyPress(QKeyEvent *event) {
    if (!m_active) return false;
    const auto hit = findBox(*m_active);
    if (!hit) {
        // The active block no longer has a box in the layout, so the stale id is dropped and the
        // key goes back to the caller.
        setActive(std::nullopt);
        return false;
    }
    if (viewFor(hit->box.block->kind()).keyPress(event, contextFor(hit->box.block, hit->box.isTopLevel)))
        return true;
    // The view has first refusal on Escape, for instance to close something of its own; one it
    // leaves alone deactivates the block.
    if (event->key() == Qt::Key_Escape) {
        setActive(std::nullopt);
        return true;
    }
    return false;
}

void EditorBlockViews::setActive(const std::optional<QString> &blockId) {
    if (m_active == blockId) return;
    // Swapped before the old view is told, so its context already says inactive and a
    // deactivateBlockView call for that block from inside deactivated() does nothing.
    const auto previous = std::exchange(m_active, blockId);
    if (previous) {
        if (const auto hit = findBox(*previous))
            viewFor(hit->box.block->kind()).deactivated(contextFor(hit->box.block, hit->box.isTopLevel));
    }
    if (blockId) {
        // One thing has the keys: the active block view, not a text caret or a block selection.
        m_editor.m_titleLive = false;
        m_editor.m_state->deactivate();
        m_editor.m_state->clearSelection();
    }
    syncWidgets();
    m_editor.markAllDirty();
}

void EditorBlockViews::syncWidgets() {
    // Creating or updating a widget may call back into requestRelayout and so arrive here again. A
    // nested pass would change m_widgets while the outer one holds a reference or iterator into
    // it.
    if (m_syncing) return;
    m_syncing = true;
    auto &layout = m_editor.m_layout;
    std::set<QString> wanted;
    if (layout.rowCount() > 0 && !m_editor.m_state->isUnreadable()) {
        const double margin = m_editor.px(kWidgetMargin);
        m_editor.measureNearScreen(margin);
        // The visible band in row coordinates, widened by the margin. With scroll 1000, rowsTop
        // 80, height 600 and a margin of 200 it runs from 720 to 1720.
        const double top = m_editor.m_scroll - m_editor.rowsTop() - margin;
        const double bottom = m_editor.m_scroll - m_editor.rowsTop() + m_editor.height() + margin;
        const double left = m_editor.contentRect().left();
        // What the page leaves right of its column, short of the margin a narrow page keeps there.
        const double available =
            m_editor.width() - (m_editor.m_scrollBar->isHidden() ? 0 : m_editor.m_scrollBar->width());
        // With 1000 available, the column ending at 800 and a gutter of 24, a widget may reach 176
        // further right; a column that already fills the page gives 0.
        const int roomRight =
            std::max(0, int(available - m_editor.contentRect().right() - m_editor.px(kNarrowGutter)));
        for (int i = layout.rowAt(std::max(0.0, top)); i >= 0 && i < layout.rowCount(); ++i) {
            const double rowTop = layout.rowTop(i);
            if (rowTop > bottom) break;
            const auto &row = layout.row(i);
            const double viewTop = m_editor.rowsTop() + layout.rowTop(i) - m_editor.m_scroll;
            for (const auto &box : row.views) {
                auto &view = viewFor(box.block->kind());
                const auto context = contextFor(box.block, box.isTopLevel);
                const auto policy = view.widgetPolicy(context);
                const QString &id = box.block->id();
                if (policy == BlockRowView::WidgetPolicy::never ||
                    (policy == BlockRowView::WidgetPolicy::whileActive && m_active != id))
                    continue;
                // The slot exists before its widget does, so it is erased again when the view
                // creates none; otherwise widgetCount would count it.
                auto &live = m_widgets[id];
                if (!live.widget) {
                    live.widget = view.createWidget(context, &m_editor);
                    if (!live.widget) {
                        m_widgets.erase(id);
                        continue;
                    }
                    live.block = box.block;
                    live.widget->setBlock(box.block);
                    if (QWidget *surface = live.widget->holdSurface()) surface->installEventFilter(&m_editor);
                } else if (live.block != box.block) {
                    // The same id now stands for another block object, as after an edit. Comparing
                    // pointers spares the widget a setBlock on plain scrolling.
                    live.block = box.block;
                    live.widget->setBlock(box.block);
                }
                wanted.insert(id);
                // Rounds outward to whole pixels so that no fraction of the row shows beside the
                // widget. QRect's right edge is inclusive, so adding n to it widens the rectangle
                // by exactly n.
                QRect placed = box.rect.translated(left, viewTop).toAlignedRect();
                if (box.isTopLevel) placed.setRight(placed.right() + live.widget->reachPastColumn(roomRight));
                live.widget->setGeometry(placed);
                if (!live.widget->isVisible()) live.widget->show();
            }
        }
    }
    // Whatever this pass did not want goes: rows scrolled away, deleted blocks, blocks no longer
    // active. With no rows or an unreadable document that is every widget.
    for (auto it = m_widgets.begin(); it != m_widgets.end();) {
        if (wanted.contains(it->first)) {
            ++it;
            continue;
        }
        // A widget that has the keyboard hands it back to the editor before it goes.
        if (it->second.widget && it->second.widget->isAncestorOf(QApplication::focusWidget()))
            m_editor.setFocus(Qt::OtherFocusReason);
        delete it->second.widget.data();
        it = m_widgets.erase(it);
    }
    // Qt stacks a new child above its siblings, so the scroll bar would otherwise end up under the
    // widgets just made.
    m_editor.m_scrollBar->raise();
    m_syncing = false;
    // Runs after the guard is lifted, so taking focus may sync again, and the request is cleared
    // first so that such a sync does not repeat it. Until the widget is visible the request stays
    // pending.
    if (m_textFocus) {
        if (!BlockTree::pathOf(*m_editor.m_state->document(), *m_textFocus)) {
            m_textFocus.reset();
        } else if (auto *widget = widgetFor(*m_textFocus); widget && widget->isVisible()) {
            m_textFocus.reset();
            widget->takeTextFocus();
        }
    }
}

void EditorBlockViews::focusBlockText(const QString &blockId) {
    // Stored before the sync, so a call made during a running pass is still served at the end of
    // that pass.
    m_textFocus = blockId;
    syncWidgets();
}

std::optional<QRectF> EditorBlockViews::blockRect(const QString &blockId) {
    const auto hit = findBox(blockId);
    return hit ? std::optional(hit->rect) : std::nullopt;
}

bool EditorBlockViews::holds(const QWidget *widget) const {
    return std::any_of(m_widgets.begin(), m_widgets.end(),
                       [widget](const auto &entry) { return entry.second.widget.data() == widget; });
}

BlockRowWidget *EditorBlockViews::widgetFor(const QString &blockId) const {
    const auto it = m_widgets.find(blockId);
    return it != m_widgets.end() ? it->second.widget.data() : nullptr;
}

void EditorBlockViews::onChanged(const BlockPtr &block, bool isStructural) {
    m_editor.m_state->replaceBlock(block, !isStructural);
}

void EditorBlockViews::onDelete(const QString &blockId) {
    // Deactivated while the block is still in the document, so that its view can be found and
    // told.
    if (m_active == blockId) setActive(std::nullopt);
    m_editor.m_state->deleteBlockById(blockId);
}

void EditorBlockViews::requestRelayout(const QString &blockId) {
    // Order matters: widgets are placed from row tops and the scroll offset, so the stale height
    // and the scroll bar are dealt with first.
    m_editor.m_layout.invalidateBlock(blockId);
    m_editor.syncScrollBar();
    syncWidgets();
    m_editor.markAllDirty();
}

void EditorBlockViews::requestRepaint(const QString &blockId) {
    if (const auto hit = findBox(blockId)) m_editor.markDirty(hit->rect);
}

void EditorBlockViews::deactivateBlockView(const QString &blockId) {
    if (m_active == blockId) setActive(std::nullopt);
}

void EditorBlockViews::openSubPage(const QString &blockId) {
    emit m_editor.subPageActivated(blockId);
}

QString EditorBlockViews::subPageTitle(const PageRefBlock &block) const {
    // The source may be unset or not know the page. The title cached in the block then stands in,
    // and the untitled text if that is empty too; an empty live title falls back the same way.
    const auto live = m_editor.m_subPageSource ? m_editor.m_subPageSource(block.pageId()) : std::nullopt;
    if (live && !live->title.isEmpty()) return live->title;
    return block.cachedTitle().isEmpty() ? m_editor.m_l10n->untitled() : block.cachedTitle();
}

std::optional<QString> EditorBlockViews::subPageIconName(const PageRefBlock &block) const {
    const auto live = m_editor.m_subPageSource ? m_editor.m_subPageSource(block.pageId()) : std::nullopt;
    if (live && live->iconName) return live->iconName;
    return block.cachedIconName();
}

double EditorBlockViews::leftGutter() const {
    return m_editor.px(m_editor.isNarrow() ? kNarrowGutter : kWideGutter);
}
