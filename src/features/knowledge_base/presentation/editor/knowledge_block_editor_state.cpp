/*
 * Holds the working document of the block editor and turns what the text controllers report into
 * new immutable documents. Typing arrives through callbacks that find their block by id, and ends
 * in install(). Edits that change the block list set m_document themselves and then call report(),
 * which records the undo step before it emits documentChanged. Outside content, undo and redo
 * replace the document and then bring the controllers after it. The live block, the selected
 * top-level indices and the loading and unreadable states are shared by these paths and decide
 * which of them may act.
 */
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_state.h"

#include "core/async/detached.h"
#include "core/async/worker.h"
#include "features/knowledge_base/domain/document/block_helpers.h"
#include "features/knowledge_base/domain/document/block_mutations.h"
#include "features/knowledge_base/domain/document/block_serializer.h"
#include "features/knowledge_base/domain/document/block_tree.h"
#include "features/knowledge_base/domain/document/column_container_block.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/domain/document/toggle_block.h"

#include <QSignalBlocker>

namespace {

// Null stands both for a path without a block and for a block of another kind, so callers need a
// single check.
std::shared_ptr<const TextBlock> textBlockAt(const DocumentPtr &document, const BlockPath &path) {
    const BlockPtr block = BlockTree::blockAt(*document, path);
    if (!block || block->kind() != BlockKind::text) return nullptr;
    return std::static_pointer_cast<const TextBlock>(block);
}

// What the worker brings back: either a document with whatever was prepared from it, or a reason.
// A null document is what marks the failure.
struct PageRead {
    DocumentPtr document;
    QString reason;
    std::any prepared;
};

} // namespace

KnowledgeBlockEditorState::KnowledgeBlockEditorState(Clock &clock, OpenUrl openUrl, QObject *parent)
    : QObject(parent), m_clock(clock), m_document(EditorDocument::create({})) {
    m_blocks = std::make_unique<EditorBlockControllers>(
        [this](const QString &id) {
            // The index counts top-level blocks. A block inside a toggle or column is not found
            // here and leaves m_focusedIndex as it was.
            const int index = indexOfBlock(id);
            if (index >= 0) m_focusedIndex = index;
        },
        nullptr,
        [this, openUrl = std::move(openUrl)](const QUrl &url) {
            // Without a browser the desktop only logs the failure; the user is told here.
            if (openUrl && !openUrl(url)) emit notice(EditorNotice::linkCannotOpen);
        });
    // The history reads the document through this callback, so m_document must already hold the
    // edit when record() is called.
    m_history = std::make_unique<EditorUndoHistory>(m_clock, [this] { return m_document; });
    // After an edit the text last handed over no longer describes the page. With it forgotten, the
    // same text arriving again is taken as new content instead of being skipped as already known.
    connect(this, &KnowledgeBlockEditorState::documentChanged, this, [this] {
        m_lastIncomingContent.reset();
        m_readDocument.reset();
    });
}

// A waiting typing snapshot would read m_document through the history's callback, so it is
// cancelled before the members go.
KnowledgeBlockEditorState::~KnowledgeBlockEditorState() {
    m_history->cancelPending();
}

// Content that cannot be read opens as an empty page, with the reason and the raw text kept beside
// it.
void KnowledgeBlockEditorState::open(const QString &content, const QString &title) {
    m_lastIncomingContent = content;
    auto read = BlockSerializer::deserialize(content);
    if (!read) {
        // Set before start(), which asks isUnreadable() to decide whether the document gets its
        // trailing line.
        m_unreadable = read.error().reason;
        m_unreadableText = content;
        start(EditorDocument::create({}), title);
        return;
    }
    start(*read, title);
    // Set after start(), which clears it. It holds the document as started, perhaps with an added
    // trailing line, so that documentReadFrom() can tell by identity that nothing has changed
    // since.
    m_readDocument = m_document;
}

void KnowledgeBlockEditorState::open(DocumentPtr document, const QString &title) {
    start(std::move(document), title);
}

