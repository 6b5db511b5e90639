// The dragging side of the block chrome: a block carried by its handle, the drop line and the edge
// strips that show where it lands, and the card that follows the pointer.
#include "features/knowledge_base/presentation/editor/editor_block_chrome.h"

#include "app/theme/app_shadows.h"
#include "features/knowledge_base/domain/document/block_tree.h"
#include "features/knowledge_base/presentation/editor/editor_block_chrome_internal.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"
#include "shared/utils/easing.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/overlays/drag_feedback_overlay.h"

#include <QPainter>
#include <QScopeGuard>

#include <cmath>

namespace {

constexpr double kEdgeStrip = 40;
constexpr double kFeedbackWidth = 220;
constexpr double kFeedbackHeight = 40;

} // namespace

using editor_block_chrome_internal::kDragIcon;

void EditorBlockChrome::updateDrag(QPointF viewPoint) {
    auto &state = *m_editor.m_state;
    m_pointer = viewPoint;
    if (m_feedback) m_feedback->moveTo(m_editor.mapToGlobal(viewPoint).toPoint());
    m_edge.reset();
    // The rows' chrome follows the pointer as it does without a drag.
    hoverAt(viewPoint);
    const auto dragging = state.draggingPath();
    const int row = m_editor.rowAtView(viewPoint);
    m_editor.markAllDirty();
    // Where a release would move nothing, the pointer says so.
    const auto showRefusal = qScopeGuard([this] {
        if (m_dragging) m_editor.setCursor(dropWouldMove() ? Qt::ArrowCursor : Qt::ForbiddenCursor);
    });
    const auto &blocks = state.document()->blocks();
    if (!dragging || row < 0 || row >= blocks.size() || dragging->rootIndex() >= blocks.size()) {
        state.clearDropHover();
        return;
    }
    const QRectF content = m_editor.contentRect();
    const QRectF rect = rowRect(row);
    // The pointer finds the row; the card's top edge, where the grip was grabbed, picks the gap
    // above or below it, so the line follows what the user sees being carried.
    const double cardTop = viewPoint.y() - m_grabOffset.y();
    const bool lowerHalf = cardTop >= rect.center().y();
    // The edge strips of another top-level block put the two side by side.
    const bool edgesShown = dragging->isTopLevel() && state.selectedIndices().empty() &&
                            row != dragging->rootIndex() && blocks.at(row)->kind() != BlockKind::toggle &&
                            blocks.at(dragging->rootIndex())->kind() != BlockKind::toggle;
    if (edgesShown && viewPoint.x() >= content.left() &&
        viewPoint.x() < content.left() + m_editor.px(kEdgeStrip)) {
        m_edge = EdgeTarget{BlockPath(row), true};
    } else if (edgesShown && viewPoint.x() > content.right() - m_editor.px(kEdgeStrip) &&
               viewPoint.x() <= content.right()) {
        m_edge = EdgeTarget{BlockPath(row), false};
    }
    if (m_edge) {
        state.clearDropHover();
        return;
    }
    // Inside a toggle or a column: the nested block under the pointer takes the gap.
    if (const auto nested = nestedAt(viewPoint)) {
        const QRectF box = nestedRect(*nested).value_or(QRectF());
        // Another block of the same toggle puts the two side by side from its edge strips.
        const auto isToggle = [&](const BlockPath &path) {
            const BlockPtr block = BlockTree::blockAt(*state.document(), path);
            return !block || block->kind() == BlockKind::toggle;
        };
        const bool inToggle = [&] {
            for (const auto &entry : m_editor.m_layout.row(row).nested)
                if (entry.block == BlockTree::blockAt(*state.document(), *nested)) return !entry.inColumn;
            return false;
        }();
        const bool nestedEdges = inToggle && dragging->sharesParentList(*nested) && *dragging != *nested &&
                                 !isToggle(*dragging) && !isToggle(*nested);
        const double strip = m_editor.px(kEdgeStrip);
        if (nestedEdges && viewPoint.x() >= box.left() && viewPoint.x() < box.left() + strip) {
            m_edge = EdgeTarget{*nested, true};
        } else if (nestedEdges && viewPoint.x() > box.right() - strip && viewPoint.x() <= box.right()) {
            m_edge = EdgeTarget{*nested, false};
        }
        if (m_edge) {
            state.clearDropHover();
            return;
        }
        state.updateHoverFromContainerChild(*nested, cardTop >= box.center().y());
        return;
    }
    // The body of an open toggle without children takes the block as its first child.
    if (const auto body = emptyToggleBody(row); body && body->contains(viewPoint)) {
        state.updateHoverFromContainerChild(BlockPath(row, {BlockStep{0, 0}}), false);
        return;
    }
    state.updateHoverFromBlock(row, lowerHalf);
}

