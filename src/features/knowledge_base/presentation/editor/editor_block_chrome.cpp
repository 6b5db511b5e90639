/*
 * Places, hit-tests and paints the controls around the editor's blocks: an add button and a drag
 * handle in the left gutter, and lines over the gaps between columns. A press records what was
 * hit, a move continues it or, with no button down, updates the hover, and a release or Escape
 * ends it; these return true when they used the event. Pressed and hovered blocks are remembered
 * by id, because edits can shift their paths. Geometry comes from the editor's layout, which shows
 * a preview document during a divider drag while the state keeps the real one.
 */
#include "features/knowledge_base/presentation/editor/editor_block_chrome.h"

#include "app/theme/app_shadows.h"
#include "app/theme/fade_level.h"
#include "features/knowledge_base/domain/document/block_tree.h"
#include "features/knowledge_base/domain/document/column_container_block.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/presentation/editor/column_layout.h"
#include "features/knowledge_base/presentation/editor/editor_block_chrome_internal.h"
#include "features/knowledge_base/presentation/editor/editor_block_views.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/overlays/anchored_menu.h"
#include "shared/widgets/overlays/drag_feedback_overlay.h"

#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>

namespace {

// Logical pixels, scaled by px() where they are used. The add button takes 20, then come 1 of
// space and the handle's 22, so 16 of the 59 stay free between handle and block.
constexpr double kGutter = 59;
constexpr double kAddWidth = 20;
constexpr double kHandleWidth = 22;
constexpr double kDividerHandle = 24;
constexpr double kDragThreshold = 4;
constexpr double kMenuRow = 48;
constexpr AppIcon kAddIcon = AppIcon::round(0xE145);
constexpr AppIcon kDeleteIcon = AppIcon::outlined(0xE872);
// The chrome's grey, the same in every look.
const QColor kChromeGrey(0x9E, 0x9E, 0x9E);
constexpr std::chrono::milliseconds kChromeFade{150};
constexpr std::chrono::milliseconds kDropLineFade{120};
constexpr std::chrono::milliseconds kDividerLineSwitch{120};
constexpr double kDraggedOpacity = 0.35;

// The path of block `id` inside top-level block `row`, looked for in that block alone: hovering
// asks on every move, and a long page holds thousands of other blocks.
std::optional<BlockPath> pathInRow(const EditorDocument &document, int row, const QString &id) {
    if (row < 0 || row >= document.blocks().size()) return std::nullopt;
    QList<BlockStep> steps;
    const std::function<bool(const BlockPtr &)> search = [&](const BlockPtr &block) {
        const QList<BlockList> lists = childListsOf(block);
        for (int list = 0; list < lists.size(); ++list) {
            for (int index = 0; index < lists[list].size(); ++index) {
                // The steps are the trail to the block being tried: popped when its subtree fails,
                // left standing on success, so they then hold the whole path. The row's own id is
                // not compared, so asking for it gives none.
                steps.append({list, index});
                if (lists[list][index]->id() == id || search(lists[list][index])) return true;
                steps.removeLast();
            }
        }
        return false;
    };
    if (!search(document.blocks().at(row))) return std::nullopt;
    return BlockPath(row, steps);
}

QString dividerKey(const QString &containerId, int divider) {
    return containerId + u'#' + QString::number(divider);
}

std::pair<QString, int> dividerOfKey(const QString &key) {
    // Split at the last hash, so an id that contains one survives: a#b#1 gives a#b and 1.
    const auto hash = key.lastIndexOf(u'#');
    return {key.left(hash), key.mid(hash + 1).toInt()};
}

} // namespace

using editor_block_chrome_internal::kDragIcon;

// Each animation's frame signal repaints just the area its key stands for, looked up anew on each
// frame because scrolling and edits move it. A key whose block, divider or gap has gone repaints
// nothing.
EditorBlockChrome::EditorBlockChrome(KnowledgeBlockEditorView &editor)
    : m_editor(editor), m_dividerLines(kDividerLineSwitch), m_chromeFade(kChromeFade, 0.0),
      m_dropFade(kDropLineFade, 0.0) {
    QObject::connect(&m_dividerLines, &EditorSwitchAnimations::frame, &m_editor, [this](const QString &key) {
        const auto [containerId, divider] = dividerOfKey(key);
        if (const auto rect = dividerRect(containerId, divider)) m_editor.markDirty(*rect);
    });
    QObject::connect(&m_chromeFade, &KeyedTweens::frame, &m_editor, [this](const QString &id) {
        if (const auto path = pathOf(id)) m_editor.markDirty(gutterRect(*path));
    });
    QObject::connect(&m_dropFade, &KeyedTweens::frame, &m_editor, [this](const QString &key) {
        if (const auto it = m_fadingLines.constFind(key); it != m_fadingLines.cend())
            if (const auto line = dropLine(*it)) m_editor.markDirty(line->adjusted(0, -2, 0, 2));
    });
}

