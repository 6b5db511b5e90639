#pragma once

#include "features/knowledge_base/domain/document/block_edit.h"

// The edits the block editor makes on keystrokes and commands, as pure functions of a document.
// Top-level indexes and paths must fit the document (see BlockTree for what happens otherwise).
namespace BlockMutations {

// Appends an empty paragraph unless the last top-level block is a text block.
DocumentPtr ensureTrailingTextBlock(const DocumentPtr &document);
BlockEdit insertEmptyBelow(const DocumentPtr &document, int index);
// With a caret inside a text block at `index`, the block is cut there around the new block.
BlockEdit insertBlock(const DocumentPtr &document, int index, BlockPtr block,
                      std::optional<int> caretOffset = std::nullopt);
// A line break typed or pasted into the text block at `path`; `marks` and `caretOffset` are in the
// positions of the whole text (before, break, after). The line that goes on with the block's own
// text from its start keeps its id; the new lines get new ids.
BlockEdit splitText(const DocumentPtr &document, const BlockPath &path, const QString &before,
                    const QString &after, const TextMarks &marks,
                    std::optional<int> caretOffset = std::nullopt);
// Backspace at the start of a text block; none when it does nothing. The merged line keeps the id
// of the line before, unless that one is empty.
std::optional<BlockEdit> mergeWithPrevious(const DocumentPtr &document, const BlockPath &path,
                                           const TextMarks &marks);
BlockEdit convertToDivider(const DocumentPtr &document, const BlockPath &path);
// Top-level blocks only.
DocumentPtr deleteById(const DocumentPtr &document, const QString &blockId);
DocumentPtr moveBlock(const DocumentPtr &document, int from, int to);
DocumentPtr moveBlocks(const DocumentPtr &document, const QList<int> &indexes, int to);
DocumentPtr replaceAt(const DocumentPtr &document, int index, BlockPtr block);

} // namespace BlockMutations
