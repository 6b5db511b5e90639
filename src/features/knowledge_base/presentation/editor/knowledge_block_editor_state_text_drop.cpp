// Dropping dragged text: the text and its marks leave the source block (unless copied) and go in
// at the drop place, both blocks changing in one document and one undo step.
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_state.h"

#include "features/knowledge_base/domain/document/block_tree.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/domain/document/text_mark_ops.h"

#include <algorithm>

namespace {

// Finds a block by id and returns it only if it is a text block, a check that also makes the
// static cast valid. The path is meaningful only when the result is not null. The shared pointer
// keeps the old block alive after dropText has replaced the document.
std::shared_ptr<const TextBlock> droppableTextAt(const DocumentPtr &document, const QString &blockId,
                                                 std::optional<BlockPath> &path) {
    path = BlockTree::pathOf(*document, blockId);
    if (!path) return nullptr;
    const BlockPtr block = BlockTree::blockAt(*document, *path);
    return block && block->kind() == BlockKind::text ? std::static_pointer_cast<const TextBlock>(block)
                                                     : nullptr;
}

} // namespace

bool KnowledgeBlockEditorState::dropText(const QString &sourceId, int from, int to, const QString &targetId,
                                         int at, bool copy) {
    if (isUnreadable() || m_loading) return false;
    std::optional<BlockPath> sourcePath, targetPath;
    const auto source = droppableTextAt(m_document, sourceId, sourcePath);
    const auto target = droppableTextAt(m_document, targetId, targetPath);
    if (!source || !target) return false;
    const auto sourceLength = static_cast<int>(source->text().size());
    from = std::clamp(from, 0, sourceLength);
    // The end is held to the start or later, so the length cannot be negative. A reversed range
    // such as 8 to 3 becomes 8 to 8 and is turned away as empty.
    to = std::clamp(to, from, sourceLength);
    at = std::clamp(at, 0, static_cast<int>(target->text().size()));
    const int length = to - from;
    if (length == 0) return false;
    const bool sameBlock = sourceId == targetId;
    // Onto itself a move changes nothing.
    if (sameBlock && !copy && at >= from && at <= to) return false;

    const QString piece = source->text().mid(from, length);
    const TextMarks pieceMarks = TextMarkOps::slice(source->marks(), from, to);
    DocumentPtr next = m_document;
    QString sourceText = source->text();
    TextMarks sourceMarks = source->marks();
    if (!copy) {
        sourceText.remove(from, length);
        sourceMarks = TextMarkOps::removeRange(sourceMarks, from, to);
    }
    int insertAt = at;
    if (sameBlock) {
        // The drop place was counted with the piece still in the text. Moving 1 to 3 of "abcdef"
        // to 5 leaves "adef", so the place becomes 3 and the result is "adebcf". A place before
        // the piece needs no change.
        if (!copy && at > to) insertAt -= length;
        sourceText.insert(insertAt, piece);
        sourceMarks = TextMarkOps::insertRange(sourceMarks, insertAt, length, pieceMarks);
        next = BlockTree::replaceAt(next, *sourcePath,
                                    source->copyWith({.text = sourceText, .marks = sourceMarks}));
    } else {
        // A source emptied by the move stays as an empty block. Blocks are replaced and none is
        // removed, so the target path found earlier still holds.
        if (!copy)
            next = BlockTree::replaceAt(next, *sourcePath,
                                        source->copyWith({.text = sourceText, .marks = sourceMarks}));
        QString targetText = target->text();
        targetText.insert(at, piece);
        next = BlockTree::replaceAt(
            next, *targetPath,
            target->copyWith({.text = targetText,
                              .marks = TextMarkOps::insertRange(target->marks(), at, length, pieceMarks)}));
    }
    clearSelection();
    install(next, true);
    // The controllers take what their blocks hold now, so their change notices find nothing to edit.
    for (const QString &id : {sourceId, targetId}) {
        // The blocks are looked up again in the installed document, so the controllers get what is
        // really stored. When source and target are the same block, the second pass sets the same
        // values.
        auto *controller = m_blocks->controller(id);
        const auto path = BlockTree::pathOf(*m_document, id);
        const BlockPtr block = path ? BlockTree::blockAt(*m_document, *path) : nullptr;
        const auto *text = block ? block->as<TextBlock>() : nullptr;
        if (controller && text) controller->setLogical(text->text(), std::nullopt, text->marks());
    }
    activateBlock(targetId, insertAt + length);
    // The selection is set after activation, which places a plain caret at the end of the piece.
    // In the example above, 3 to 5 ends up selected.
    if (auto *controller = textControllerFor(targetId)) controller->setSelection(insertAt, insertAt + length);
    return true;
}