void EditorBlockChrome::followPointer() {
    if (m_dragging) updateDrag(m_pointer);
}

void EditorBlockChrome::cancelDrag() {
    if (m_dragging || m_pressedHandle) finishDrag(false);
}

std::optional<BlockPath> EditorBlockChrome::releasePlace() const {
    if (const auto nested = nestedAt(m_pointer)) return nested;
    const int row = m_editor.rowAtView(m_pointer);
    if (row < 0) return std::nullopt;
    return BlockPath(row);
}

bool EditorBlockChrome::dropWouldMove() const {
    const auto &state = *m_editor.m_state;
    const auto &dragging = state.draggingPath();
    if (!dragging) return false;
    if (m_edge || state.dropHoverPath()) return true;
    const auto place = releasePlace();
    if (!place) return false;
    // A top-level place is a gap of the page, for one block or the selection it carries.
    if (place->isTopLevel() && dragging->isTopLevel()) return state.isValidDropTarget(place->rootIndex());
    return state.isValidDrop(dragging, *place);
}

void EditorBlockChrome::finishDrag(bool drop) {
    m_editor.stopAutoScroll();
    auto &state = *m_editor.m_state;
    const auto dragging = state.draggingPath();
    const auto hover = state.dropHoverPath();
    const auto edge = m_edge;
    m_dragging = false;
    m_pressedHandle.reset();
    if (m_feedback) m_feedback->finish();
    m_edge.reset();
    m_editor.markAllDirty();
    // Released over a row without a gap of its own: that row's place, which the rules refuse when it
    // is the dragged block's own; a row in a column or a toggle has its own path.
    const auto place = releasePlace();
    m_editor.setCursor(Qt::IBeamCursor);
    if (!drop || !dragging) {
        state.endDrag();
    } else if (edge) {
        state.createColumnAt(*dragging, edge->path, edge->left);
    } else if (hover) {
        state.moveBlock(*dragging, *hover);
    } else if (place) {
        state.moveBlock(*dragging, *place);
    } else {
        state.endDrag();
    }
    // The chrome follows the pointer again, wherever the drop left it.
    hoverAt(m_pointer);
}

QRectF EditorBlockChrome::edgeRect(const EdgeTarget &edge) const {
    QRectF area;
    if (edge.path.isTopLevel()) {
        const QRectF row = rowRect(edge.path.rootIndex());
        const QRectF content = m_editor.contentRect();
        area = QRectF(content.left(), row.top(), content.width(), row.height());
    } else if (const auto nested = nestedRect(edge.path)) {
        area = *nested;
    }
    const double w = m_editor.px(kEdgeStrip);
    return QRectF(edge.left ? area.left() : area.right() - w, area.top(), w, area.height());
}