bool EditorBlockChrome::isWide() const {
    return !m_editor.isNarrow();
}

// With nothing selected any row may show its handle; with a selection just its first row may, and
// that handle's menu acts on the whole selection.
bool EditorBlockChrome::showsHandle(int index) const {
    const auto &selected = m_editor.m_state->selectedIndices();
    return selected.empty() || *selected.begin() == index;
}

// On a wide window with rows 3 and 5 selected, row 3 shows its chrome with or without the pointer,
// row 5 shows none, and hovering row 8 shows nothing. With no selection the hovered row alone
// shows it.
bool EditorBlockChrome::isChromeShown(int index) const {
    if (!isWide() || index < 0 || index >= m_editor.m_layout.rowCount() || m_editor.m_state->isUnreadable())
        return false;
    const auto &blocks = m_editor.m_state->document()->blocks();
    // A column container has none of its own; its columns' blocks stand for themselves.
    if (index >= blocks.size() || blocks.at(index)->kind() == BlockKind::columnContainer) return false;
    if (!showsHandle(index)) return false;
    // A selected block on a wide window shows its chrome without the pointer over it.
    const bool forced = m_editor.m_state->selectedIndices().contains(index);
    return m_hoverRow == index || forced;
}

bool EditorBlockChrome::isChromeShown(const BlockPath &path) const {
    if (path.isTopLevel()) return isChromeShown(path.rootIndex());
    if (!isWide() || m_editor.m_state->isUnreadable()) return false;
    const BlockPtr block = BlockTree::blockAt(*m_editor.m_state->document(), path);
    if (!block || block->kind() == BlockKind::columnContainer || !nestedRect(path)) return false;
    // A nested row shows its chrome whenever it is hovered, whatever is selected.
    return m_hoverNested == block->id();
}

std::optional<BlockPath> EditorBlockChrome::pathOf(const QString &id) const {
    if (id.isEmpty()) return std::nullopt;
    return BlockTree::pathOf(*m_editor.m_state->document(), id);
}

// The layout keeps nested boxes relative to the row's top and the content's left edge; this shifts
// them into view coordinates. Boxes are matched by id, not by pointer, because during a divider
// drag the layout shows another document than the state holds.
std::optional<QRectF> EditorBlockChrome::nestedRect(const BlockPath &path) const {
    auto &layout = m_editor.m_layout;
    if (path.isTopLevel() || path.rootIndex() >= layout.rowCount()) return std::nullopt;
    const BlockPtr block = BlockTree::blockAt(*m_editor.m_state->document(), path);
    if (!block) return std::nullopt;
    const QPointF origin(m_editor.contentRect().left(), rowRect(path.rootIndex()).top());
    for (const auto &box : layout.row(path.rootIndex()).nested)
        if (box.block->id() == block->id()) return box.rect.translated(origin);
    return std::nullopt;
}

bool EditorBlockChrome::isInColumn(const BlockPath &path) const {
    if (path.isTopLevel() || path.rootIndex() >= m_editor.m_layout.rowCount()) return false;
    const BlockPtr block = BlockTree::blockAt(*m_editor.m_state->document(), path);
    for (const auto &box : m_editor.m_layout.row(path.rootIndex()).nested)
        if (block && box.block->id() == block->id()) return box.inColumn;
    return false;
}

// Finds the nested block under a view point. A box also counts the gutter to its left, so the
// pointer can travel from the block to its chrome without losing the hover. The loop does not stop
// at a match: the last box that fits wins.
std::optional<BlockPath> EditorBlockChrome::nestedAt(QPointF viewPoint) const {
    const int row = m_editor.rowAtView(viewPoint);
    if (row < 0) return std::nullopt;
    const QPointF local = viewPoint - QPointF(m_editor.contentRect().left(), rowRect(row).top());
    const double reach = m_editor.px(kGutter);
    QString found;
    // The drop strips around a toggle's children go with the child beside them; a later child takes
    // the strip it shares with the one before.
    const double strip = m_editor.px(BlockDocumentLayout::kDropStrip);
    for (const auto &box : m_editor.m_layout.row(row).nested) {
        // Columns have no chrome of their own; the blocks in them do.
        if (box.block->kind() == BlockKind::columnContainer) continue;
        const double around = box.inColumn ? 0 : strip;
        if (local.y() >= box.rect.top() - around && local.y() < box.rect.bottom() + around &&
            local.x() >= box.rect.left() - reach && local.x() <= box.rect.right())
            found = box.block->id();
    }
    if (found.isEmpty()) return std::nullopt;
    return pathInRow(*m_editor.m_state->document(), row, found);
}

std::optional<BlockPath> EditorBlockChrome::hoveredNestedPath() const {
    if (m_hoverNested.isEmpty()) return std::nullopt;
    // Where it was when hovered, unless an edit has moved it since.
    if (m_hoverNestedAt) {
        const BlockPtr block = BlockTree::blockAt(*m_editor.m_state->document(), *m_hoverNestedAt);
        if (block && block->id() == m_hoverNested) return m_hoverNestedAt;
    }
    return pathOf(m_hoverNested);
}