// Reads long content in a worker while the page shows only its title. Content below
// kBackgroundReadSize is read on the spot; then `prepare` is not run, m_prepared stays empty and
// loaded() is not emitted.
void KnowledgeBlockEditorState::openInBackground(const QString &content, const QString &title,
                                                 Prepare prepare) {
    m_prepared.reset();
    if (content.size() < kBackgroundReadSize) {
        open(content, title);
        return;
    }
    m_lastIncomingContent = content;
    startLoading(title);
    // The coroutine takes what it needs as parameters, not captures: parameters live in its frame,
    // while captures would go with the temporary lambda at the first suspension.
    startDetached(
        [](KnowledgeBlockEditorState *self, Lifetime::Watch alive, QString text,
           Prepare prepare) -> QCoro::Task<> {
            // A plain struct: g++ 12 cannot carry std::expected through a task.
            auto work = runInWorker([text, prepare] {
                auto result = BlockSerializer::deserialize(text);
                if (!result) return PageRead{.reason = result.error().reason};
                // The trailing line too: on a page of many blocks even copying their list is work.
                PageRead read{.document = BlockMutations::ensureTrailingTextBlock(*result)};
                if (prepare) read.prepared = prepare(read.document);
                return read;
            });
            // The editor state may be gone when this wait ends, so the check below asks `alive`
            // before it reads a member through `self`.
            auto read = co_await std::move(work);
            // A newer content handed over meanwhile wins over this read.
            if (!alive || !self->m_loading || text != self->m_lastIncomingContent) co_return;
            self->m_loading = false;
            if (read.document) {
                self->m_document = read.document;
                self->m_readDocument = read.document;
                self->m_prepared = std::move(read.prepared);
                self->m_blocks->reconcile(self->m_document->blocks());
            } else {
                self->m_unreadable = read.reason;
                self->m_unreadableText = text;
            }
            // Seeded after the read, so that the first undo entry is the document just read and
            // not the empty page shown while waiting.
            self->m_history->seed();
            emit self->loaded();
        }(this, m_lifetime.watch(), content, std::move(prepare)),
        Logger(QStringLiteral("KnowledgeBlockEditorState")));
}

// Shows the loading page without starting a read; content handed over later ends the wait. The
// last content is forgotten so that the text which arrives counts as new, even when it equals that
// of the page before.
void KnowledgeBlockEditorState::openPending(const QString &title) {
    m_prepared.reset();
    m_lastIncomingContent.reset();
    startLoading(title);
}

void KnowledgeBlockEditorState::startLoading(const QString &title) {
    // Until the content is read the page shows its title over no blocks and takes no edit.
    endDrag();
    m_readDocument.reset();
    m_loading = true;
    m_document = EditorDocument::create({});
    // The earlier title controller is destroyed here, so pointers to it must not be kept across a
    // load. The new one needs its callback and connection made again, as in start().
    m_title = std::make_unique<BlockTextEditingController>(title);
    m_title->onBackspaceAtStart = [this] { onTitleBackspaceAtStart(); };
    connect(m_title.get(), &BlockTextEditingController::changed, this,
            &KnowledgeBlockEditorState::onTitleControllerChanged);
}

void KnowledgeBlockEditorState::start(DocumentPtr document, const QString &title) {
    // What was pending is here.
    m_loading = false;
    m_readDocument.reset();
    // The live block and the selection of the page before are reset without activationChanged or
    // selectionChanged.
    m_focusedIndex = 0;
    m_liveBlockId.reset();
    m_liveIsToggleTitle = false;
    endDrag();
    m_selected.clear();
    // An unreadable page takes its placeholder document as it is, without a trailing line to type
    // in.
    m_document = isUnreadable() ? std::move(document) : BlockMutations::ensureTrailingTextBlock(document);
    // Controllers left from what was open before hold that text; a block of the same id takes the new.
    m_blocks->setFocusedId(std::nullopt);
    m_blocks->reconcile(m_document->blocks());
    m_title = std::make_unique<BlockTextEditingController>(title);
    m_title->onBackspaceAtStart = [this] { onTitleBackspaceAtStart(); };
    connect(m_title.get(), &BlockTextEditingController::changed, this,
            &KnowledgeBlockEditorState::onTitleControllerChanged);
    m_history->seed();
}

// Comparing pointers is enough to skip a document already shown, as documents are immutable. An
// unreadable page does not take a document this way; readable text through setIncomingContent()
// brings it back.
void KnowledgeBlockEditorState::setIncomingDocument(const DocumentPtr &document) {
    if (!document || document == m_document || isUnreadable()) return;
    replaceFromOutside(BlockMutations::ensureTrailingTextBlock(document));
}

void KnowledgeBlockEditorState::setIncomingContent(const QString &content) {
    if (m_lastIncomingContent && content == *m_lastIncomingContent) {
        // The same text from a newer list: held in its stead, so the older copy can go.
        m_lastIncomingContent = content;
        return;
    }
    m_lastIncomingContent = content;
    m_readDocument.reset();
    // Ends a background read that is still under way: when it returns it finds m_loading cleared
    // and drops its result.
    if (m_loading) {
        m_loading = false;
        m_history->seed();
    }
    auto read = BlockSerializer::deserialize(content);
    if (!read) {
        m_unreadable = read.error().reason;
        m_unreadableText = content;
        // Shown read-only now: nothing may be typed over it, nor moved.
        endDrag();
        deactivate();
        emit replacedFromOutside();
        return;
    }
    // Readable text lifts an earlier unreadable state before the new document goes in.
    m_unreadable.reset();
    m_unreadableText.clear();
    replaceFromOutside(BlockMutations::ensureTrailingTextBlock(*read));
    m_readDocument = m_document;
}

