#include "features/knowledge_base/presentation/editor/editor_block_chrome.h"

#include "app/theme/fade_level.h"
#include "features/knowledge_base/domain/document/block_tree.h"
#include "features/knowledge_base/domain/document/column_container_block.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/presentation/editor/column_layout.h"
#include "features/knowledge_base/presentation/editor/editor_block_views.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/overlays/anchored_menu.h"

#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double kWideEditor = 800;
constexpr double kGutter = 59;
constexpr double kAddWidth = 20;
constexpr double kHandleWidth = 22;
constexpr double kEdgeStrip = 40;
constexpr double kDividerHandle = 24;
constexpr double kDragThreshold = 4;
constexpr double kFeedbackWidth = 220;
constexpr double kFeedbackHeight = 40;
constexpr AppIcon kAddIcon = AppIcon::round(0xE145);
constexpr AppIcon kDragIcon = AppIcon::round(0xE945);
constexpr AppIcon kDeleteIcon = AppIcon::outlined(0xE872);
// The chrome's grey, the same in every look.
const QColor kChromeGrey(0x9E, 0x9E, 0x9E);
constexpr std::chrono::milliseconds kChromeFade{150};
constexpr std::chrono::milliseconds kDropLineFade{120};
constexpr std::chrono::milliseconds kDividerLineSwitch{120};
constexpr double kDraggedOpacity = 0.35;

QString dividerKey(const QString &containerId, int divider) {
    return containerId + u'#' + QString::number(divider);
}

std::pair<QString, int> dividerOfKey(const QString &key) {
    const auto hash = key.lastIndexOf(u'#');
    return {key.left(hash), key.mid(hash + 1).toInt()};
}

} // namespace

EditorBlockChrome::EditorBlockChrome(KnowledgeBlockEditorView &editor)
    : m_editor(editor), m_dividerLines(kDividerLineSwitch), m_chromeFade(kChromeFade, 0.0),
      m_dropFade(kDropLineFade, 0.0) {
    QObject::connect(&m_dividerLines, &EditorSwitchAnimations::frame, &m_editor, [this](const QString &key) {
        const auto [containerId, divider] = dividerOfKey(key);
        if (const auto rect = dividerRect(containerId, divider)) m_editor.markDirty(*rect);
    });
    QObject::connect(&m_chromeFade, &KeyedTweens::frame, &m_editor, [this](const QString &id) {
        const auto &blocks = m_editor.m_state->document()->blocks();
        for (int i = 0; i < blocks.size(); ++i)
            if (blocks.at(i)->id() == id) m_editor.markDirty(gutterRect(i));
    });
    QObject::connect(&m_dropFade, &KeyedTweens::frame, &m_editor, [this](const QString &key) {
        if (const auto it = m_fadingLines.constFind(key); it != m_fadingLines.cend())
            if (const auto line = dropLine(*it)) m_editor.markDirty(line->adjusted(0, -2, 0, 2));
    });
}

bool EditorBlockChrome::isWide() const {
    return m_editor.width() / m_editor.scale() >= kWideEditor;
}

bool EditorBlockChrome::showsHandle(int index) const {
    const auto &selected = m_editor.m_state->selectedIndices();
    return selected.empty() || *selected.begin() == index;
}

bool EditorBlockChrome::isChromeShown(int index) const {
    if (!isWide() || index < 0 || index >= m_editor.m_layout.rowCount() || m_editor.m_state->isUnreadable())
        return false;
    const auto &blocks = m_editor.m_state->document()->blocks();
    // A column container has none of its own; its columns' blocks stand for themselves.
    if (index >= blocks.size() || blocks.at(index)->kind() == BlockKind::columnContainer) return false;
    if (!showsHandle(index)) return false;
    // A selected block on a wide window shows its chrome without the pointer over it.
    const bool forced = m_editor.m_state->selectedIndices().contains(index);
    return m_hoverRow == index || forced ||
           (m_dragging && m_editor.m_state->draggingPath() == BlockPath(index));
}

