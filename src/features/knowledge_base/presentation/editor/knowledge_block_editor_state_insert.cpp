// Inserting, replacing and removing whole blocks: the commands of the slash menu, the ribbon, the
// add buttons and the block views. Each is one reported edit.
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_state.h"

#include "features/knowledge_base/domain/document/block_mutations.h"
#include "features/knowledge_base/domain/document/block_tree.h"
#include "features/knowledge_base/domain/document/image_block.h"
#include "features/knowledge_base/domain/document/page_ref_block.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/domain/document/toggle_block.h"

namespace {

// A code block's or a callout's view holds a text of its own, which the caret goes into.
bool holdsOwnText(const EditorBlock &block) {
    return block.kind() == BlockKind::code || block.kind() == BlockKind::callout;
}

// What is typed after a command that made a block without text (a divider, a picture, a table)
// goes to the line after it in its own list: an empty one is put there when the block after is
// not a text line, so that nothing typed is dropped.
DocumentPtr withLineAfter(const DocumentPtr &document, const BlockPtr &block) {
    // These kinds need no line after them because caretAfterInsert puts the caret inside them, in
    // the title or in their own field. Both methods must agree on the kinds, or typing would have
    // no place to go.
    if (block->kind() == BlockKind::toggle || holdsOwnText(*block)) return document;
    const auto path = BlockTree::pathOf(*document, block->id());
    if (!path) return document;
    const BlockPath next = path->withLeafIndex(path->leafIndex() + 1);
    const BlockPtr after = BlockTree::blockAt(*document, next);
    // A null here means the block is the last of its list, so the line is added at the list's end.
    // With the block at leaf 2, leaf 3 is looked at, and a new line goes in at 3, moving what
    // stood there down.
    if (after && after->kind() == BlockKind::text) return document;
    return BlockTree::insertAt(document, next, TextBlock::create({}));
}

} // namespace

// Expects m_document to hold the block already, with the line that withLineAfter put in. A toggle
// takes the caret in its title, a code block or callout in its own field, and the rest in the text
// line that follows.
void KnowledgeBlockEditorState::caretAfterInsert(const BlockPtr &block) {
    if (block->kind() == BlockKind::toggle) {
        activateToggleTitle(block->id(), 0);
        return;
    }
    if (holdsOwnText(*block)) {
        // Nothing of the page is live: the block's own field takes the keys.
        m_liveBlockId.reset();
        m_liveIsToggleTitle = false;
        // The live id has to be gone before activationChanged goes out: the view's handler cancels
        // a block's text focus whenever it finds a live block. The focus request comes last, so
        // that handler has already run.
        m_blocks->setFocusedId(std::nullopt);
        emit activationChanged();
        emit blockTextFocusRequested(block->id());
        return;
    }
    const auto path = BlockTree::pathOf(*m_document, block->id());
    const BlockPtr after =
        path ? BlockTree::blockAt(*m_document, path->withLeafIndex(path->leafIndex() + 1)) : nullptr;
    if (after && after->kind() == BlockKind::text) {
        activateBlock(after->id(), 0);
    } else {
        // Reached when the block is no longer in the document or no text line follows it.
        deactivate();
    }
}

// Gives nothing both when no page maker is set and when the maker declines. The user is told
// either way, so callers only have to stop.
std::optional<BlockPtr> KnowledgeBlockEditorState::realizeSubPage() {
    const auto child = m_createChildPage ? m_createChildPage() : std::nullopt;
    if (!child) {
        emit notice(EditorNotice::enterTitleFirst);
        return std::nullopt;
    }
    // The page exists from here on, whether or not this line is ever saved (or undone).
    return PageRefBlock::create(std::nullopt, child->id, child->title);
}

// A page reference that comes out of createBlock with an empty page id is only a placeholder, and
// a real child page is made for it here. Callers must do their own checks first, since that page
// stays even if the insert is then given up. Null means that nothing should be inserted.
BlockPtr KnowledgeBlockEditorState::makeBlock(InsertBlockType type) {
    BlockPtr block = createBlock(type, m_presetNames);
    if (const auto *page = block->as<PageRefBlock>(); page && page->pageId().isEmpty())
        return realizeSubPage().value_or(nullptr);
    return block;
}