// Swaps in a document from outside while keeping the live block, the focused index and the
// selection where they still fit. It records no undo step and does not emit documentChanged, since
// nothing was edited here.
void KnowledgeBlockEditorState::replaceFromOutside(DocumentPtr document) {
    // Selected blocks stay selected while the same block stands at their place.
    QStringList selectedIds;
    for (int index : m_selected)
        selectedIds.append(index < m_document->blocks().size() ? m_document->blocks().at(index)->id()
                                                               : QString());
    m_document = std::move(document);
    m_blocks->takeCopy(m_document->blocks());
    // The live block is searched at any depth, so one that was moved into a column or toggle stays
    // live. Below, m_focusedIndex follows it only when it stands at the top level.
    const bool liveWent = m_liveBlockId && !BlockTree::pathOf(*m_document, *m_liveBlockId);
    if (liveWent) {
        m_liveBlockId.reset();
        m_liveIsToggleTitle = false;
        m_blocks->setFocusedId(std::nullopt);
    }
    const int index = m_liveBlockId ? indexOfBlock(*m_liveBlockId) : -1;
    if (index >= 0) m_focusedIndex = index;
    // With 2 and 5 selected and a block inserted at 4, index 2 is kept, while 5 is let go because
    // another id stands there now. The set is walked in the same ascending order as when
    // selectedIds was filled, so `at` pairs each index with its old id.
    std::set<int> kept;
    int at = 0;
    for (int selected : m_selected) {
        const QString &id = selectedIds.at(at++);
        if (selected < m_document->blocks().size() && m_document->blocks().at(selected)->id() == id)
            kept.insert(selected);
    }
    // A running drag keeps the selection it carries, found again by its blocks.
    followDrag();
    emit replacedFromOutside();
    setSelectedIndices(std::move(kept));
    if (liveWent) emit activationChanged();
}

// Answers the shown document only while it is still the very one read from this text, which spares
// parsing the text again. Loading, an unreadable page or a replaced document gives null.
DocumentPtr KnowledgeBlockEditorState::documentReadFrom(const QString &content) const {
    if (m_loading || isUnreadable() || !m_readDocument || m_document != m_readDocument) return nullptr;
    if (!m_lastIncomingContent) return nullptr;
    const QString &read = *m_lastIncomingContent;
    // Two strings that share one buffer and length are equal, so a long page is compared character
    // by character only when the buffers differ.
    const bool shared = content.constData() == read.constData() && content.size() == read.size();
    return shared || content == read ? m_readDocument : nullptr;
}

void KnowledgeBlockEditorState::setIncomingTitle(const QString &title, bool titleHasFocus) {
    if (titleHasFocus || m_title->logicalText() == title) return;
    // While the flag is set, onTitleControllerChanged() returns at once, so a title from outside
    // is not reported back as typed.
    m_settingTitle = true;
    m_title->takeCopy(title, {});
    m_settingTitle = false;
    emit replacedFromOutside();
}

BlockTextEditingController *KnowledgeBlockEditorState::textControllerFor(const QString &blockId) {
    // Reconcile releases the controllers of blocks that went; toggle ids are never asked here.
    if (auto *existing = m_blocks->controller(blockId)) return existing;
    const auto path = BlockTree::pathOf(*m_document, blockId);
    if (!path) return nullptr;
    const auto block = textBlockAt(m_document, *path);
    if (!block) return nullptr;
    // Each callback finds its block again: by the time it fires the block may have moved or gone.
    const auto pathNow = [this, blockId] { return BlockTree::pathOf(*m_document, blockId); };
    return m_blocks->obtain(
        blockId, block->text(),
        [this, pathNow] {
            if (const auto at = pathNow()) mergeWithPreviousAt(*at);
        },
        [this, pathNow](const QString &text) {
            if (const auto at = pathNow()) handleNewlineAt(*at, text);
        },
        [this, pathNow](const QString &text, const TextMarks &marks) {
            if (const auto at = pathNow()) setTextAt(*at, text, marks);
        },
        block->marks());
}

