#pragma once

#include "features/knowledge_base/domain/document/block_path.h"
#include "features/knowledge_base/domain/document/editor_document.h"
#include "features/knowledge_base/domain/document/text_mark.h"

// The result of an edit that moves the caret: the new document and where focus goes next.
struct BlockEdit {
    DocumentPtr document;
    // Unset when the focused block is nested.
    std::optional<int> focusIndex;
    std::optional<BlockPath> focusPath;
    std::optional<QString> focusBlockId;
    // Logical offset in the focused block's text; unset leaves the caret where the controller puts it.
    std::optional<int> caretOffset;
    // Unset: the block's stored marks.
    std::optional<TextMarks> marks;
    // A block the edit removed or turned into another kind; its controller can be released.
    std::optional<QString> removedBlockId;
};
