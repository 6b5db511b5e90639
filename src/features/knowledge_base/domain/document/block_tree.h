#pragma once

#include "features/knowledge_base/domain/document/block_path.h"
#include "features/knowledge_base/domain/document/editor_document.h"

// A block's child lists in order: a toggle's children, or each column's blocks.
QList<BlockList> childListsOf(const BlockPtr &block);
// A copy with child list `listNumber` replaced; blocks without child lists come back unchanged.
BlockPtr withChildList(const BlockPtr &block, int listNumber, BlockList blocks);

// Pure tree operations on documents along block paths. Each gives a new document that shares
// every list and block off the edited path. A path that does not fit the document is a
// programming error: it asserts in debug builds and, in release builds, logs and gives the
// document back unchanged. A move whose target lies inside a moved block is no error: a drag may
// ask for it, and the document comes back unchanged.
namespace BlockTree {

BlockPtr blockAt(const EditorDocument &document, const BlockPath &path);
DocumentPtr insertAt(const DocumentPtr &document, const BlockPath &path, BlockPtr block);
DocumentPtr removeAt(const DocumentPtr &document, const BlockPath &path);
DocumentPtr replaceAt(const DocumentPtr &document, const BlockPath &path, BlockPtr block);
DocumentPtr move(const DocumentPtr &document, const BlockPath &source, const BlockPath &target);
// Moves several top-level blocks, in their order, to one place.
DocumentPtr moveManyToZone(const DocumentPtr &document, const QList<int> &topLevelIndexes,
                           const BlockPath &target);
// Drops the source block beside the target block as a column; both share one parent list.
DocumentPtr createColumns(const DocumentPtr &document, const BlockPath &source, const BlockPath &target,
                          bool placeBefore);
std::optional<BlockPath> pathOf(const EditorDocument &document, const QString &blockId);
// Removes empty columns and degenerate column containers at every depth.
DocumentPtr normalize(const DocumentPtr &document);

} // namespace BlockTree