// Only top-level toggles are found. The callbacks carry the id and look the toggle up again when
// they fire; the marks reported with the text are ignored, as the title is stored without them.
BlockTextEditingController *KnowledgeBlockEditorState::toggleTitleController(const QString &toggleId) {
    const int index = indexOfBlock(toggleId);
    if (index < 0) return nullptr;
    const auto *toggle = m_document->blocks().at(index)->as<ToggleBlock>();
    if (!toggle) return nullptr;
    return m_blocks->obtainToggleTitle(
        toggleId, toggle->title(), [this, toggleId] { untoggle(toggleId); },
        [this, toggleId](const QString &typed) { enterFromToggleTitle(toggleId, typed); },
        [this, toggleId](const QString &text, const TextMarks &) { setToggleTitle(toggleId, text); });
}

// Tries the focused block before searching, which spares the walk for the block being typed in.
// Blocks nested in toggles or columns give -1, just as missing ones do.
int KnowledgeBlockEditorState::indexOfBlock(const QString &blockId) const {
    const auto &blocks = m_document->blocks();
    if (m_focusedIndex >= 0 && m_focusedIndex < blocks.size() && blocks.at(m_focusedIndex)->id() == blockId)
        return m_focusedIndex;
    for (int i = 0; i < blocks.size(); ++i) {
        if (blocks.at(i)->id() == blockId) return i;
    }
    return -1;
}

// Asking can create the controller when the live block has none yet. A live block that is no
// longer in the document gives null.
BlockTextEditingController *KnowledgeBlockEditorState::liveController() {
    if (!m_liveBlockId) return nullptr;
    return m_liveIsToggleTitle ? toggleTitleController(*m_liveBlockId) : textControllerFor(*m_liveBlockId);
}

void KnowledgeBlockEditorState::activateToggleTitle(const QString &toggleId, int caret) {
    auto *controller = toggleTitleController(toggleId);
    // Without a controller nothing changes, and the block that was live before stays live.
    if (!controller) return;
    m_liveBlockId = toggleId;
    m_liveIsToggleTitle = true;
    // A toggle title being typed is never reset from the document.
    m_blocks->setFocusedId(toggleId);
    controller->setCaret(caret);
    emit activationChanged();
}

void KnowledgeBlockEditorState::deactivate() {
    if (!m_liveBlockId) return;
    m_liveBlockId.reset();
    m_liveIsToggleTitle = false;
    m_blocks->setFocusedId(std::nullopt);
    emit activationChanged();
}

void KnowledgeBlockEditorState::activateBlock(const QString &blockId, int caret) {
    auto *controller = textControllerFor(blockId);
    if (!controller) return;
    // Cleared only after the controller was found, so a call for a missing block leaves both the
    // selection and the live block alone.
    clearSelection();
    m_liveBlockId = blockId;
    m_liveIsToggleTitle = false;
    // Only a toggle title is held against being reset from the document, so making a text block
    // live lets go of a title held before.
    m_blocks->setFocusedId(std::nullopt);
    controller->setCaret(caret);
    m_blocks->recordCaret(blockId, controller->logicalCaret());
    const int index = indexOfBlock(blockId);
    if (index >= 0) m_focusedIndex = index;
    emit activationChanged();
}

// Expects m_document to be the new document already. A structural step is on the undo stack by the
// time documentChanged is emitted, while typing still waits for its pause.
void KnowledgeBlockEditorState::report(bool structural) {
    followDrag();
    m_history->record(structural);
    emit documentChanged(m_document);
}

// The way in for edits that need no change of controllers, such as typed text. An identical
// document ends here, so it makes neither an undo step nor a signal.
void KnowledgeBlockEditorState::install(DocumentPtr next, bool structural) {
    if (isUnreadable() || m_loading || !next || next == m_document) return;
    m_document = std::move(next);
    report(structural);
}

void KnowledgeBlockEditorState::setTextAt(const BlockPath &path, const QString &text,
                                          const TextMarks &marks) {
    const auto block = textBlockAt(m_document, path);
    // A caret move reaches here too; it is no edit.
    if (!block || (block->text() == text && block->marks() == marks)) return;
    // A paragraph whose whole text is three hyphens turns into a divider. Four hyphens, or three
    // in a block of another type, stay text.
    if (text == u"---" && block->type() == TextBlockType::paragraph) {
        convertToDividerAt(path);
        return;
    }
    install(BlockTree::replaceAt(m_document, path, block->copyWith({.text = text, .marks = marks})), false);
}

void KnowledgeBlockEditorState::handleNewlineAt(const BlockPath &path, QString text) {
    // The pair goes first, as otherwise one Windows line end would count as two breaks. Only the
    // first break is cut here: "a\r\nb\nc" gives "a" before and "b\nc" after, and the later break
    // goes on to splitText() inside the second part.
    text.replace(u"\r\n"_qs, u"\n"_qs).replace(u'\r', u'\n');
    const auto cut = text.indexOf(u'\n');
    if (cut < 0) return;
    splitTextBlockAt(path, text.left(cut), text.mid(cut + 1));
}