// Lists paths whose chrome could show, without checking that it does; callers test addButtonRect
// or handleRect, which are empty when it does not. The same row can come twice, as hovered and as
// first selected.
QList<BlockPath> EditorBlockChrome::chromeCandidates() const {
    QList<BlockPath> paths;
    if (const auto nested = hoveredNestedPath()) paths.append(*nested);
    if (m_hoverRow >= 0) paths.append(BlockPath(m_hoverRow));
    if (const auto &selected = m_editor.m_state->selectedIndices(); !selected.empty())
        paths.append(BlockPath(*selected.begin()));
    return paths;
}

// In view coordinates: with rows starting at 40, a row 300 below that and a scroll of 100, the top
// is 240. It is negative for a row scrolled off above. The width is that of the whole view, not of
// the content.
QRectF EditorBlockChrome::rowRect(int index) const {
    auto &layout = m_editor.m_layout;
    const double top = m_editor.rowsTop() + layout.rowTop(index) - m_editor.m_scroll;
    return QRectF(0, top, m_editor.width(), layout.rowBoxBottom(index) - layout.rowTop(index));
}

double EditorBlockChrome::handleHeight(const EditorBlock &block) const {
    if (const auto *text = block.as<TextBlock>()) {
        switch (text->type()) {
        case TextBlockType::heading1:
            return 36;
        case TextBlockType::heading2:
            return 30;
        case TextBlockType::heading3:
            return 25.5;
        default:
            return 21;
        }
    }
    if (block.kind() == BlockKind::toggle) return 21;
    if (block.kind() == BlockKind::database) return 30.8;
    return 20;
}

double EditorBlockChrome::chromeTop(const BlockPath &path) const {
    const BlockPtr block = BlockTree::blockAt(*m_editor.m_state->document(), path);
    // Beside the block's first line; a database's chrome sits lower, beside its title.
    const double lower = block && block->kind() == BlockKind::database ? 9 : 0;
    const double top =
        path.isTopLevel() ? rowRect(path.rootIndex()).top() : nestedRect(path).value_or(QRectF()).top();
    const double pad = isInColumn(path) ? BlockDocumentLayout::kColumnPad : BlockDocumentLayout::kRowPad;
    return top + m_editor.px(pad + lower);
}

double EditorBlockChrome::chromeLeft(const BlockPath &path) const {
    // A nested row's chrome stands before it as a top-level row's stands in the page's gutter.
    const double left =
        path.isTopLevel() ? m_editor.contentRect().left() : nestedRect(path).value_or(QRectF()).left();
    return left - m_editor.px(kGutter);
}

QRectF EditorBlockChrome::addButtonRect(int index) const {
    return addButtonRect(BlockPath(index));
}

QRectF EditorBlockChrome::handleRect(int index) const {
    return handleRect(BlockPath(index));
}

// Empty while the chrome is hidden, and an empty rectangle contains no point, so hit tests need no
// separate check. addRectOf and handleRectOf give the place whether or not it shows, for painting
// and for ending a press.
QRectF EditorBlockChrome::addButtonRect(const BlockPath &path) const {
    return isChromeShown(path) ? addRectOf(path) : QRectF();
}

QRectF EditorBlockChrome::handleRect(const BlockPath &path) const {
    return isChromeShown(path) ? handleRectOf(path) : QRectF();
}

// The strip to repaint when a row's chrome changes: the gutter's width over the row's full height.
// Row -1, which stands for no hovered row, gives an empty rectangle, so setHover can pass it
// unchecked.
QRectF EditorBlockChrome::gutterRect(const BlockPath &path) const {
    QRectF rect;
    if (path.isTopLevel()) {
        if (path.rootIndex() < 0 || path.rootIndex() >= m_editor.m_layout.rowCount()) return {};
        rect = rowRect(path.rootIndex());
    } else if (const auto nested = nestedRect(path)) {
        rect = *nested;
    } else {
        return {};
    }
    return QRectF(chromeLeft(path), rect.top(), m_editor.px(kGutter), rect.height());
}

QRectF EditorBlockChrome::addRectOf(const BlockPath &path) const {
    const BlockPtr block = BlockTree::blockAt(*m_editor.m_state->document(), path);
    if (!block) return {};
    return QRectF(chromeLeft(path), chromeTop(path), m_editor.px(kAddWidth),
                  m_editor.px(handleHeight(*block)));
}

QRectF EditorBlockChrome::handleRectOf(const BlockPath &path) const {
    const BlockPtr block = BlockTree::blockAt(*m_editor.m_state->document(), path);
    if (!block) return {};
    return QRectF(chromeLeft(path) + m_editor.px(kAddWidth + 1), chromeTop(path), m_editor.px(kHandleWidth),
                  m_editor.px(handleHeight(*block)));
}

