/*
 * Turns a left-button press on selected text into a move or copy of that text, driven by the
 * editor view's own mouse and key events. A press arms the drag and notes the source block, range
 * and text; a move beyond the threshold makes it a running drag with a drop target; the release
 * passes source and target to the state's dropText(). The armed and dragging flags decide in each
 * handler whether the event counts as taken. Points arrive in view coordinates, are shifted into
 * text or document coordinates for hit tests, and are shifted back for the painted caret.
 */
#include "features/knowledge_base/presentation/editor/editor_text_drag.h"

#include "features/knowledge_base/domain/document/block_tree.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLine>

EditorTextDrag::EditorTextDrag(KnowledgeBlockEditorView &editor) : m_editor(editor) {}

// Finds the laid-out line under the pointer, then the character there. The space beside a line's
// text counts as outside, so a press right of a short line does not pick up the selection.
bool EditorTextDrag::isOverSelection(QPointF viewPoint) const {
    const auto text = m_editor.live();
    if (!text.controller || !text.layout || text.controller->selection().isCollapsed()) return false;
    const auto selection = text.controller->selection();
    const QPointF inText = viewPoint - text.origin;
    for (int l = 0; l < text.layout->lineCount(); ++l) {
        const ParagraphLine line = text.layout->lineAt(l);
        if (inText.y() < line.y() || inText.y() >= line.y() + line.height()) continue;
        if (inText.x() < line.x() || inText.x() > line.x() + line.naturalTextWidth()) return false;
        // The character under the pointer, not the nearest caret place.
        const int character = line.xToCursor(inText.x(), QTextLine::CursorOnCharacter);
        // The end is exclusive: with a selection from 3 to 7, characters 3 to 6 count and
        // character 7 does not.
        return character >= selection.start() && character < selection.end();
    }
    return false;
}

bool EditorTextDrag::press(QMouseEvent *event) {
    auto &state = *m_editor.m_state;
    // Only a block's text drags; the page title and toggle titles select as usual.
    if (event->button() != Qt::LeftButton || (event->modifiers() & Qt::ShiftModifier) ||
        m_editor.m_titleLive || !state.liveBlockId() || state.isLiveToggleTitle() ||
        !isOverSelection(event->position()))
        return false;
    const auto selection = state.liveController()->selection();
    // Armed but not yet dragging: this may still turn out to be a click, so neither the cursor nor
    // a drop caret changes here.
    m_armed = true;
    m_dragging = false;
    m_pressPoint = event->position();
    m_sourceId = *state.liveBlockId();
    m_from = selection.start();
    m_to = selection.end();
    m_piece = state.liveController()->logicalText().mid(m_from, m_to - m_from);
    return true;
}

bool EditorTextDrag::move(QMouseEvent *event) {
    if (!m_armed) return false;
    const QPointF point = event->position();
    if (!m_dragging) {
        // The small shake of a click is reported as taken although nothing happens, so release()
        // can still treat the press as a click.
        if (QLineF(point, m_pressPoint).length() < QApplication::startDragDistance()) return true;
        m_dragging = true;
    }
    m_pointer = point;
    m_editor.m_lastPointer = point;
    m_editor.setCursor((event->modifiers() & Qt::ControlModifier) ? Qt::DragCopyCursor : Qt::DragMoveCursor);
    setDrop(dropAt(point));
    m_editor.evaluateAutoScroll(point);
    return true;
}

bool EditorTextDrag::release(QMouseEvent *event) {
    if (!m_armed || event->button() != Qt::LeftButton) return false;
    if (!m_dragging) {
        // A click inside the selection: the caret goes where it was pressed.
        finish();
        m_editor.activateAt(m_pressPoint, false);
        return true;
    }
    m_pointer = event->position();
    setDrop(dropAt(m_pointer));
    // Copied before finish(), which clears m_drop. The source id, range and piece are left alone
    // by finish() and are still read below.
    const std::optional<Drop> drop = m_drop;
    finish();
    // Content that arrived meanwhile may have moved the text; then nothing is dropped.
    if (!drop || !sourceStillHoldsPiece()) return true;
    // Ctrl is read from the release itself, so its state at that moment decides between copy and
    // move.
    const bool copy = event->modifiers() & Qt::ControlModifier;
    if (m_editor.m_state->dropText(m_sourceId, m_from, m_to, drop->blockId, drop->offset, copy)) {
        m_editor.m_titleLive = false;
        m_editor.updatePrimarySelection();
        m_editor.ensureCaretVisible();
        m_editor.markAllDirty();
    }
    return true;
}