void KnowledgeBlockEditorState::splitTextBlockAt(const BlockPath &path, const QString &before,
                                                 const QString &after) {
    const auto block = textBlockAt(m_document, path);
    if (!block || !isEditable()) return;
    auto *controller = m_blocks->controller(block->id());
    // The controller is ahead of the document here, as the typed break is not stored yet, so its
    // marks and caret are preferred to the stored ones.
    const TextMarks marks = controller ? controller->marks() : block->marks();
    const std::optional<int> caret = controller ? std::optional(controller->logicalCaret()) : std::nullopt;
    const BlockEdit edit = BlockMutations::splitText(m_document, path, before, after, marks, caret);
    // The caret stays in this block, so its own controller is kept and takes the new text.
    if (edit.focusBlockId == block->id()) {
        applyStructuralEdit(edit, block->id());
        return;
    }
    // The block stays above with its id while the caret goes on in a new line; its controller
    // still holds the typed break, so it is made again from the stored text when next needed.
    applyStructuralEdit(edit, std::nullopt);
    m_blocks->disposeBlock(block->id());
}

// Backspace at the start of a block. Joining with the block before is tried first; when that gives
// no edit, the first line of the page may still go into the title.
void KnowledgeBlockEditorState::mergeWithPreviousAt(const BlockPath &path) {
    const BlockPtr block = BlockTree::blockAt(*m_document, path);
    if (!block || !isEditable()) return;
    TextMarks marks;
    if (const auto *text = block->as<TextBlock>()) {
        auto *controller = m_blocks->controller(block->id());
        marks = controller ? controller->marks() : text->marks();
    }
    if (auto edit = BlockMutations::mergeWithPrevious(m_document, path, marks)) {
        applyStructuralEdit(*edit, edit->focusBlockId);
        return;
    }
    // Only a text block standing first at the top level, under a title that is shown, is joined to
    // the title. In other places the key does nothing.
    const auto *text = block->as<TextBlock>();
    if (text && path.isTopLevel() && path.rootIndex() == 0 && m_document->showTitle())
        mergeFirstBlockIntoTitle(text->id(), text->text());
}

void KnowledgeBlockEditorState::convertToDividerAt(const BlockPath &path) {
    if (!isEditable()) return;
    applyStructuralEdit(BlockMutations::convertToDivider(m_document, path), std::nullopt);
}

// Installs an edit, records and announces it, and then moves the controllers and the caret. It has
// no check of its own, so callers ask isEditable() first. `controllerBlockId` names a controller
// to reuse; without it, or when it is gone, the controller of the focused block is found or made.
void KnowledgeBlockEditorState::applyStructuralEdit(const BlockEdit &edit,
                                                    const std::optional<QString> &controllerBlockId) {
    m_document = edit.document;
    if (edit.focusIndex) m_focusedIndex = *edit.focusIndex;
    report(true);
    if (edit.removedBlockId) m_blocks->disposeBlock(*edit.removedBlockId);
    // An edit that names no place for the caret ends here and leaves the live block as it was.
    if (!edit.focusPath || !edit.focusBlockId) return;
    const auto focus = textBlockAt(m_document, *edit.focusPath);
    if (!focus) return;
    BlockTextEditingController *controller =
        controllerBlockId ? m_blocks->controller(*controllerBlockId) : nullptr;
    if (!controller) controller = textControllerFor(*edit.focusBlockId);
    if (!controller) return;
    // A reused controller still holds the text from before the edit, so text, marks and caret are
    // set together from the new document. Marks given by the edit win over the stored ones.
    if (edit.caretOffset)
        controller->setLogical(focus->text(), *edit.caretOffset, edit.marks.value_or(focus->marks()));
    m_liveBlockId = *edit.focusBlockId;
    m_liveIsToggleTitle = false;
    m_blocks->setFocusedId(std::nullopt);
    emit activationChanged();
}

void KnowledgeBlockEditorState::setToggleTitle(const QString &toggleId, const QString &title) {
    const int index = indexOfBlock(toggleId);
    if (index < 0) return;
    const auto *toggle = m_document->blocks().at(index)->as<ToggleBlock>();
    // An unchanged title ends here, so it makes no undo step.
    if (!toggle || toggle->title() == title) return;
    install(BlockMutations::replaceAt(m_document, index, toggle->copyWith({.title = title})), false);
}