// Moves the hover and repaints the gutters it left and entered. The old nested path must be read
// before the members change, or the row being left could no longer be found. When the same block
// is still hovered, its path alone is refreshed.
void EditorBlockChrome::setHover(int row, const QString &nestedId, std::optional<BlockPath> nestedAt) {
    if (row == m_hoverRow && nestedId == m_hoverNested) {
        m_hoverNestedAt = std::move(nestedAt);
        return;
    }
    const auto nestedBefore = hoveredNestedPath();
    const int before = std::exchange(m_hoverRow, row);
    m_hoverNested = nestedId;
    m_hoverNestedAt = std::move(nestedAt);
    for (int index : {before, row})
        m_editor.markDirty(gutterRect(BlockPath(index)));
    for (const auto &path : {nestedBefore, m_hoverNestedAt})
        if (path) m_editor.markDirty(gutterRect(*path));
}

// Sets a nested hover or a row hover, not both: over a nested block the row becomes -1. Otherwise
// a point right of the content or left of the gutter hovers no row.
void EditorBlockChrome::hoverAt(QPointF viewPoint) {
    const int row = m_editor.rowAtView(viewPoint);
    const QRectF content = m_editor.contentRect();
    const bool nearColumn =
        viewPoint.x() >= content.left() - m_editor.px(kGutter) && viewPoint.x() <= content.right();
    // Over a block inside a column or a toggle, that block's chrome shows, not its container's.
    const auto nested = nestedAt(viewPoint);
    const BlockPtr block = nested ? BlockTree::blockAt(*m_editor.m_state->document(), *nested) : nullptr;
    if (block) return setHover(-1, block->id(), nested);
    setHover(nearColumn ? row : -1, {});
}

// Works relative to the row, as the boxes and dividerLefts do. The handle's range is half-open: at
// normal scale a divider at 300 takes x from 300 up to, but not including, 324. The number
// returned is also the index of the column to its left.
std::optional<std::pair<QString, int>> EditorBlockChrome::dividerAt(QPointF viewPoint) {
    // Wherever columns stand side by side (from 600 px), not only where the chrome shows.
    const int row = m_editor.rowAtView(viewPoint);
    if (row < 0) return std::nullopt;
    const auto &geometry = m_editor.m_layout.row(row);
    const QPointF local(viewPoint.x() - m_editor.contentRect().left(), viewPoint.y() - rowRect(row).top());
    for (const auto &box : geometry.columns) {
        if (local.y() < box.rect.top() || local.y() > box.rect.bottom()) continue;
        for (int i = 0; i < box.dividerLefts.size(); ++i) {
            const double left = box.dividerLefts[i];
            if (local.x() >= left && local.x() < left + m_editor.px(kDividerHandle))
                return std::pair{box.block->id(), i};
        }
    }
    return std::nullopt;
}

// True over shown buttons, handles and dividers, and across the content width of a database or
// column container. In the gutter beside such a block the answer is false unless a control lies
// there.
bool EditorBlockChrome::blocksBand(QPointF viewPoint) {
    for (const BlockPath &path : chromeCandidates()) {
        if (addButtonRect(path).contains(viewPoint) || handleRect(path).contains(viewPoint)) return true;
    }
    if (dividerAt(viewPoint)) return true;
    const int row = m_editor.rowAtView(viewPoint);
    if (row < 0) return false;
    const auto kind = m_editor.m_state->document()->blocks().at(row)->kind();
    const QRectF content = m_editor.contentRect();
    const bool inColumn = viewPoint.x() >= content.left() && viewPoint.x() <= content.right();
    return inColumn && (kind == BlockKind::database || kind == BlockKind::columnContainer);
}

// Records the press and leaves the document alone until a later event. Gutter controls are tried
// before dividers, so where the two overlap the button or handle gets the press.
bool EditorBlockChrome::press(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return false;
    const QPointF point = event->position();
    // The hovered rows, or the selected one whose chrome shows on its own.
    for (const BlockPath &path : isWide() ? chromeCandidates() : QList<BlockPath>()) {
        const BlockPtr block = BlockTree::blockAt(*m_editor.m_state->document(), path);
        if (!block) continue;
        if (addButtonRect(path).contains(point)) {
            m_pressedAdd = block->id();
            return true;
        }
        if (handleRect(path).contains(point)) {
            m_pressedHandle = block->id();
            m_pressPoint = point;
            // Where inside the handle it was grabbed, so the card shown during the drag can keep
            // that offset to the pointer.
            m_grabOffset = point - handleRect(path).topLeft();
            return true;
        }
    }
    if (const auto divider = dividerAt(point)) {
        const auto path = BlockTree::pathOf(*m_editor.m_state->document(), divider->first);
        if (!path) return false;
        const BlockPtr block = BlockTree::blockAt(*m_editor.m_state->document(), *path);
        // The ratios spread over the container's whole width, gaps included.
        double width = 0;
        const int row = path->rootIndex();
        for (const auto &box : m_editor.m_layout.row(row).columns)
            if (box.block->id() == divider->first) width = box.rect.width();
        // Original and preview start as the same pointer; finishDividerDrag compares them to see
        // whether a step took effect.
        m_divider = DividerDrag{divider->first, block, block, divider->second, width, point.x()};
        syncDividerLine();
        return true;
    }
    return false;
}