std::optional<QRectF> EditorBlockChrome::dropLine(const BlockPath &gap) const {
    const auto *hover = &gap;
    auto &layout = m_editor.m_layout;
    const QRectF content = m_editor.contentRect();
    const double thickness = m_editor.px(2);
    const double strip = m_editor.px(BlockDocumentLayout::kDropStrip);
    if (hover->isTopLevel()) {
        if (hover->rootIndex() > layout.rowCount()) return std::nullopt;
        // In the middle of the strip above the row, the first row's strip included.
        const double y =
            m_editor.rowsTop() + layout.rowTop(hover->rootIndex()) - strip / 2 - m_editor.m_scroll;
        return QRectF(content.left() + m_editor.px(2), y - thickness / 2, content.width() - m_editor.px(4),
                      thickness);
    }
    // A nested gap: the top of the block now there, or the bottom of the last one of its list.
    const auto &document = *m_editor.m_state->document();
    const bool atEnd = !BlockTree::blockAt(document, *hover);
    if (atEnd && hover->leafIndex() == 0) {
        // The first child of an empty toggle: over the top of its body.
        const auto body = emptyToggleBody(hover->rootIndex());
        if (!body || hover->descents().size() != 1) return std::nullopt;
        return QRectF(body->left(), body->top() - thickness / 2, body->width(), thickness);
    }
    const BlockPath anchor = atEnd ? hover->withLeafIndex(hover->leafIndex() - 1) : *hover;
    // Across the block's own list: its column, or the toggle's body.
    const auto box = nestedRect(anchor);
    if (!box) return std::nullopt;
    if (isInColumn(anchor)) {
        // A column's line lies inside the block's row, along its top or its bottom.
        const double pad = m_editor.px(BlockDocumentLayout::kColumnPad);
        const double y = atEnd ? box->bottom() - pad - thickness : box->top() + pad;
        return QRectF(box->left(), y, box->width(), thickness);
    }
    // A toggle's line is in the middle of the strip above the child, or of the one after the last.
    const double y = atEnd ? box->bottom() + strip / 2 : box->top() - strip / 2;
    return QRectF(box->left() + m_editor.px(2), y - thickness / 2, box->width() - m_editor.px(4), thickness);
}

double EditorBlockChrome::dropLineOpacity(const BlockPath &gap) {
    const auto &hover = m_editor.m_state->dropHoverPath();
    const bool active = m_dragging && hover == gap;
    if (active) m_fadingLines.insert(gap.toString(), gap);
    const double linear = m_dropFade.value(gap.toString(), active ? 1.0 : 0.0);
    // Eased out either way: quick at first, settling at the end.
    return active ? Easing::kEaseOut(linear) : 1.0 - Easing::kEaseOut(1.0 - linear);
}

// The dark card that follows the pointer, with room around it for its drop shadow.
QPixmap EditorBlockChrome::feedbackCard() const {
    const QSizeF size(m_editor.px(kFeedbackWidth), m_editor.px(kFeedbackHeight));
    const double room = feedbackShadowRoom();
    QPixmap image = DragFeedbackOverlay::blankImage(&m_editor, size + QSizeF(2 * room, 2 * room));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double pen = std::max(1.0, m_editor.px(1));
    const QRectF card = QRectF(QPointF(room, room), size).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    AppShadows::paint(painter, card, m_editor.px(12), AppShadows::lifted(1.0));
    painter.setPen(QPen(QColor(255, 255, 255, 30), pen));
    painter.setBrush(QColor(0x2A, 0x2A, 0x2A));
    painter.drawRoundedRect(card, m_editor.px(12), m_editor.px(12));
    const QRectF icon(card.left() + m_editor.px(10), card.top(), m_editor.px(18), card.height());
    QColor text(Qt::white);
    text.setAlphaF(0.7);
    IconFonts::paint(painter, icon, kDragIcon, text, m_editor.px(16));
    painter.setPen(text);
    painter.setFont(m_editor.fontFor(m_editor.theme().text.bodySmall));
    painter.drawText(card.adjusted(m_editor.px(34), 0, -m_editor.px(10), 0), Qt::AlignLeft | Qt::AlignVCenter,
                     m_editor.m_l10n->knowledgeMovingBlock());
    return image;
}

double EditorBlockChrome::feedbackShadowRoom() {
    double room = 0;
    for (const auto &shadow : AppShadows::lifted(1.0))
        room = std::max(room, AppShadows::extent(shadow));
    return std::ceil(room);
}