// Replaces a toggle by a line with its title, followed by its children as blocks of their own, and
// puts the caret at the start of that line.
void KnowledgeBlockEditorState::untoggle(const QString &toggleId) {
    const int index = indexOfBlock(toggleId);
    if (index < 0 || !isEditable()) return;
    const auto *toggle = m_document->blocks().at(index)->as<ToggleBlock>();
    if (!toggle) return;
    // The line keeps the toggle's id, as a type change does, and so its canvas card and lines.
    const auto paragraph = TextBlock::create(toggle->title(), {.id = toggle->id()});
    BlockList blocks = m_document->blocks();
    blocks.removeAt(index);
    blocks.insert(index, paragraph);
    // A toggle at index 3 with two children leaves its line at 3 and the children at 4 and 5; the
    // blocks after it move down by two.
    for (int i = 0; i < toggle->children().size(); ++i)
        blocks.insert(index + 1 + i, toggle->children().at(i));
    m_document = BlockMutations::ensureTrailingTextBlock(m_document->copyWith({.blocks = blocks}));
    report(true);
    // The id named a toggle title until now, and controllers are looked up by id alone. They are
    // brought in line with the new document before the line is made live under the same id.
    reconcileControllers();
    activateBlock(paragraph->id(), 0);
}

// Enter in a toggle title opens the toggle and continues in a new empty line placed before its
// other children.
void KnowledgeBlockEditorState::enterFromToggleTitle(const QString &toggleId, const QString &typed) {
    const int index = indexOfBlock(toggleId);
    if (index < 0 || !isEditable()) return;
    const auto *toggle = m_document->blocks().at(index)->as<ToggleBlock>();
    if (!toggle) return;
    // Enter leaves the title as it was; pasted lines stay in it, joined, instead of vanishing.
    QString title = typed;
    title.remove(u'\n').remove(u'\r');
    if (auto *controller = m_blocks->controller(toggleId)) {
        // With its signals blocked, setting the title here is not announced on its own; the title
        // enters the document together with the new line, as one step.
        const QSignalBlocker quiet(controller);
        controller->setLogical(title);
    }
    const auto paragraph = TextBlock::create({});
    BlockList children = toggle->children();
    children.prepend(paragraph);
    m_document = BlockMutations::replaceAt(
        m_document, index, toggle->copyWith({.title = title, .expanded = true, .children = children}));
    report(true);
    activateBlock(paragraph->id(), 0);
}

// Makes the next top-level text block live with the caret at its start, passing over other kinds.
// An index of -1 searches from the first block, as the title does; when no text block follows,
// nothing changes.
void KnowledgeBlockEditorState::navigateToNextBlock(int index) {
    const auto &blocks = m_document->blocks();
    for (int i = std::max(0, index + 1); i < blocks.size(); ++i) {
        if (blocks.at(i)->kind() == BlockKind::text) {
            activateBlock(blocks.at(i)->id(), 0);
            return;
        }
    }
}

void KnowledgeBlockEditorState::navigateToPreviousBlock(int index) {
    const auto &blocks = m_document->blocks();
    // The index may lie past the end: with 4 blocks and an index of 9 the search starts at 3. The
    // caret goes to the end of the text found.
    for (int i = std::min(index, static_cast<int>(blocks.size())) - 1; i >= 0; --i) {
        if (const auto *text = blocks.at(i)->as<TextBlock>()) {
            activateBlock(text->id(), static_cast<int>(text->text().size()));
            return;
        }
    }
}

// The flag is part of the document, so showing or hiding the title is an undo step like a block
// edit.
void KnowledgeBlockEditorState::setShowTitle(bool show) {
    if (isUnreadable() || m_loading || m_document->showTitle() == show) return;
    m_document = m_document->copyWith({.showTitle = show});
    report(true);
    if (show) emit titleFocusRequested(static_cast<int>(m_title->logicalText().size()));
}

void KnowledgeBlockEditorState::onTitleControllerChanged() {
    if (m_settingTitle) return;
    const QString text = m_title->logicalText();
    if (!text.contains(u'\n') && !text.contains(u'\r')) {
        emit titleChanged(text);
        return;
    }
    // A break comes from Enter or a paste: "ab\ncd" becomes "abcd", and the caret goes on to the
    // first text block.
    QString joined = text;
    joined.remove(u'\n').remove(u'\r');
    // Runs this listener again, which hands the joined title to the page.
    m_title->setLogical(joined);
    navigateToNextBlock(-1);
}

// Backspace in an empty title hides the title and goes on in the first text block. A title that
// still holds text is left alone.
void KnowledgeBlockEditorState::onTitleBackspaceAtStart() {
    if (!m_title->logicalText().isEmpty() || isUnreadable() || m_loading) return;
    m_document = m_document->copyWith({.showTitle = false});
    emit titleChanged({});
    report(true);
    navigateToNextBlock(-1);
}