// Looks the source block up again by id and compares the same range with the picked-up text. With
// "cd" taken from 2 to 4 of "abcd", a character added in front leaves "bc" there, and the drop is
// given up.
bool EditorTextDrag::sourceStillHoldsPiece() const {
    const auto &document = *m_editor.m_state->document();
    const auto path = BlockTree::pathOf(document, m_sourceId);
    const BlockPtr block = path ? BlockTree::blockAt(document, *path) : nullptr;
    const auto *text = block ? block->as<TextBlock>() : nullptr;
    return text && text->text().mid(m_from, m_to - m_from) == m_piece;
}

// Escape also ends a press that is only armed. Other keys pass through while armed and are
// swallowed once text is being carried.
bool EditorTextDrag::keyPress(QKeyEvent *event) {
    if (!m_armed) return false;
    if (event->key() == Qt::Key_Escape) {
        finish();
        return true;
    }
    if (m_dragging && event->key() == Qt::Key_Control) m_editor.setCursor(Qt::DragCopyCursor);
    // Nothing types into the text while it is being carried.
    return m_dragging;
}

bool EditorTextDrag::keyRelease(QKeyEvent *event) {
    if (!m_dragging) return false;
    // The pointer shows whether the drop would move or copy.
    if (event->key() == Qt::Key_Control) m_editor.setCursor(Qt::DragMoveCursor);
    return true;
}

void EditorTextDrag::followScroll() {
    if (m_dragging) setDrop(dropAt(m_pointer));
}

// Answers nothing outside the rows, where the hit names no text box, and over a toggle title. Both
// ends of the dragged range count as its own place, so a copy cannot land right beside its source
// either.
std::optional<EditorTextDrag::Drop> EditorTextDrag::dropAt(QPointF viewPoint) {
    if (m_editor.rowAtView(viewPoint) < 0) return std::nullopt;
    auto &layout = m_editor.m_layout;
    // With the rows starting at 100 and scrolled by 40, a view y of 150 becomes the document y 90.
    // caretRectOf() makes the same shift backwards.
    const QPointF documentPoint(viewPoint.x() - m_editor.contentRect().left(),
                                viewPoint.y() + m_editor.m_scroll - m_editor.rowsTop());
    const auto hit = layout.hitText(documentPoint);
    if (!hit || hit->box < 0) return std::nullopt;
    const auto &box = layout.row(hit->row).texts[hit->box];
    if (box.isToggleTitle) return std::nullopt;
    // Back into the dragged text itself nothing would move.
    if (box.blockId == m_sourceId && hit->offset >= m_from && hit->offset <= m_to) return std::nullopt;
    return Drop{box.blockId, hit->offset};
}

std::optional<QRectF> EditorTextDrag::caretRectOf(const Drop &drop) const {
    auto &layout = m_editor.m_layout;
    const auto found = layout.findTextBox(drop.blockId);
    if (!found) return std::nullopt;
    const auto &box = layout.row(found->first).texts[found->second];
    const ParagraphLine line = box.layout->lineForTextPosition(drop.offset);
    if (!line.isValid()) return std::nullopt;
    const double left = m_editor.contentRect().left() + box.rect.left() + line.cursorToX(drop.offset);
    const double top =
        m_editor.rowsTop() + layout.rowTop(found->first) - m_editor.m_scroll + box.rect.top() + line.y();
    return QRectF(left, top, m_editor.px(2), line.height());
}

// Marks both the old and the new caret for repainting, so the old one does not stay on screen; an
// unchanged place costs no repaint.
void EditorTextDrag::setDrop(std::optional<Drop> drop) {
    if (drop == m_drop) return;
    for (const auto &shown : {m_drop, drop})
        if (shown)
            if (const auto rect = caretRectOf(*shown)) m_editor.markDirty(rect->adjusted(-2, -2, 2, 2));
    m_drop = std::move(drop);
}

void EditorTextDrag::paint(QPainter &painter) {
    if (!m_dragging || !m_drop) return;
    const auto rect = caretRectOf(*m_drop);
    if (!rect) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_editor.colors().textPrimary);
    painter.drawRoundedRect(*rect, m_editor.px(1), m_editor.px(1));
    painter.restore();
}

// Shared by the click, the drop and Escape. The old flag is read first because only a running drag
// changed the cursor or asked for auto-scroll.
void EditorTextDrag::finish() {
    const bool wasDragging = m_dragging;
    m_armed = false;
    m_dragging = false;
    setDrop(std::nullopt);
    if (!wasDragging) return;
    m_editor.stopAutoScroll();
    m_editor.setCursor(Qt::IBeamCursor);
}