// The order matters: a divider drag, then a held add button, then a handle press or drag, and
// hovering last. A held control uses up the event, so hoverAt is not reached from here until it is
// let go.
bool EditorBlockChrome::move(QMouseEvent *event) {
    const QPointF point = event->position();
    if (m_divider) {
        updateDividerDrag(point);
        return true;
    }
    // The pressed add button holds the chrome as it is until the button is let go.
    if (m_pressedAdd) return true;
    if (m_pressedHandle && !m_dragging) {
        // Below 4 logical pixels the press can still be a click: 3 across and 2 down is a distance
        // of 3.6 and waits, while 3 and 3 is 4.2 and starts the drag.
        if (QLineF(point, m_pressPoint).length() < m_editor.px(kDragThreshold)) return true;
        const auto path = pathOf(*m_pressedHandle);
        if (!path) {
            m_pressedHandle.reset();
            return true;
        }
        m_editor.m_state->startDrag(*path);
        // The state may decline to start, so it is asked whether a drag really began. If not, the
        // press is dropped, and letting go will not open the menu.
        m_dragging = m_editor.m_state->draggingPath().has_value();
        if (!m_dragging) m_pressedHandle.reset();
        if (m_dragging) {
            const double room = feedbackShadowRoom();
            m_feedback = DragFeedbackOverlay::show(&m_editor, feedbackCard(),
                                                   (m_grabOffset + QPointF(room, room)).toPoint());
        }
    }
    if (m_dragging) {
        updateDrag(point);
        m_editor.evaluateAutoScroll(point);
        return true;
    }
    if (event->buttons() != Qt::NoButton) return false;
    // Hover: the chrome of the row under the pointer, the column-resize cursor over a divider.
    hoverAt(point);
    const auto divider = dividerAt(point);
    if (divider != m_hoverDivider) {
        m_hoverDivider = divider;
        syncDividerLine();
    }
    if (divider) {
        m_editor.setCursor(Qt::SplitHCursor);
        return true;
    }
    for (const BlockPath &path : chromeCandidates()) {
        if (addButtonRect(path).contains(point) || handleRect(path).contains(point)) {
            m_editor.setCursor(Qt::ArrowCursor);
            return true;
        }
    }
    return false;
}

// m_dragging is tested before m_pressedHandle because starting a drag leaves the handle press set;
// the other way round, a drop would be taken for a click and open the menu.
bool EditorBlockChrome::release(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return false;
    if (m_divider) {
        // The release can lie beyond the last move, so its position is applied before the drag
        // ends.
        updateDividerDrag(event->position());
        finishDividerDrag(true);
        return true;
    }
    if (m_dragging) {
        updateDrag(event->position());
        finishDrag(true);
        return true;
    }
    if (m_pressedHandle) {
        // A click: let go over the grip it went down on. The block may have moved from under the
        // pointer meanwhile, or gone; the one now there was not clicked.
        const auto path = pathOf(*std::exchange(m_pressedHandle, std::nullopt));
        // Uses handleRectOf, not handleRect: the chrome may have been hidden since the press, and
        // the click still counts.
        if (path && handleRectOf(*path).contains(event->position()))
            showBlockMenu(*path, handleRectOf(*path));
        return true;
    }
    if (m_pressedAdd) {
        const auto path = pathOf(*std::exchange(m_pressedAdd, std::nullopt));
        // A click: let go over the button it went down on. A nested row's new line stays in its
        // own column or toggle.
        if (!path || !addRectOf(*path).contains(event->position())) {
            // The hover was held while the button was down, so it is brought up to the pointer's
            // present place.
            hoverAt(event->position());
        } else if (path->isTopLevel()) {
            m_editor.m_state->insertEmptyBlockBelow(path->rootIndex());
        } else {
            m_editor.m_state->insertSiblingBelow(*path);
        }
        return true;
    }
    return false;
}

// Escape drops what is held: a divider drag without keeping its ratios, a row drag, or a press
// that has not become one. With nothing held it returns false and the key stays unused.
bool EditorBlockChrome::keyPress(QKeyEvent *event) {
    if (event->key() != Qt::Key_Escape) return false;
    if (m_divider) {
        finishDividerDrag(false);
        return true;
    }
    if (m_dragging || m_pressedHandle) {
        finishDrag(false);
        return true;
    }
    if (m_pressedAdd) {
        m_pressedAdd.reset();
        return true;
    }
    return false;
}