void KnowledgeBlockEditorState::mergeFirstBlockIntoTitle(const QString &blockId, const QString &text) {
    // Measured before the text is added, so the caret lands where the two meet: "Plan" joined with
    // " B" puts it at 4.
    const int joint = static_cast<int>(m_title->logicalText().size());
    m_document = BlockMutations::ensureTrailingTextBlock(BlockMutations::deleteById(m_document, blockId));
    report(true);
    m_title->setLogical(m_title->logicalText() + text, joint);
    // The block that was being typed in has just been removed, and the caret now belongs to the
    // title.
    m_liveBlockId.reset();
    m_liveIsToggleTitle = false;
    reconcileControllers();
    emit titleFocusRequested(joint);
    emit activationChanged();
}

// To be called once m_document is replaced. It clears a live block that no longer fits but sends
// no activationChanged, so the caller has to send it or make another block live.
void KnowledgeBlockEditorState::reconcileControllers() {
    m_blocks->reconcile(m_document->blocks());
    if (!m_liveBlockId) return;
    const auto path = BlockTree::pathOf(*m_document, *m_liveBlockId);
    const BlockPtr block = path ? BlockTree::blockAt(*m_document, *path) : nullptr;
    // Gone, or of another kind under the same id (a toggle turned into a line, or back).
    if (!block || (block->kind() == BlockKind::toggle) != m_liveIsToggleTitle) {
        m_liveBlockId.reset();
        m_liveIsToggleTitle = false;
    }
}

std::optional<BlockPath> KnowledgeBlockEditorState::livePath() const {
    return m_liveBlockId ? BlockTree::pathOf(*m_document, *m_liveBlockId) : std::nullopt;
}

// Brings the controllers after an undo or redo. A live block that is still in the document stays
// live; otherwise the caret goes to a line near `liveWasAt`, the place it had before the step.
void KnowledgeBlockEditorState::restoreControllers(const std::optional<BlockPath> &liveWasAt) {
    m_blocks->restore(m_document->blocks());
    if (!m_liveBlockId || BlockTree::pathOf(*m_document, *m_liveBlockId)) return;
    m_liveBlockId.reset();
    m_liveIsToggleTitle = false;
    if (!liveWasAt) return;
    // The text being typed in went with the step: the caret goes to the end of the line before
    // where it was, else to the first line after, so that what is typed next is kept.
    const auto keyOf = [](const BlockPath &path) {
        QList<int> key{path.rootIndex()};
        for (const auto &step : path.descents())
            key << step.childList << step.index;
        return key;
    };
    // Keys compare number by number in reading order: a toggle at 2 is [2], its first child [2, 0,
    // 0] and the next root block [3], so a container comes before its content and after earlier
    // blocks.
    const QList<int> was = keyOf(*liveWasAt);
    // The path to the first block of a child list. `list` is 0 for a toggle's children and the
    // column's number for columns.
    const auto into = [](const BlockPath &path, int list) {
        return BlockPath(path.rootIndex(), path.descents() + QList<BlockStep>{BlockStep{list, 0}});
    };
    std::shared_ptr<const TextBlock> before;
    std::shared_ptr<const TextBlock> after;
    // Visits the blocks in reading order. `before` is overwritten by each earlier line and so ends
    // as the nearest one, while `after` keeps the first it meets. A line standing exactly at the
    // old place counts as after.
    const std::function<void(const BlockList &, const BlockPath &)> walk = [&](const BlockList &list,
                                                                               const BlockPath &first) {
        for (int i = 0; i < list.size(); ++i) {
            const BlockPath path = first.withLeafIndex(i);
            const BlockPtr &block = list.at(i);
            if (block->kind() == BlockKind::text) {
                auto text = std::static_pointer_cast<const TextBlock>(block);
                if (keyOf(path) < was) {
                    before = text;
                } else if (!after) {
                    after = text;
                }
            } else if (const auto *toggle = block->as<ToggleBlock>()) {
                walk(toggle->children(), into(path, 0));
            } else if (const auto *columns = block->as<ColumnContainerBlock>()) {
                for (int c = 0; c < columns->columns().size(); ++c)
                    walk(columns->columns().at(c).blocks(), into(path, c));
            }
        }
    };
    walk(m_document->blocks(), BlockPath(0));
    if (before) {
        activateBlock(before->id(), static_cast<int>(before->text().size()));
    } else if (after) {
        activateBlock(after->id(), 0);
    }
}

