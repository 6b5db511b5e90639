/*
 * Builds small block trees for tests and turns them back into one line of ids, so that structure
 * can be compared as a string. The block builders nest by passing their results in the lists given
 * to the outer ones, and the top list becomes a document. The string form walks the same tree
 * recursively and shows order and nesting, but neither texts nor column ids.
 */
#pragma once

#include "features/knowledge_base/domain/document/block_path.h"
#include "features/knowledge_base/domain/document/column_container_block.h"
#include "features/knowledge_base/domain/document/editor_document.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/domain/document/toggle_block.h"

#include <QStringList>

// Small builders for block trees: blocks are named by their id, so a tree reads as its ids.
namespace doc_test {

inline BlockPtr para(const QString &id, const QString &text = {}) {
    return TextBlock::create(text, {.id = id});
}

inline BlockPtr toggle(const QString &id, BlockList children) {
    return ToggleBlock::create(std::move(children), true, id);
}

// Column ids come from the container's id and the position: two lists under "c" become the columns
// "c-c0" and "c-c1".
inline BlockPtr columns(const QString &id, QList<BlockList> lists) {
    QList<LayoutColumn> cols;
    for (int i = 0; i < lists.size(); ++i)
        cols.append(LayoutColumn(id + QStringLiteral("-c") + QString::number(i), lists[i]));
    return ColumnContainerBlock::create(id, std::move(cols));
}

inline DocumentPtr document(BlockList blocks) {
    return EditorDocument::create(std::move(blocks));
}

// Ids of a list, with nested lists in brackets: "a t[b c] d".
inline QString shape(const BlockList &blocks) {
    QStringList parts;
    for (const auto &block : blocks) {
        QString part = block->id();
        if (const auto *t = block->as<ToggleBlock>()) part += u'[' + shape(t->children()) + u']';
        if (const auto *c = block->as<ColumnContainerBlock>()) {
            // Each column gets its own brackets, even an empty one, so moving a block between
            // columns changes the shape: "c[a b][]" against "c[a][b]".
            for (const auto &column : c->columns())
                part += u'[' + shape(column.blocks()) + u']';
        }
        parts.append(part);
    }
    return parts.join(u' ');
}

inline QString shape(const DocumentPtr &document) {
    return shape(document->blocks());
}

// The index must be in range and name a text block, as the cast result is dereferenced unchecked.
inline const TextBlock &textAt(const DocumentPtr &document, int index) {
    return *document->blocks().at(index)->as<TextBlock>();
}

} // namespace doc_test