// During a drag the pointer may leave the view and come back, so the hover is kept then.
void EditorBlockChrome::leave() {
    if (m_dragging || m_divider) return;
    setHover(-1, {});
    if (m_hoverDivider) {
        m_hoverDivider.reset();
        syncDividerLine();
    }
}

void EditorBlockChrome::openBlockMenu(int index) {
    openBlockMenu(BlockPath(index));
}

void EditorBlockChrome::openBlockMenu(const BlockPath &path) {
    showBlockMenu(path, handleRect(path));
}

// Opens the menu without the pointer, on the first selected row, after scrolling its handle into
// view. Returns false and does nothing when there is no selection, the window is narrow or the row
// is not laid out.
bool EditorBlockChrome::openSelectionMenu() {
    const auto &selected = m_editor.m_state->selectedIndices();
    if (selected.empty() || !isWide()) return false;
    // The row whose handle stands while blocks are selected.
    const BlockPath path(*selected.begin());
    if (path.rootIndex() >= m_editor.m_layout.rowCount()) return false;
    // Where the handle stands, or would for a column container, which has none of its own.
    QRectF grip = handleRectOf(path);
    if (grip.top() < 0) {
        // Leaves 24 above: at a scroll of 500, a grip at -100 gives 376, which puts the grip at
        // 24.
        m_editor.scrollTo(m_editor.m_scroll + grip.top() - m_editor.px(24));
    } else if (grip.bottom() > m_editor.height()) {
        // Leaves 48 below: at a scroll of 200, a bottom of 650 in a view 600 high gives 298, which
        // puts the bottom at 552.
        m_editor.scrollTo(m_editor.m_scroll + grip.bottom() - m_editor.height() + m_editor.px(48));
    }
    // View coordinates depend on the scroll, so the grip is measured again.
    grip = handleRectOf(path);
    showBlockMenu(path, grip);
    return true;
}

// The callback runs later, when the document may have changed or the editor may be gone, so it
// captures a guarded editor pointer and the block's id instead of its path. An empty grip opens
// nothing, which is how openBlockMenu behaves while the chrome is hidden.
void EditorBlockChrome::showBlockMenu(const BlockPath &path, QRectF grip) {
    const BlockPtr block = BlockTree::blockAt(*m_editor.m_state->document(), path);
    if (grip.isEmpty() || !block) return;
    const QString id = block->id();
    const bool topLevel = path.isTopLevel();
    QPointer<KnowledgeBlockEditorView> editor(&m_editor);
    const auto error = [](const AppColors &c) { return c.error; };
    AnchoredMenu::show(&m_editor, m_editor.mapToGlobal(grip.bottomLeft().toPoint()),
                       {{.label = m_editor.m_l10n->knowledgeDeleteBlock(),
                         .leading = AnchoredMenuLeading::iconOf(kDeleteIcon, 16, error),
                         .destructive = true}},
                       kMenuRow, [editor, id, topLevel](std::optional<int> chosen) {
                           // The menu has one entry, so 0 is the sole choice that acts; a menu
                           // closed without a choice gives no value, which also differs from 0.
                           if (!editor || chosen != 0) return;
                           auto &state = *editor->m_state;
                           // With blocks selected a top-level row's menu acts on all of them.
                           if (!topLevel || state.selectedIndices().empty()) {
                               // A nested row's menu deletes that block alone, even while
                               // top-level blocks are selected.
                               state.deleteBlockById(id);
                           } else {
                               state.deleteSelectedBlocks();
                           }
                       });
}

// One step of a divider drag. Each step starts from the ratios in the preview and from the last
// pointer position, not from the press, so lastX moves on even when the step changes nothing.
void EditorBlockChrome::updateDividerDrag(QPointF viewPoint) {
    auto &drag = *m_divider;
    const double dx = viewPoint.x() - drag.lastX;
    drag.lastX = viewPoint.x();
    const auto *container = drag.preview->as<ColumnContainerBlock>();
    if (!container || dx == 0) return;
    QList<double> ratios;
    for (const auto &column : container->columns())
        ratios.append(column.widthRatio());
    const auto next = ColumnLayout::dragDivider(ratios, drag.divider, dx, drag.width);
    if (!next) return;
    QList<LayoutColumn> columns = container->columns();
    // The two columns beside the divider get new ratios and the others are kept: divider 1 changes
    // columns 1 and 2.
    for (int i : {drag.divider, drag.divider + 1})
        columns[i] = columns[i].copyWith({.widthRatio = (*next)[i]});
    drag.preview = container->copyWith(columns);
    // Shown live without touching the document: the drag is one change when it ends.
    const auto path = BlockTree::pathOf(*m_editor.m_state->document(), drag.containerId);
    const BlockPtr shown = dividerResult(drag);
    if (!path || !shown) return;
    m_editor.m_layout.setDocument(BlockTree::replaceAt(m_editor.m_state->document(), *path, shown));
    // New column widths can change row heights, so the scroll bar, the widgets and the whole view
    // have to follow.
    m_editor.syncScrollBar();
    m_editor.m_blockViews->syncWidgets();
    m_editor.markAllDirty();
}

