// Dragging blocks by their handle: which gaps may take the dragged block, and the moves a drop
// makes. Each successful drop is one structural change.
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_state.h"

#include "features/knowledge_base/domain/document/block_mutations.h"
#include "features/knowledge_base/domain/document/block_tree.h"

namespace {

// A path that addresses no block, such as the gap after the last one, counts as not a toggle.
bool isToggleAt(const EditorDocument &document, const BlockPath &path) {
    const BlockPtr block = BlockTree::blockAt(document, path);
    return block && block->kind() == BlockKind::toggle;
}

} // namespace

// Remembers the drag twice: by path for the drop checks, and by id so that followDrag can find the
// blocks again once an edit has shifted their indices. A path with no block behind it starts
// nothing.
void KnowledgeBlockEditorState::startDrag(const BlockPath &path) {
    const BlockPtr block = BlockTree::blockAt(*m_document, path);
    if (isUnreadable() || m_loading || !block) return;
    // Dragging a block outside the selection drops the selection.
    const bool carriesSelection = path.isTopLevel() && m_selected.contains(path.rootIndex());
    // Comes before the ids are gathered below: the loop reads m_selected, which must no longer
    // hold blocks the drag does not carry.
    if (!carriesSelection) applySelection({});
    m_draggingPath = path;
    m_draggingId = block->id();
    m_carriedIds.clear();
    // The set iterates in ascending order, so the ids are stored in document order whatever order
    // the blocks were selected in.
    for (int index : m_selected)
        m_carriedIds.append(m_document->blocks().at(index)->id());
    m_dropHoverPath.reset();
    emit dragChanged();
}

void KnowledgeBlockEditorState::endDrag() {
    // Read before the resets, so that ending a drag that is not running emits nothing; refused
    // drops and installMoved can call this unconditionally.
    const bool wasDragging = m_draggingPath || m_dropHoverPath;
    m_draggingPath.reset();
    m_dropHoverPath.reset();
    m_draggingId.clear();
    m_carriedIds.clear();
    if (wasDragging) emit dragChanged();
}

// Looks the blocks up by id in the new document. With blocks 2 and 3 carried and one line inserted
// at the top, the path becomes 3 and the selection {3, 4}. With no drag running it does nothing.
void KnowledgeBlockEditorState::followDrag() {
    if (!m_draggingPath) return;
    std::optional<BlockPath> path = BlockTree::pathOf(*m_document, m_draggingId);
    // A carried selection goes on only whole and still on the page's top level.
    std::set<int> carried;
    for (const QString &id : std::as_const(m_carriedIds)) {
        const int index = indexOfBlock(id);
        // One lost block, or a dragged block that has moved into a container, gives up the whole
        // drag; the partly filled `carried` is then never applied.
        if (index < 0 || !path || !path->isTopLevel()) {
            path.reset();
            break;
        }
        carried.insert(index);
    }
    if (!path) return endDrag();
    m_draggingPath = std::move(path);
    // The gap was a place in the old page; the view finds it again under the pointer.
    m_dropHoverPath.reset();
    // For a single block m_carriedIds is empty, and the selection is left untouched.
    if (!m_carriedIds.isEmpty()) applySelection(std::move(carried));
    emit dragChanged();
}

void KnowledgeBlockEditorState::setDropHover(std::optional<BlockPath> path) {
    // The pointer reports far more often than the gap changes; without this check each report
    // would emit dragChanged.
    if (m_dropHoverPath == path) return;
    m_dropHoverPath = std::move(path);
    emit dragChanged();
}

void KnowledgeBlockEditorState::clearDropHover() {
    setDropHover(std::nullopt);
}

// `target` is a gap, not a block: its last index names the place before which the source goes.
bool KnowledgeBlockEditorState::isValidDrop(const std::optional<BlockPath> &source,
                                            const BlockPath &target) const {
    if (!source) return false;
    const bool carriesSelection = source->isTopLevel() && m_selected.contains(source->rootIndex());
    if (carriesSelection && !target.isTopLevel()) return isValidSelectionDropIntoList(target);
    // Toggles are never nested.
    if (!target.isTopLevel() && isToggleAt(*m_document, *source)) return false;
    if (target.isWithin(*source)) return false;
    // Within one list, the gaps on either side of the block leave it where it is: block 2 refuses
    // gaps 2 and 3, while gap 4 puts it after block 3.
    if (source->sharesParentList(target)) {
        const int leaf = target.leafIndex();
        if (leaf == source->leafIndex() || leaf == source->leafIndex() + 1) return false;
    }
    return true;
}

bool KnowledgeBlockEditorState::isValidDropTarget(int gap) const {
    if (!m_draggingPath) return false;
    // A block coming out of a container changes lists, so no top-level gap can be its own place.
    if (!m_draggingPath->isTopLevel()) return true;
    const int source = m_draggingPath->rootIndex();
    // The selection is judged as one span from its first to its last index, unselected blocks
    // between included: {1, 4} refuses gaps 2 to 5 but takes 1 and 6.
    if (!m_selected.empty() && m_selected.contains(source))
        return !(*m_selected.begin() < gap && gap <= *m_selected.rbegin() + 1);
    return gap != source && gap != source + 1;
}