void KnowledgeBlockEditorState::insertBlockAtIndex(InsertBlockType type, int index,
                                                   std::optional<int> caret) {
    if (!isEditable() || index < 0) return;
    const auto &blocks = m_document->blocks();
    // A caret passed in wins. Otherwise it is read from the text block at the index, as 0 when
    // that block has no controller, and it stays unset for a block that is not text.
    if (!caret && index < blocks.size()) {
        if (const auto *text = blocks.at(index)->as<TextBlock>())
            caret = m_blocks->caret(text->id()).value_or(0);
    }
    const BlockPtr block = makeBlock(type);
    if (!block) return;
    const BlockEdit edit = BlockMutations::insertBlock(m_document, index, block, caret);
    // withLineAfter finds the block by its id, so it does not depend on the place insertBlock
    // chose for it.
    m_document = withLineAfter(edit.document, block);
    if (edit.focusIndex) m_focusedIndex = *edit.focusIndex;
    clearSelection();
    report(true);
    reconcileControllers();
    // Sent before the caret moves: for a top-level block the view starts its glide on this signal,
    // and ensureCaretVisible stands back while the glide runs. The other way round, the caret's
    // own scroll would come first and the page would jump.
    emit blockInserted(block->id());
    caretAfterInsert(block);
}

// The place is the focused block, whatever the length of the page. With a focused index of -1 it
// falls back to block 0 and passes no caret, so insertBlockAtIndex reads that block's caret
// itself.
void KnowledgeBlockEditorState::insertBlockAtEnd(InsertBlockType type) {
    const auto &blocks = m_document->blocks();
    std::optional<int> caret;
    if (m_focusedIndex >= 0 && m_focusedIndex < blocks.size()) {
        if (const auto *text = blocks.at(m_focusedIndex)->as<TextBlock>())
            caret = m_blocks->caret(text->id()).value_or(0);
    }
    insertBlockAtIndex(type, std::max(0, m_focusedIndex), caret);
}

void KnowledgeBlockEditorState::insertContainerChild(const BlockPath &path, InsertBlockType type) {
    if (!isEditable()) return;
    // Refused before makeBlock, so nothing has been created or changed when the notice appears.
    if (type == InsertBlockType::toggle) {
        emit notice(EditorNotice::togglesCannotNest);
        return;
    }
    const BlockPtr current = BlockTree::blockAt(*m_document, path);
    if (!current) return;
    const BlockPtr block = makeBlock(type);
    if (!block) return;
    const auto *text = current->as<TextBlock>();
    // An empty text line gives its place to the new block, and anything else stays with the block
    // put below it. At leaf 1, an empty line is replaced at 1, while a filled one keeps 1 and the
    // block goes to 2.
    DocumentPtr next = text && text->text().isEmpty()
                           ? BlockTree::replaceAt(m_document, path, block)
                           : BlockTree::insertAt(m_document, path.withLeafIndex(path.leafIndex() + 1), block);
    m_document = BlockMutations::ensureTrailingTextBlock(withLineAfter(next, block));
    report(true);
    reconcileControllers();
    emit blockInserted(block->id());
    caretAfterInsert(block);
}

void KnowledgeBlockEditorState::insertToggleFirstChild(int index) {
    if (!isEditable() || index < 0 || index >= m_document->blocks().size()) return;
    const auto *toggle = m_document->blocks().at(index)->as<ToggleBlock>();
    if (!toggle) return;
    const auto paragraph = TextBlock::create({});
    BlockList children = toggle->children();
    // The paragraph goes after the children already there, so it is the first child only of an
    // empty toggle.
    children.append(paragraph);
    m_document = BlockMutations::replaceAt(m_document, index, toggle->copyWith({.children = children}));
    report(true);
    activateBlock(paragraph->id(), 0);
}

// The new line goes into the same list as the block at the path, so below a block in a column or
// toggle it stays inside that container.
void KnowledgeBlockEditorState::insertSiblingBelow(const BlockPath &path) {
    if (!isEditable() || !BlockTree::blockAt(*m_document, path)) return;
    const auto paragraph = TextBlock::create({});
    m_document = BlockMutations::ensureTrailingTextBlock(
        BlockTree::insertAt(m_document, path.withLeafIndex(path.leafIndex() + 1), paragraph));
    report(true);
    activateBlock(paragraph->id(), 0);
}

void KnowledgeBlockEditorState::insertEmptyBlockBelow(int index) {
    if (!isEditable() || index < 0 || index >= m_document->blocks().size()) return;
    const BlockEdit edit = BlockMutations::insertEmptyBelow(m_document, index);
    m_document = edit.document;
    report(true);
    if (edit.focusBlockId) activateBlock(*edit.focusBlockId, 0);
}

void KnowledgeBlockEditorState::insertEmptyBlockAbove(const QString &blockId) {
    const int index = indexOfBlock(blockId);
    if (!isEditable() || index < 0) return;
    BlockList blocks = m_document->blocks();
    // Inserting at the block's own index pushes the block itself down by one. The caret is not
    // moved to the new line.
    blocks.insert(index, TextBlock::create({}));
    m_document = m_document->copyWith({.blocks = blocks});
    report(true);
}

