// The keyboard side of the block editor view: keys, the input method and the clipboard acting on
// the live text, and the keys of a block selection.
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"

#include "features/knowledge_base/presentation/editor/editor_block_chrome.h"
#include "features/knowledge_base/presentation/editor/editor_block_views.h"
#include "features/knowledge_base/presentation/editor/editor_text_drag.h"
#include "shared/widgets/shortcut_key.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTextLine>

namespace {

// The keyboard's context menu: the Menu key, or Shift+F10.
bool isMenuKey(const QKeyEvent *event) {
    // The keypad bit is masked off because both tests compare the modifiers exactly, and a key
    // sent from the keypad would fail them.
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return (event->key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
           (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
}

// Command means Ctrl here; Super is taken too.
bool isCommandKey(const QKeyEvent *event) {
    // One of the two bits is enough and further modifiers are not ruled out, so Ctrl+Shift+Z
    // counts as a command key as well.
    return event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
}

} // namespace

// Positions are indices into the controller's logical text. With extend the base stays and the
// extent moves: with base 3 and extent 7, a move to 5 leaves 3 to 5 selected. Without it the
// selection collapses at the position.
void KnowledgeBlockEditorView::moveCaret(int position, bool extend) {
    auto *controller = liveController();
    if (!controller) return;
    if (extend) {
        controller->setSelection(controller->selection().base, position);
        // Just the extending branch publishes the selection. A collapsed one would be turned away
        // by updatePrimarySelection anyway.
        updatePrimarySelection();
    } else {
        controller->setCaret(position);
    }
    ensureCaretVisible();
    markLiveDirty();
}

int KnowledgeBlockEditorView::lineStep(const LiveText &text, int direction, bool &leftText) const {
    const int caret = text.controller->selection().extent;
    const ParagraphLine line = text.layout->lineForTextPosition(caret);
    leftText = false;
    if (!line.isValid()) {
        leftText = true;
        return caret;
    }
    const int target = line.lineNumber() + direction;
    if (target < 0 || target >= text.layout->lineCount()) {
        leftText = true;
        return caret;
    }
    // The x is read afresh from the caret's present line on each step, so after passing a shorter
    // line the caret carries on from where it landed there.
    return text.layout->lineAt(target).xToCursor(line.cursorToX(caret));
}

// Typing, pasting and deleting a selection meet here. A collapsed selection has start equal to
// end, so the text is inserted at the caret; with an empty text the call removes what is selected.
void KnowledgeBlockEditorView::insertText(const QString &text) {
    auto *controller = liveController();
    if (!controller) return;
    const auto selection = controller->selection();
    controller->replace(selection.start(), selection.end(), text);
    ensureCaretVisible();
    markLiveDirty();
}

void KnowledgeBlockEditorView::deleteBackward(bool word) {
    const LiveText text = live();
    if (!text.controller) return;
    const auto selection = text.controller->selection();
    if (!selection.isCollapsed()) {
        // A selection is removed as it stands, whether or not a word was asked for.
        insertText({});
        return;
    }
    // The selection is collapsed from here on, so base is the caret. At 0 this text has nothing in
    // front of the caret to remove, and the controller decides what the key does.
    if (selection.base == 0) {
        text.controller->backspaceAtStart();
        markLiveDirty();
        return;
    }
    // The layout knows where a caret may stand, so a character made of several UTF-16 units goes
    // as a whole. The step of one unit serves a text that has no layout.
    const int from =
        text.layout ? text.layout->previousCursorPosition(selection.base, word ? QTextLayout::SkipWords
                                                                               : QTextLayout::SkipCharacters)
                    : selection.base - 1;
    text.controller->replace(from, selection.base, {});
    ensureCaretVisible();
    markLiveDirty();
}

void KnowledgeBlockEditorView::deleteForward(bool word) {
    const LiveText text = live();
    if (!text.controller) return;
    const auto selection = text.controller->selection();
    if (!selection.isCollapsed()) {
        insertText({});
        return;
    }
    const auto length = static_cast<int>(text.controller->logicalText().size());
    // At the end of the text the key does nothing: unlike deleteBackward at the start, it does not
    // turn to the controller.
    if (selection.base >= length) return;
    const int to = text.layout
                       ? text.layout->nextCursorPosition(selection.base, word ? QTextLayout::SkipWords
                                                                              : QTextLayout::SkipCharacters)
                       : selection.base + 1;
    text.controller->replace(selection.base, to, {});
    markLiveDirty();
}

void KnowledgeBlockEditorView::copySelection(bool cut) {
    auto *controller = liveController();
    // Leaving before the clipboard is touched keeps its earlier content when nothing is selected.
    if (!controller || controller->selection().isCollapsed()) return;
    const auto selection = controller->selection();
    // mid takes a start and a length, so a selection from 2 to 6 is read as four units from 2.
    QGuiApplication::clipboard()->setText(
        controller->logicalText().mid(selection.start(), selection.end() - selection.start()));
    if (cut) insertText({});
}

// Inserts the first image format that yields data, in the order the clipboard lists them, and
// stops there so that one picture offered in several formats goes in once.
void KnowledgeBlockEditorView::pasteImage() {
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    if (!mime) return;
    for (const QString &format : mime->formats()) {
        if (!format.startsWith(u"image/")) continue;
        // The image as offered, never decoded here: its size is what the limit is about.
        const QByteArray bytes = mime->data(format);
        // A format can be listed and still deliver nothing; the next one is tried then.
        if (bytes.isEmpty()) continue;
        m_state->insertImage(bytes);
        return;
    }
}

void KnowledgeBlockEditorView::pasteText(const QString &text) {
    // Without this test, pasting when the clipboard holds no text would delete the selection,
    // because insertText replaces it with whatever it is given.
    if (text.isEmpty()) return;
    insertText(text);
}

// Serves platforms with a primary selection, such as X11, where selected text can be pasted
// without a copy. A collapsed selection leaves the previous content in place.
void KnowledgeBlockEditorView::updatePrimarySelection() {
    auto *controller = liveController();
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!controller || controller->selection().isCollapsed() || !clipboard->supportsSelection()) return;
    const auto selection = controller->selection();
    clipboard->setText(controller->logicalText().mid(selection.start(), selection.end() - selection.start()),
                       QClipboard::Selection);
}

// Returns true when the key is used up. False sends keyPressEvent on to its later steps, which is
// how undo and redo still work while blocks are selected.
bool KnowledgeBlockEditorView::handleSelectionKey(QKeyEvent *event) {
    if (m_state->selectedIndices().empty()) return false;
    // Undo and redo leave the selection as it is and repeat while held, as they do in text.
    const int letter = ShortcutKey::of(*event);
    // This has to come before the test for repeats, or a held Ctrl+Z would undo a single step.
    if (isCommandKey(event) && (letter == Qt::Key_Z || letter == Qt::Key_Y)) return false;
    // The keys that act on the blocks act once, however long they are held.
    if (event->isAutoRepeat()) return true;
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut)) {
        // The text is fetched before a cut deletes the blocks it comes from.
        const QString text = m_state->selectedBlocksText();
        if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
        if (event->matches(QKeySequence::Cut)) m_state->deleteSelectedBlocks();
        return true;
    }
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        m_state->deleteSelectedBlocks();
        markAllDirty();
        return true;
    }
    // Other keys do nothing while blocks are selected.
    return event->key() != Qt::Key_Escape;
}