QRectF EditorBlockChrome::rowRect(int index) const {
    auto &layout = m_editor.m_layout;
    const double top = m_editor.rowsTop() + layout.rowTop(index) - m_editor.m_scroll;
    return QRectF(0, top, m_editor.width(), layout.rowTop(index + 1) - layout.rowTop(index));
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

double EditorBlockChrome::chromeTop(int index) const {
    const auto &block = *m_editor.m_state->document()->blocks().at(index);
    // Beside the block's first line; a database's chrome sits lower, beside its title.
    const double inset = block.kind() == BlockKind::database ? 12 : 3;
    return rowRect(index).top() + m_editor.px(BlockDocumentLayout::kRowGap - 3 + inset);
}

QRectF EditorBlockChrome::addButtonRect(int index) const {
    return isChromeShown(index) ? addRectOf(index) : QRectF();
}

QRectF EditorBlockChrome::handleRect(int index) const {
    return isChromeShown(index) ? handleRectOf(index) : QRectF();
}

QRectF EditorBlockChrome::gutterRect(int index) const {
    if (index < 0 || index >= m_editor.m_layout.rowCount()) return {};
    const QRectF rect = rowRect(index);
    return QRectF(m_editor.contentRect().left() - m_editor.px(kGutter), rect.top(), m_editor.px(kGutter),
                  rect.height());
}

QRectF EditorBlockChrome::addRectOf(int index) const {
    const auto &block = *m_editor.m_state->document()->blocks().at(index);
    const double left = m_editor.contentRect().left() - m_editor.px(kGutter);
    return QRectF(left, chromeTop(index), m_editor.px(kAddWidth), m_editor.px(handleHeight(block)));
}

QRectF EditorBlockChrome::handleRectOf(int index) const {
    const auto &block = *m_editor.m_state->document()->blocks().at(index);
    const double left = m_editor.contentRect().left() - m_editor.px(kGutter - kAddWidth - 1);
    return QRectF(left, chromeTop(index), m_editor.px(kHandleWidth), m_editor.px(handleHeight(block)));
}

void EditorBlockChrome::setHoverRow(int row) {
    if (row == m_hoverRow) return;
    const int before = std::exchange(m_hoverRow, row);
    for (int index : {before, row})
        m_editor.markDirty(gutterRect(index));
}

std::optional<std::pair<QString, int>> EditorBlockChrome::dividerAt(QPointF viewPoint) {
    if (!isWide()) return std::nullopt;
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

bool EditorBlockChrome::blocksBand(QPointF viewPoint) {
    for (int index : {m_hoverRow}) {
        if (addButtonRect(index).contains(viewPoint) || handleRect(index).contains(viewPoint)) return true;
    }
    if (dividerAt(viewPoint)) return true;
    const int row = m_editor.rowAtView(viewPoint);
    if (row < 0) return false;
    const auto kind = m_editor.m_state->document()->blocks().at(row)->kind();
    const QRectF content = m_editor.contentRect();
    const bool inColumn = viewPoint.x() >= content.left() && viewPoint.x() <= content.right();
    return inColumn && (kind == BlockKind::database || kind == BlockKind::columnContainer);
}

bool EditorBlockChrome::press(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || !isWide()) return false;
    const QPointF point = event->position();
    // The hovered row, or the selected one whose chrome shows on its own.
    QList<int> candidates{m_hoverRow};
    if (const auto &selected = m_editor.m_state->selectedIndices(); !selected.empty())
        candidates.append(*selected.begin());
    for (int index : candidates) {
        if (addButtonRect(index).contains(point)) {
            m_editor.m_state->insertEmptyBlockBelow(index);
            return true;
        }
        if (handleRect(index).contains(point)) {
            m_pressedHandle = index;
            m_pressPoint = point;
            m_grabOffset = point - handleRect(index).topLeft();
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
        m_divider = DividerDrag{divider->first, block, block, divider->second, width, point.x()};
        syncDividerLine();
        return true;
    }
    return false;
}

bool EditorBlockChrome::move(QMouseEvent *event) {
    const QPointF point = event->position();
    if (m_divider) {
        updateDividerDrag(point);
        return true;
    }
    if (m_pressedHandle >= 0 && !m_dragging) {
        if (QLineF(point, m_pressPoint).length() < m_editor.px(kDragThreshold)) return true;
        m_editor.m_state->startDrag(BlockPath(m_pressedHandle));
        m_dragging = m_editor.m_state->draggingPath().has_value();
        if (!m_dragging) m_pressedHandle = -1;
    }
    if (m_dragging) {
        updateDrag(point);
        m_editor.evaluateAutoScroll(point);
        return true;
    }
    if (event->buttons() != Qt::NoButton) return false;
    // Hover: the chrome of the row under the pointer, the column-resize cursor over a divider.
    const int row = m_editor.rowAtView(point);
    const QRectF content = m_editor.contentRect();
    const bool nearColumn =
        point.x() >= content.left() - m_editor.px(kGutter) && point.x() <= content.right();
    setHoverRow(nearColumn ? row : -1);
    const auto divider = dividerAt(point);
    if (divider != m_hoverDivider) {
        m_hoverDivider = divider;
        syncDividerLine();
    }
    if (divider) {
        m_editor.setCursor(Qt::SplitHCursor);
        return true;
    }
    if (addButtonRect(m_hoverRow).contains(point) || handleRect(m_hoverRow).contains(point)) {
        m_editor.setCursor(Qt::ArrowCursor);
        return true;
    }
    return false;
}

bool EditorBlockChrome::release(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return false;
    if (m_divider) {
        updateDividerDrag(event->position());
        finishDividerDrag(true);
        return true;
    }
    if (m_dragging) {
        updateDrag(event->position());
        finishDrag(true);
        return true;
    }
    if (m_pressedHandle >= 0) {
        const int index = std::exchange(m_pressedHandle, -1);
        openBlockMenu(index);
        return true;
    }
    return false;
}

bool EditorBlockChrome::keyPress(QKeyEvent *event) {
    if (event->key() != Qt::Key_Escape) return false;
    if (m_divider) {
        finishDividerDrag(false);
        return true;
    }
    if (m_dragging || m_pressedHandle >= 0) {
        finishDrag(false);
        return true;
    }
    return false;
}

void EditorBlockChrome::leave() {
    if (m_dragging || m_divider) return;
    setHoverRow(-1);
    if (m_hoverDivider) {
        m_hoverDivider.reset();
        syncDividerLine();
    }
}

void EditorBlockChrome::openBlockMenu(int index) {
    const QRectF grip = handleRect(index);
    if (grip.isEmpty() || index >= m_editor.m_state->document()->blocks().size()) return;
    const QString id = m_editor.m_state->document()->blocks().at(index)->id();
    QPointer<KnowledgeBlockEditorView> editor(&m_editor);
    AnchoredMenu::show(
        &m_editor, m_editor.mapToGlobal(grip.bottomLeft().toPoint()),
        {{.label = m_editor.m_l10n->knowledgeDeleteBlock(), .leading = kDeleteIcon, .destructive = true}},
        [editor, id](std::optional<int> chosen) {
            if (!editor || chosen != 0) return;
            auto &state = *editor->m_state;
            // With blocks selected the menu acts on all of them.
            if (state.selectedIndices().empty()) {
                state.deleteBlockById(id);
            } else {
                state.deleteSelectedBlocks();
            }
        });
}

void EditorBlockChrome::updateDrag(QPointF viewPoint) {
    auto &state = *m_editor.m_state;
    m_pointer = viewPoint;
    m_edge.reset();
    const auto dragging = state.draggingPath();
    const int row = m_editor.rowAtView(viewPoint);
    m_editor.markAllDirty();
    if (!dragging || row < 0) {
        state.clearDropHover();
        return;
    }
    const auto &blocks = state.document()->blocks();
    const QRectF content = m_editor.contentRect();
    const QRectF rect = rowRect(row);
    const bool lowerHalf = viewPoint.y() >= rect.center().y();
    // The edge strips of another top-level block put the two side by side.
    const bool edgesShown = dragging->isTopLevel() && state.selectedIndices().empty() &&
                            row != dragging->rootIndex() && blocks.at(row)->kind() != BlockKind::toggle &&
                            blocks.at(dragging->rootIndex())->kind() != BlockKind::toggle;
    if (edgesShown && viewPoint.x() >= content.left() &&
        viewPoint.x() < content.left() + m_editor.px(kEdgeStrip)) {
        m_edge = EdgeTarget{row, true};
    } else if (edgesShown && viewPoint.x() > content.right() - m_editor.px(kEdgeStrip) &&
               viewPoint.x() <= content.right()) {
        m_edge = EdgeTarget{row, false};
    }
    if (m_edge) {
        state.clearDropHover();
        return;
    }
    // Inside a toggle or a column: the nested block under the pointer takes the gap.
    const auto &geometry = m_editor.m_layout.row(row);
    const QPointF local(viewPoint.x() - content.left(), viewPoint.y() - rect.top());
    const auto nestedAt = [&](const QString &id, const QRectF &box) -> bool {
        if (local.y() < box.top() || local.y() > box.bottom() || local.x() < box.left() - m_editor.px(24) ||
            local.x() > box.right())
            return false;
        const auto path = BlockTree::pathOf(*state.document(), id);
        if (!path || path->isTopLevel()) return false;
        state.updateHoverFromContainerChild(*path, local.y() >= box.center().y());
        return true;
    };
    for (const auto &box : geometry.texts)
        if (!box.isToggleTitle && nestedAt(box.blockId, box.rect)) return;
    for (const auto &box : geometry.views)
        if (nestedAt(box.block->id(), box.rect)) return;
    state.updateHoverFromBlock(row, lowerHalf);
}

void EditorBlockChrome::followScroll() {
    if (m_dragging) updateDrag(m_pointer);
}

void EditorBlockChrome::finishDrag(bool drop) {
    m_editor.stopAutoScroll();
    auto &state = *m_editor.m_state;
    const auto dragging = state.draggingPath();
    const auto hover = state.dropHoverPath();
    const auto edge = m_edge;
    const int row = m_editor.rowAtView(m_pointer);
    m_dragging = false;
    m_pressedHandle = -1;
    m_edge.reset();
    m_editor.markAllDirty();
    // The chrome follows the pointer again, wherever the drop left it.
    m_hoverRow = row;
    if (!drop || !dragging) return state.endDrag();
    if (edge) return state.createColumnAt(*dragging, BlockPath(edge->row), edge->left);
    if (hover) return state.moveBlock(*dragging, *hover);
    // Released over a row without a gap of its own: that row's place, which the rules refuse
    // when it is the dragged block's own.
    if (row >= 0) return state.moveBlock(*dragging, BlockPath(row));
    state.endDrag();
}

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
    for (int i : {drag.divider, drag.divider + 1})
        columns[i] = columns[i].copyWith({.widthRatio = (*next)[i]});
    drag.preview = container->copyWith(columns);
    // Shown live without touching the document: the drag is one change when it ends.
    const auto path = BlockTree::pathOf(*m_editor.m_state->document(), drag.containerId);
    if (!path) return;
    m_editor.m_layout.setDocument(BlockTree::replaceAt(m_editor.m_state->document(), *path, drag.preview));
    m_editor.syncScrollBar();
    m_editor.m_blockViews->syncWidgets();
    m_editor.markAllDirty();
}

void EditorBlockChrome::finishDividerDrag(bool keep) {
    const DividerDrag drag = *std::exchange(m_divider, std::nullopt);
    syncDividerLine();
    m_editor.m_layout.setDocument(m_editor.m_state->document());
    if (keep && drag.preview != drag.original) m_editor.m_state->replaceBlock(drag.preview, false);
    m_editor.syncScrollBar();
    m_editor.m_blockViews->syncWidgets();
    m_editor.markAllDirty();
}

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

std::optional<QRectF> EditorBlockChrome::dropLine(const BlockPath &gap) const {
    const auto *hover = &gap;
    auto &layout = m_editor.m_layout;
    const QRectF content = m_editor.contentRect();
    const double thickness = m_editor.px(2);
    if (hover->isTopLevel()) {
        if (hover->rootIndex() > layout.rowCount()) return std::nullopt;
        const double y = m_editor.rowsTop() + layout.rowTop(hover->rootIndex()) - m_editor.m_scroll;
        return QRectF(content.left() + m_editor.px(2), y - thickness / 2, content.width() - m_editor.px(4),
                      thickness);
    }
    // A nested gap: the top of the block now there, or the bottom of the last one of its list.
    const auto &document = *m_editor.m_state->document();
    const bool atEnd = !BlockTree::blockAt(document, *hover);
    if (atEnd && hover->leafIndex() == 0) return std::nullopt;
    const BlockPath anchor = atEnd ? hover->withLeafIndex(hover->leafIndex() - 1) : *hover;
    const BlockPtr block = BlockTree::blockAt(document, anchor);
    if (!block || hover->rootIndex() >= layout.rowCount()) return std::nullopt;
    const auto &geometry = const_cast<BlockDocumentLayout &>(layout).row(hover->rootIndex());
    const double rowTop = m_editor.rowsTop() + layout.rowTop(hover->rootIndex()) - m_editor.m_scroll;
    std::optional<QRectF> box;
    for (const auto &text : geometry.texts)
        if (text.blockId == block->id()) box = text.rect;
    for (const auto &view : geometry.views)
        if (view.block->id() == block->id()) box = view.rect;
    if (!box) return std::nullopt;
    const double y = rowTop + (atEnd ? box->bottom() : box->top());
    return QRectF(content.left() + box->left(), y - thickness / 2, content.width() - box->left(), thickness);
}

double EditorBlockChrome::chromeOpacity(int index) {
    const auto &blocks = m_editor.m_state->document()->blocks();
    if (index < 0 || index >= blocks.size()) return 0;
    const bool shown = isChromeShown(index);
    if (shown) m_fadingChrome.insert(blocks.at(index)->id());
    const double fade = m_chromeFade.value(blocks.at(index)->id(), shown ? 1.0 : 0.0);
    // The dragged block's handle stays, dimmed, while it is away.
    const bool dragged = m_dragging && m_editor.m_state->draggingPath() == BlockPath(index);
    return fade * (dragged ? kDraggedOpacity : 1.0);
}

double EditorBlockChrome::dropLineOpacity(const BlockPath &gap) {
    const auto &hover = m_editor.m_state->dropHoverPath();
    const bool active = m_dragging && hover == gap;
    if (active) m_fadingLines.insert(gap.toString(), gap);
    const double linear = m_dropFade.value(gap.toString(), active ? 1.0 : 0.0);
    // Eased out either way: quick at first, settling at the end.
    static const QEasingCurve easeOut(QEasingCurve::OutCubic);
    return active ? easeOut.valueForProgress(linear) : 1.0 - easeOut.valueForProgress(1.0 - linear);
}

void EditorBlockChrome::paint(QPainter &painter) {
    if (!isWide()) return;
    const auto &colors = m_editor.colors();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The divider under the pointer or being dragged has a 3 px line over the gap; at rest the line
    // is 1 px and transparent, and it grows and shrinks between the two.
    QStringList lines = m_dividerLines.runningKeys();
    if (m_shownDivider) lines.append(dividerKey(m_shownDivider->first, m_shownDivider->second));
    lines.removeDuplicates();
    for (const QString &key : std::as_const(lines)) {
        const auto [containerId, index] = dividerOfKey(key);
        const double t = dividerEmphasis(containerId, index);
        const auto handle = dividerRect(containerId, index);
        if (t <= 0 || !handle) continue;
        const double w = m_editor.px(1 + 2 * t);
        QColor line = faded(colors.accentBlue, FadeLevel::half);
        line.setAlphaF(line.alphaF() * t);
        painter.setPen(Qt::NoPen);
        painter.setBrush(line);
        painter.drawRoundedRect(QRectF(handle->center().x() - w / 2, handle->top(), w, handle->height()),
                                m_editor.px(2), m_editor.px(2));
    }
    // Every row whose chrome shows or is still fading out.
    const auto &blocks = m_editor.m_state->document()->blocks();
    QSet<int> rows{m_hoverRow};
    if (const auto &selected = m_editor.m_state->selectedIndices(); !selected.empty())
        rows.insert(*selected.begin());
    if (const auto dragged = m_editor.m_state->draggingPath(); m_dragging && dragged)
        rows.insert(dragged->rootIndex());
    if (!m_fadingChrome.isEmpty())
        for (int i = 0; i < blocks.size(); ++i)
            if (m_fadingChrome.contains(blocks.at(i)->id())) rows.insert(i);
    QSet<QString> fading;
    for (int index : rows) {
        if (index < 0 || index >= blocks.size() || index >= m_editor.m_layout.rowCount()) continue;
        const double opacity = chromeOpacity(index);
        if (opacity > 0 && !isChromeShown(index)) fading.insert(blocks.at(index)->id());
        if (opacity <= 0) continue;
        painter.setOpacity(opacity);
        IconFonts::paint(painter, addRectOf(index), kAddIcon, kChromeGrey, m_editor.px(20));
        IconFonts::paint(painter, handleRectOf(index), kDragIcon, kChromeGrey, m_editor.px(22));
    }
    painter.setOpacity(1.0);
    m_fadingChrome = std::move(fading);
    // The line of the gap under the drag, and of gaps it just left while they fade out.
    if (m_dragging)
        if (const auto &hover = m_editor.m_state->dropHoverPath())
            m_fadingLines.insert(hover->toString(), *hover);
    for (auto it = m_fadingLines.begin(); it != m_fadingLines.end();) {
        const double opacity = dropLineOpacity(*it);
        const auto line = dropLine(*it);
        if (opacity <= 0 || !line) {
            it = m_fadingLines.erase(it);
            continue;
        }
        painter.setOpacity(opacity);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.accentBlue);
        painter.drawRoundedRect(*line, m_editor.px(2), m_editor.px(2));
        ++it;
    }
    painter.setOpacity(1.0);
    if (m_edge) {
        const QRectF row = rowRect(m_edge->row);
        const QRectF content = m_editor.contentRect();
        const double w = m_editor.px(kEdgeStrip);
        const QRectF strip(m_edge->left ? content.left() : content.right() - w, row.top(), w, row.height());
        painter.fillRect(strip, faded(colors.accentBlue, FadeLevel::wash));
        const double line = m_editor.px(2);
        painter.fillRect(
            QRectF(m_edge->left ? strip.left() : strip.right() - line, strip.top(), line, strip.height()),
            colors.accentBlue);
    }
    if (m_dragging) {
        // The card follows the pointer at the offset the handle was grabbed at.
        const QRectF card(m_pointer - m_grabOffset,
                          QSizeF(m_editor.px(kFeedbackWidth), m_editor.px(kFeedbackHeight)));
        painter.setPen(QPen(QColor(255, 255, 255, 30), std::max(1.0, m_editor.px(1))));
        painter.setBrush(QColor(0x2A, 0x2A, 0x2A));
        painter.drawRoundedRect(card, m_editor.px(12), m_editor.px(12));
        const QRectF icon(card.left() + m_editor.px(10), card.top(), m_editor.px(18), card.height());
        QColor text(Qt::white);
        text.setAlphaF(0.7);
        IconFonts::paint(painter, icon, kDragIcon, text, m_editor.px(16));
        painter.setPen(text);
        painter.setFont(m_editor.fontFor(m_editor.theme().text.bodySmall));
        painter.drawText(card.adjusted(m_editor.px(34), 0, -m_editor.px(10), 0),
                         Qt::AlignLeft | Qt::AlignVCenter, m_editor.m_l10n->knowledgeMovingBlock());
    }
    painter.restore();
}