void KnowledgeBlockEditorState::removeEmptyBlockAbove(const QString &blockId) {
    const int index = indexOfBlock(blockId);
    // Stops for an unknown id (a negative index) and for the first block, which has nothing above
    // it. For index 3, block 2 is looked at, and it goes only if it is a text block with no text.
    if (!isEditable() || index <= 0) return;
    const auto *above = m_document->blocks().at(index - 1)->as<TextBlock>();
    if (!above || !above->text().isEmpty()) return;
    BlockList blocks = m_document->blocks();
    blocks.removeAt(index - 1);
    m_document = m_document->copyWith({.blocks = blocks});
    report(true);
    reconcileControllers();
    emit activationChanged();
}

void KnowledgeBlockEditorState::changeCurrentBlockType(TextBlockType type) {
    std::optional<BlockPath> path;
    // The live block comes first because its path also reaches text inside containers. A live
    // toggle title is passed over, since its id names the toggle and not a text block. The focused
    // index then decides, and transformTextAtPath ignores a block that is not text.
    if (m_liveBlockId && !m_liveIsToggleTitle) {
        path = BlockTree::pathOf(*m_document, *m_liveBlockId);
    } else if (m_focusedIndex >= 0 && m_focusedIndex < m_document->blocks().size()) {
        path = BlockPath(m_focusedIndex);
    }
    if (!path) return;
    transformTextAtPath(*path, [type](const TextBlock &text) { return text.copyWith({.type = type}); });
}

void KnowledgeBlockEditorState::replaceBlock(const BlockPtr &block, bool isTextEdit) {
    if (!block) return;
    if (const auto path = BlockTree::pathOf(*m_document, block->id()))
        replaceAtPath(*path, block, isTextEdit);
}

void KnowledgeBlockEditorState::replaceAtPath(const BlockPath &path, BlockPtr block, bool isTextEdit) {
    if (!block || !BlockTree::blockAt(*m_document, path)) return;
    // The flag is turned round: install gets false for typing and true for other replacements, as
    // transformTextAtPath and dropText also pass.
    install(BlockTree::replaceAt(m_document, path, std::move(block)), !isTextEdit);
}

void KnowledgeBlockEditorState::transformTextAtPath(
    const BlockPath &path, const std::function<BlockPtr(const TextBlock &)> &transform) {
    const BlockPtr block = BlockTree::blockAt(*m_document, path);
    const auto *text = block ? block->as<TextBlock>() : nullptr;
    if (!text || !isEditable()) return;
    // The live text may be ahead of the stored block by the last keystrokes.
    BlockPtr current = block;
    // Text and marks are taken together, because marks are ranges in that very text. Without a
    // controller the stored block is already current.
    if (auto *controller = m_blocks->controller(text->id()))
        current = text->copyWith({.text = controller->logicalText(), .marks = controller->marks()});
    install(BlockTree::replaceAt(m_document, path, transform(*current->as<TextBlock>())), true);
}

void KnowledgeBlockEditorState::removeAtPath(const BlockPath &path) {
    if (!isEditable() || !BlockTree::blockAt(*m_document, path)) return;
    m_document =
        BlockMutations::ensureTrailingTextBlock(BlockTree::normalize(BlockTree::removeAt(m_document, path)));
    // The selection is kept as row indices, which shift when a row goes: with row 4 selected,
    // removing row 1 would leave 4 pointing at the block that was at 5.
    clearSelection();
    report(true);
    reconcileControllers();
    emit activationChanged();
}

void KnowledgeBlockEditorState::deleteBlockById(const QString &blockId) {
    if (const auto path = BlockTree::pathOf(*m_document, blockId)) removeAtPath(*path);
}

void KnowledgeBlockEditorState::insertImage(const QByteArray &bytes) {
    if (!isEditable() || bytes.isEmpty()) return;
    // The limit is on the raw bytes. The Base64 text stored in the block is about a third longer,
    // 4 characters for each 3 bytes.
    if (bytes.size() > kImageLimit) {
        emit notice(EditorNotice::imageTooLarge);
        return;
    }
    // The picture goes below the focused block. With 5 blocks, focus -1 gives 0, focus 4 gives 5
    // (the end), and a stale focus of 9 is also held to 5.
    const int index = std::clamp(m_focusedIndex + 1, 0, static_cast<int>(m_document->blocks().size()));
    BlockList blocks = m_document->blocks();
    const auto image = ImageBlock::create(std::nullopt, QString::fromLatin1(bytes.toBase64()));
    blocks.insert(index, image);
    m_document = BlockMutations::ensureTrailingTextBlock(m_document->copyWith({.blocks = blocks}));
    // Focus moves to the picture, so a second one lands below it: from focus 2 the first goes to 3
    // and the next to 4.
    m_focusedIndex = index;
    report(true);
    emit blockInserted(image->id());
}