// Needs a running drag, as m_divider is read unchecked. It is cleared before syncDividerLine,
// which would otherwise keep showing the dragged divider; now it falls back to the hovered one.
void EditorBlockChrome::finishDividerDrag(bool keep) {
    const DividerDrag drag = *std::exchange(m_divider, std::nullopt);
    syncDividerLine();
    // The layout goes back to the state's document whether or not the ratios are kept, so a
    // cancelled preview leaves nothing behind.
    m_editor.m_layout.setDocument(m_editor.m_state->document());
    // A press without an accepted step leaves the two pointers equal, so a plain click on a
    // divider changes nothing.
    if (keep && drag.preview != drag.original) m_editor.m_state->replaceBlock(dividerResult(drag), false);
    m_editor.syncScrollBar();
    m_editor.m_blockViews->syncWidgets();
    m_editor.markAllDirty();
}

// Puts the dragged ratios onto the container as the state has it now, so edits made inside its
// columns during the drag are kept. Null when the container has gone or its number of columns has
// changed, since the ratios could no longer be matched to columns.
BlockPtr EditorBlockChrome::dividerResult(const DividerDrag &drag) const {
    const auto &document = *m_editor.m_state->document();
    const auto path = BlockTree::pathOf(document, drag.containerId);
    const BlockPtr current = path ? BlockTree::blockAt(document, *path) : nullptr;
    const auto *now = current ? current->as<ColumnContainerBlock>() : nullptr;
    const auto *dragged = drag.preview->as<ColumnContainerBlock>();
    if (!now || !dragged || now->columns().size() != dragged->columns().size()) return nullptr;
    QList<LayoutColumn> columns = now->columns();
    for (qsizetype i = 0; i < columns.size(); ++i)
        columns[i] = columns[i].copyWith({.widthRatio = dragged->columns().at(i).widthRatio()});
    return now->copyWith(columns);
}

// Searches the layout's document, not the state's, because the boxes read below belong to that one
// and it can be a preview. The result is the full width of the divider's handle, in which paint
// centres a thinner line.
std::optional<QRectF> EditorBlockChrome::dividerRect(const QString &containerId, int divider) const {
    auto &layout = m_editor.m_layout;
    if (!layout.document()) return std::nullopt;
    const auto path = BlockTree::pathOf(*layout.document(), containerId);
    if (!path || path->rootIndex() >= layout.rowCount()) return std::nullopt;
    for (const auto &box : layout.row(path->rootIndex()).columns) {
        if (box.block->id() != containerId || divider >= box.dividerLefts.size()) continue;
        const double top = rowRect(path->rootIndex()).top();
        return QRectF(m_editor.contentRect().left() + box.dividerLefts[divider], top + box.rect.top(),
                      m_editor.px(kDividerHandle), box.rect.height());
    }
    return std::nullopt;
}

std::optional<QRectF> EditorBlockChrome::emptyToggleBody(int row) const {
    if (row < 0 || row >= m_editor.m_layout.rowCount()) return std::nullopt;
    for (const auto &decoration : m_editor.m_layout.row(row).decorations) {
        if (decoration.kind != BlockDecoration::Kind::emptyToggle) continue;
        return decoration.rect.translated(m_editor.contentRect().left(), rowRect(row).top());
    }
    return std::nullopt;
}

// A drag wins over the hover, so the line stays with the dragged divider when the pointer strays.
// The old line is switched off and the new one on under separate keys, so both can animate at
// once.
void EditorBlockChrome::syncDividerLine() {
    const auto shown =
        m_divider ? std::optional(std::pair{m_divider->containerId, m_divider->divider}) : m_hoverDivider;
    if (shown == m_shownDivider) return;
    if (m_shownDivider)
        m_dividerLines.switchTo(dividerKey(m_shownDivider->first, m_shownDivider->second), false);
    m_shownDivider = shown;
    if (shown) m_dividerLines.switchTo(dividerKey(shown->first, shown->second), true);
}

double EditorBlockChrome::dividerEmphasis(const QString &containerId, int divider) const {
    return m_dividerLines.value(dividerKey(containerId, divider),
                                m_shownDivider == std::pair{containerId, divider});
}

double EditorBlockChrome::chromeOpacity(int index) {
    return index < 0 ? 0 : chromeOpacity(BlockPath(index));
}

double EditorBlockChrome::chromeOpacity(const BlockPath &path) {
    const BlockPtr block = BlockTree::blockAt(*m_editor.m_state->document(), path);
    if (!block) return 0;
    const bool shown = isChromeShown(path);
    if (shown) m_fadingChrome.insert(block->id());
    return m_chromeFade.value(block->id(), shown ? 1.0 : 0.0);
}