void KnowledgeBlockEditorState::undo() {
    if (!isEditable()) return;
    // Taken while the old document still stands, since after the step the live block may have no
    // path any more.
    const auto liveWasAt = livePath();
    auto back = m_history->undo();
    if (!back.document) return;
    m_document = back.document;
    if (!back.deletedPages.isEmpty()) {
        // Other devices keep a deletion against the same page made live again; a copy under a
        // new id reaches them.
        QHash<QString, QString> copies;
        for (const QString &pageId : std::as_const(back.deletedPages))
            copies.insert(pageId, newBlockId());
        // The history renames its entries too, and the document it answers must be the one
        // installed. It compares by identity, so another copy would look like an edit not yet
        // saved.
        m_document = m_history->renamePages(copies, m_document);
        emit pagesRestored(copies);
    }
    followDrag();
    // Emitted directly and not through report(), as a step back is not an edit to record.
    emit documentChanged(m_document);
    restoreControllers(liveWasAt);
    emit activationChanged();
}

void KnowledgeBlockEditorState::redo() {
    if (!isEditable()) return;
    const auto liveWasAt = livePath();
    auto again = m_history->redo();
    if (!again.document) return;
    m_document = again.document;
    followDrag();
    emit documentChanged(m_document);
    // The ids come from the history, which undo() renamed: a page p1 that came back as p2 is named
    // p2 here, so it is the restored copy that gets deleted.
    if (!again.deletedPages.isEmpty()) emit pagesDeletedAgain(again.deletedPages);
    restoreControllers(liveWasAt);
    emit activationChanged();
}

void KnowledgeBlockEditorState::setSelectedIndices(std::set<int> indices) {
    // Blocks being carried keep their selection until they are dropped.
    if (m_draggingPath) return;
    applySelection(std::move(indices));
}

// Drops indices outside the document and signals only a real change. The check for a running drag
// is in setSelectedIndices(), so a call made here directly takes effect during a drag too.
void KnowledgeBlockEditorState::applySelection(std::set<int> indices) {
    std::erase_if(indices, [&](int index) { return index < 0 || index >= m_document->blocks().size(); });
    if (indices == m_selected) return;
    m_selected = std::move(indices);
    emit selectionChanged();
}

void KnowledgeBlockEditorState::selectAllBlocks() {
    std::set<int> all;
    for (int i = 0; i < m_document->blocks().size(); ++i)
        all.insert(i);
    setSelectedIndices(std::move(all));
}

// Has no effect while blocks are being dragged, as setSelectedIndices() then returns at once.
void KnowledgeBlockEditorState::clearSelection() {
    setSelectedIndices({});
}

void KnowledgeBlockEditorState::deleteSelectedBlocks() {
    if (m_selected.empty() || !isEditable()) return;
    BlockList blocks = m_document->blocks();
    // Highest first, so the lower indices stay valid; indices gone since (an undo) are skipped.
    for (auto it = m_selected.rbegin(); it != m_selected.rend(); ++it) {
        if (*it < blocks.size()) blocks.removeAt(*it);
    }
    // The indices name places in the old document. They are cleared before the new one is
    // installed, and both are done before the first signal, so listeners see neither old indices
    // nor deleted blocks.
    m_selected.clear();
    m_document = BlockMutations::ensureTrailingTextBlock(m_document->copyWith({.blocks = blocks}));
    emit selectionChanged();
    report(true);
    reconcileControllers();
    emit activationChanged();
}

// Joins the blocks in page order, whatever order they were selected in, because the set is sorted.
// Indices past the end are passed over.
QString KnowledgeBlockEditorState::selectedBlocksText() const {
    QStringList parts;
    for (int index : m_selected) {
        if (index < m_document->blocks().size())
            parts.append(plainTextForBlock(*m_document->blocks().at(index)));
    }
    const QString joined = parts.join(u'\n');
    // A single block without text gives a null string; two empty parts still give the line break
    // between them.
    return joined.isEmpty() ? QString() : joined;
}

// Searches from the end for the last top-level text block, passing over other kinds. An empty one
// takes the caret; one with text gets a new empty line below it. Without a text block nothing
// happens.
void KnowledgeBlockEditorState::focusTrailingLine() {
    if (!isEditable()) return;
    const auto &blocks = m_document->blocks();
    for (int i = static_cast<int>(blocks.size()) - 1; i >= 0; --i) {
        const auto *text = blocks.at(i)->as<TextBlock>();
        if (!text) continue;
        if (text->text().isEmpty()) {
            activateBlock(text->id(), 0);
            return;
        }
        clearSelection();
        const BlockEdit edit = BlockMutations::insertEmptyBelow(m_document, i);
        applyStructuralEdit(edit, std::nullopt);
        // activateBlock() also puts the caret at 0, records it and brings m_focusedIndex to the
        // new line.
        if (edit.focusBlockId) activateBlock(*edit.focusBlockId, 0);
        return;
    }
}