// Offers the key to one taker after another, and the first that uses it returns. The order is the
// precedence: text drag, chrome and block views come before the menu, block selection, undo and at
// last the live text. Qt delivers key events as accepted, so a plain return consumes the key,
// while ignore() passes it to the parent widget.
void KnowledgeBlockEditorView::keyPressEvent(QKeyEvent *event) {
    // Called ahead of every early return, so it hears of each press that reaches the view.
    controlKeyChanged(event);
    // Keys a field below the title leaves (arrows, Tab) are not the blocks' keys.
    if (hasFocusBelowTitle()) {
        event->ignore();
        return;
    }
    // Over content that cannot be read only the title takes keys.
    if (m_state->isUnreadable() && !m_titleLive) {
        KitWidget::keyPressEvent(event);
        return;
    }
    if (m_textDrag->keyPress(event)) return;
    if (m_chrome->keyPress(event)) return;
    if (m_blockViews->keyPress(event)) return;
    if (m_liveKeyHook && m_state->selectedIndices().empty()) {
        if (const auto info = liveText(); info && m_liveKeyHook(event, *info)) return;
    }
    if (isMenuKey(event)) {
        // Selected blocks get the menu of their handle; live text keeps its own menu at the caret.
        if (!m_state->selectedIndices().empty()) {
            // A repeat is swallowed, so a held key asks for the menu once. If no menu opens, the
            // event is ignored below.
            if (event->isAutoRepeat() || m_chrome->openSelectionMenu()) return;
        } else if (liveController()) {
            // Scrolling comes first because the menu is placed at the caret's rectangle, which the
            // scroll can move.
            ensureCaretVisible();
            if (const auto caret = caretRect()) return showTextMenu(caret->bottomLeft());
        }
        event->ignore();
        return;
    }
    // Escape is settled before handleSelectionKey, which has no step that clears the selection.
    if (event->key() == Qt::Key_Escape && !m_state->selectedIndices().empty()) {
        m_state->clearSelection();
        return;
    }
    if (handleSelectionKey(event)) return;
    const bool ctrl = isCommandKey(event);
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // Undo belongs to the blocks; the page title has no history of its own.
    const int letter = ShortcutKey::of(*event);
    if (ctrl && !m_titleLive && (letter == Qt::Key_Z || letter == Qt::Key_Y)) {
        // Redo is Ctrl+Y or Ctrl+Shift+Z; Ctrl+Z alone undoes.
        if (letter == Qt::Key_Y || shift) {
            m_state->redo();
        } else {
            m_state->undo();
        }
        // The document change repaints what moved.
        return;
    }
    // An image on the clipboard goes in below the focused block; the key still pastes its text.
    if (event->matches(QKeySequence::Paste) && !m_titleLive) pasteImage();
    // Tab has no role in the page's text; let through, it would take the keyboard out of the page,
    // where the next keys are lost or press a button.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) return;
    const LiveText text = live();
    if (!text.controller) {
        if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // With no live text, Down and Enter go into the blocks. Index -1 stands for the place
            // before the first block, as it does when leaving the title.
            m_state->navigateToNextBlock(-1);
            return;
        }
        event->ignore();
        return;
    }
    const auto selection = text.controller->selection();
    const auto length = static_cast<int>(text.controller->logicalText().size());
    // The index is -1 while no block is live, so the steps below test it before they navigate from
    // it.
    const int liveIndex = m_state->liveBlockId() ? m_state->indexOfBlock(*m_state->liveBlockId()) : -1;
    if (event->matches(QKeySequence::Copy)) return copySelection(false);
    if (event->matches(QKeySequence::Cut)) return copySelection(true);
    if (event->matches(QKeySequence::Paste)) return pasteText(QGuiApplication::clipboard()->text());
    if (event->matches(QKeySequence::SelectAll)) {
        // In an empty top-level line the whole page's blocks are selected instead.
        if (length == 0 && liveIndex >= 0 && !m_titleLive && !m_state->isLiveToggleTitle()) {
            m_state->deactivate();
            m_state->selectAllBlocks();
            return;
        }
        // Set directly and not through moveCaret, which would scroll to the caret at the end of
        // the text.
        text.controller->setSelection(0, length);
        updatePrimarySelection();
        markAllDirty();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        // The caret stays at the moving end of the selection. With nothing selected the key is
        // simply used up.
        if (!selection.isCollapsed()) moveCaret(selection.extent, false);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return insertText(QStringLiteral("\n"));
    case Qt::Key_Backspace:
        return deleteBackward(ctrl);
    case Qt::Key_Delete:
        return deleteForward(ctrl);
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const bool left = event->key() == Qt::Key_Left;
        // A plain arrow drops a selection at its edge and does not step further: from 2 to 6, Left
        // goes to 2 and Right to 6. With Shift or Ctrl the step starts from the extent.
        if (!shift && !selection.isCollapsed() && !ctrl)
            return moveCaret(left ? selection.start() : selection.end(), false);
        const auto mode = ctrl ? QTextLayout::SkipWords : QTextLayout::SkipCharacters;
        const int next = left ? text.layout->previousCursorPosition(selection.extent, mode)
                              : text.layout->nextCursorPosition(selection.extent, mode);
        return moveCaret(next, shift);
    }
    case Qt::Key_Home:
    case Qt::Key_End: {
        if (ctrl) return moveCaret(event->key() == Qt::Key_Home ? 0 : length, shift);
        const ParagraphLine line = text.layout->lineForTextPosition(selection.extent);
        if (!line.isValid()) return;
        // For a wrapped line this sum is also the first position of the next line. A line starting
        // at 20 with length 10 gives 30, where the caret would belong to the line below; one less,
        // 29, keeps it on this line.
        int end = line.textStart() + line.textLength();
        // A wrapped line ends before its trailing space.
        if (line.lineNumber() + 1 < text.layout->lineCount() && end > line.textStart()) --end;
        return moveCaret(event->key() == Qt::Key_Home ? line.textStart() : end, shift);
    }
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const bool up = event->key() == Qt::Key_Up;
        bool leftText = false;
        const int next = lineStep(text, up ? -1 : 1, leftText);
        if (!leftText) return moveCaret(next, shift);
        // Up and Down leave a text in two stages. In a text of length 12 with the caret at 5 on
        // the last line, Down first goes to 12, and a second Down moves to the next block. With
        // Shift the selection stops at the text's edge and stays inside it.
        if (shift) return moveCaret(up ? 0 : length, true);
        if (m_titleLive) {
            if (!up && selection.isCollapsed() && selection.base == length) {
                m_titleLive = false;
                m_state->navigateToNextBlock(-1);
                markAllDirty();
                return;
            }
            return moveCaret(up ? 0 : length, false);
        }
        if (up && selection.isCollapsed() && selection.base == 0 && liveIndex >= 0)
            return m_state->navigateToPreviousBlock(liveIndex);
        if (!up && selection.isCollapsed() && selection.base == length && liveIndex >= 0)
            return m_state->navigateToNextBlock(liveIndex);
        return moveCaret(up ? 0 : length, false);
    }
    default:
        break;
    }
    const QString typed = event->text();
    // The text of a key can be a control character, which isPrint keeps out.
    if (!ctrl && !typed.isEmpty() && typed.at(0).isPrint()) return insertText(typed);
    // A key with no role in the text does nothing here; shortcuts (with Ctrl or Alt) go on up.
    if (!ctrl && !(event->modifiers() & Qt::AltModifier)) return;
    event->ignore();
}