void KnowledgeBlockEditorState::updateHoverFromBlock(int index, bool lowerHalf) {
    if (!m_draggingPath || index < 0 || index >= m_document->blocks().size()) return;
    // The near gap is tried first. Dragging block 3 over the lower half of row 2 gives gap 3, its
    // own place, so gap 2 is shown instead. Over its own row both gaps fail and the hover clears.
    const int first = lowerHalf ? index + 1 : index;
    const int other = lowerHalf ? index : index + 1;
    // The gap on the far side of the row when the near one cannot take the block.
    if (isValidDropTarget(first)) {
        setDropHover(BlockPath(first));
    } else if (isValidDropTarget(other)) {
        setDropHover(BlockPath(other));
    } else {
        setDropHover(std::nullopt);
    }
}

// Unlike top-level rows, there is no fallback to the far gap: a refused candidate clears the
// hover.
void KnowledgeBlockEditorState::updateHoverFromContainerChild(const BlockPath &path, bool lowerHalf) {
    if (!m_draggingPath) return;
    const BlockPath candidate = path.withLeafIndex(path.leafIndex() + (lowerHalf ? 1 : 0));
    setDropHover(isValidDrop(m_draggingPath, candidate) ? std::optional(candidate) : std::nullopt);
}

// Every move that reaches a new document ends here. The caller has computed `next` before endDrag
// clears the stored paths, and the drag is over before the change is reported. A null or identical
// document ends the drag without reporting an edit.
void KnowledgeBlockEditorState::installMoved(DocumentPtr next) {
    endDrag();
    if (!next || next == m_document) return;
    m_document = std::move(next);
    report(true);
    reconcileControllers();
    emit activationChanged();
}

void KnowledgeBlockEditorState::moveBlock(const BlockPath &source, const BlockPath &target) {
    if (isUnreadable() || m_loading) return endDrag();
    // A block of the selection takes the whole selection with it.
    if (source.isTopLevel() && m_selected.contains(source.rootIndex())) {
        if (target.isTopLevel()) {
            moveSelectedBlocks(target.rootIndex());
        } else {
            moveSelectedBlocksToZone(target);
        }
        return;
    }
    if (!isValidDrop(source, target) || !BlockTree::blockAt(*m_document, source)) return endDrag();
    if (source.isTopLevel() && target.isTopLevel()) {
        // Moving between top-level gaps takes nothing out of a column, so the normalising below is
        // not needed here.
        installMoved(BlockMutations::moveBlock(m_document, source.rootIndex(), target.rootIndex()));
        return;
    }
    // Columns left empty vanish and a container left with one column gives way to its blocks.
    installMoved(BlockMutations::ensureTrailingTextBlock(
        BlockTree::normalize(BlockTree::move(m_document, source, target))));
}

void KnowledgeBlockEditorState::moveSelectedBlocks(int gap) {
    // Copied because the selection is cleared before the move is computed. It cannot be empty,
    // which first() and last() rely on: moveBlock comes here only when the source is selected.
    const QList<int> indexes(m_selected.begin(), m_selected.end());
    if (indexes.first() < gap && gap <= indexes.last() + 1) {
        // Onto itself: nothing moves and the selection goes.
        applySelection({});
        return endDrag();
    }
    applySelection({});
    installMoved(BlockMutations::moveBlocks(m_document, indexes, gap));
}

bool KnowledgeBlockEditorState::isValidSelectionDropIntoList(const BlockPath &target) const {
    // The root index of `target` is the container being dropped into; if it is selected itself, it
    // would have to go inside itself.
    if (m_selected.contains(target.rootIndex())) return false;
    // One toggle among the selected blocks refuses the whole drop, as toggles do not nest.
    for (int index : m_selected) {
        if (isToggleAt(*m_document, BlockPath(index))) return false;
    }
    return true;
}

void KnowledgeBlockEditorState::moveSelectedBlocksToZone(const BlockPath &target) {
    // Refused, the selection stays for another try.
    if (!isValidSelectionDropIntoList(target)) return endDrag();
    // These indices and `target` both refer to the document before the move, so they go to
    // moveManyToZone together.
    const QList<int> indexes(m_selected.begin(), m_selected.end());
    applySelection({});
    installMoved(BlockMutations::ensureTrailingTextBlock(
        BlockTree::normalize(BlockTree::moveManyToZone(m_document, indexes, target))));
}

// Here `target` is a block and not a gap, so it must exist, differ from the source and stand in
// the same list. Neither may be a toggle, since both end up inside a column.
void KnowledgeBlockEditorState::createColumnAt(const BlockPath &source, const BlockPath &target,
                                               bool placeBefore) {
    const bool valid = !isUnreadable() && !m_loading && source.sharesParentList(target) &&
                       source.leafIndex() != target.leafIndex() && BlockTree::blockAt(*m_document, source) &&
                       BlockTree::blockAt(*m_document, target) && !isToggleAt(*m_document, source) &&
                       !isToggleAt(*m_document, target);
    if (!valid) return endDrag();
    installMoved(BlockTree::createColumns(m_document, source, target, placeBefore));
}