double EditorBlockChrome::handleOpacity(const BlockPath &path) {
    // The dragged block's handle is dimmed while it is away; its add button is not.
    const bool dragged = m_dragging && m_editor.m_state->draggingPath() == path;
    // The dimming multiplies the fade: a dragged block's handle that is half faded in is drawn at
    // 0.5 × 0.35 = 0.175.
    return chromeOpacity(path) * (dragged ? kDraggedOpacity : 1.0);
}

// Draws from back to front: divider lines, buttons and handles, drop lines, and last the edge
// strip. Divider lines come before the return for narrow windows, because columns can stand side
// by side there too.
void EditorBlockChrome::paint(QPainter &painter) {
    const auto &colors = m_editor.colors();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The divider under the pointer or being dragged has a 3 px line over the gap; at rest the line
    // is 1 px and transparent, and it grows and shrinks between the two.
    QStringList lines = m_dividerLines.runningKeys();
    if (m_shownDivider) lines.append(dividerKey(m_shownDivider->first, m_shownDivider->second));
    // The shown divider is listed twice while its line is still animating; drawn twice, the
    // translucent line would look too strong.
    lines.removeDuplicates();
    for (const QString &key : std::as_const(lines)) {
        const auto [containerId, index] = dividerOfKey(key);
        const double t = dividerEmphasis(containerId, index);
        const auto handle = dividerRect(containerId, index);
        if (t <= 0 || !handle) continue;
        // At t = 0.5 the line is 2 logical pixels wide and has half its full alpha.
        const double w = m_editor.px(1 + 2 * t);
        QColor line = faded(colors.accentBlue, FadeLevel::half);
        line.setAlphaF(line.alphaF() * t);
        painter.setPen(Qt::NoPen);
        painter.setBrush(line);
        painter.drawRoundedRect(QRectF(handle->center().x() - w / 2, handle->top(), w, handle->height()),
                                m_editor.px(2), m_editor.px(2));
    }
    if (!isWide()) {
        painter.restore();
        return;
    }
    // Every row whose chrome shows or is still fading out, nested ones included.
    const auto &document = *m_editor.m_state->document();
    QList<BlockPath> paths = chromeCandidates();
    if (const auto dragged = m_editor.m_state->draggingPath(); m_dragging && dragged) paths.append(*dragged);
    for (const QString &id : std::as_const(m_fadingChrome))
        if (const auto path = pathOf(id)) paths.append(*path);
    QSet<QString> painted;
    QSet<QString> fading;
    // A block can come in from several of the lists above, so painted ids are remembered and its
    // translucent icons are drawn once.
    for (const BlockPath &path : std::as_const(paths)) {
        const BlockPtr block = BlockTree::blockAt(document, path);
        if (!block || path.rootIndex() >= m_editor.m_layout.rowCount() || painted.contains(block->id()))
            continue;
        painted.insert(block->id());
        const double opacity = chromeOpacity(path);
        if (opacity > 0 && !isChromeShown(path)) fading.insert(block->id());
        if (opacity <= 0) continue;
        painter.setOpacity(opacity);
        IconFonts::paint(painter, addRectOf(path), kAddIcon, kChromeGrey, m_editor.px(20));
        painter.setOpacity(handleOpacity(path));
        IconFonts::paint(painter, handleRectOf(path), kDragIcon, kChromeGrey, m_editor.px(22));
    }
    painter.setOpacity(1.0);
    m_fadingChrome = std::move(fading);
    // The line of the gap under the drag, and of gaps it just left while they fade out.
    if (m_dragging)
        if (const auto &hover = m_editor.m_state->dropHoverPath())
            m_fadingLines.insert(hover->toString(), *hover);
    // The iterator is advanced by hand because entries are erased on the way: when the gap has no
    // line any more, or when its opacity is 0 and the drag is not over it.
    for (auto it = m_fadingLines.begin(); it != m_fadingLines.end();) {
        const double opacity = dropLineOpacity(*it);
        const auto line = dropLine(*it);
        // The line being faded in stays listed from its first frame at 0, so its fade repaints it.
        const bool active = m_dragging && m_editor.m_state->dropHoverPath() == *it;
        if (!line || (opacity <= 0 && !active)) {
            it = m_fadingLines.erase(it);
            continue;
        }
        painter.setOpacity(opacity);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.accentBlue);
        painter.drawRoundedRect(*line, m_editor.px(2), m_editor.px(2));
        ++it;
    }
    // The last line may have left the painter at partial opacity, which would carry over to the
    // strip.
    painter.setOpacity(1.0);
    if (m_edge) {
        const QRectF strip = edgeRect(*m_edge);
        painter.fillRect(strip, faded(colors.accentBlue, FadeLevel::wash));
        const double line = m_editor.px(2);
        // The solid line lies inside the strip, along its left side for a left edge and flush with
        // its right side otherwise.
        painter.fillRect(
            QRectF(m_edge->left ? strip.left() : strip.right() - line, strip.top(), line, strip.height()),
            colors.accentBlue);
    }
    painter.restore();
}