void KnowledgeBlockEditorView::keyReleaseEvent(QKeyEvent *event) {
    // The counterpart of the call in keyPressEvent, again made before anyone else can take the
    // key.
    controlKeyChanged(event);
    if (m_textDrag->keyRelease(event)) return;
    KitWidget::keyReleaseEvent(event);
}

// An event can carry a finished text, a composition or both. The finished part changes the
// controller's text; the composition is kept in m_preedit, which paintText draws without storing
// it.
void KnowledgeBlockEditorView::inputMethodEvent(QInputMethodEvent *event) {
    auto *controller = liveController();
    if (!controller) {
        event->ignore();
        return;
    }
    // A replacement length alone is enough, since an input method may remove text without
    // committing any.
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        const auto selection = controller->selection();
        // The replacement start is relative to the caret: at 8, a start of -3 with length 3
        // replaces 5 to 8. With 4 to 9 selected and no replacement given, the end becomes the
        // larger of 9 and 4, so the commit takes the selection's place.
        const int from = std::max(0, selection.start() + event->replacementStart());
        const int to = selection.isCollapsed() ? from + event->replacementLength()
                                               : std::max(selection.end(), from + event->replacementLength());
        controller->replace(from, to, event->commitString());
    }
    // Assigned on every event, so an empty string ends the composition shown so far.
    m_preedit = event->preeditString();
    ensureCaretVisible();
    markLiveDirty();
    event->accept();
}

// Cursor, anchor and surrounding text all refer to the live text alone and use the same indices,
// so the offsets an input method sends back fit what inputMethodEvent replaces.
QVariant KnowledgeBlockEditorView::inputMethodQuery(Qt::InputMethodQuery query) const {
    auto *controller = liveController();
    switch (query) {
    case Qt::ImEnabled:
        return controller != nullptr;
    case Qt::ImCursorRectangle:
        return caretRect().value_or(QRectF()).toRect();
    case Qt::ImCursorPosition:
        return controller ? controller->selection().extent : 0;
    case Qt::ImAnchorPosition:
        return controller ? controller->selection().base : 0;
    case Qt::ImSurroundingText:
        return controller ? controller->logicalText() : QString();
    case Qt::ImCurrentSelection: {
        if (!controller) return QString();
        const auto selection = controller->selection();
        return controller->logicalText().mid(selection.start(), selection.end() - selection.start());
    }
    case Qt::ImFont:
        return font();
    case Qt::ImHints:
        return static_cast<int>(Qt::ImhMultiLine);
    default:
        return KitWidget::inputMethodQuery(query);
    }
}

void KnowledgeBlockEditorView::keepOneSelection(QWidget *focused) {
    // Focus going nowhere, or to a widget outside the editor, leaves every selection as it is.
    if (!focused || (focused != this && !isAncestorOf(focused))) return;
    const auto letGo = [focused](auto *field) {
        if (field == focused || !field->textCursor().hasSelection()) return;
        // textCursor() hands out a copy, so the change takes effect when it is set back. Clearing
        // keeps the cursor's position.
        QTextCursor cursor = field->textCursor();
        cursor.clearSelection();
        field->setTextCursor(cursor);
    };
    for (auto *field : findChildren<QPlainTextEdit *>())
        letGo(field);
    for (auto *field : findChildren<QTextEdit *>())
        letGo(field);
    for (auto *line : findChildren<QLineEdit *>())
        if (line != focused && line->hasSelectedText()) line->deselect();
    // When the editor itself has the focus, its text or block selection is the one to keep, and
    // the fields have already let go of theirs.
    if (focused == this) return;
    if (auto *controller = liveController(); controller && !controller->selection().isCollapsed()) {
        const int caret = controller->selection().extent;
        // Collapsing on the extent leaves the caret where the user last moved it.
        controller->setSelection(caret, caret);
        markAllDirty();
    }
    if (!m_state->selectedIndices().empty()) m_state->clearSelection();
}
