/*
 * Works out the new document for an editor keystroke or command, along with where focus, caret and
 * marks go next; the document passed in is left as it was. Edits at a path look the block up
 * first, build replacement blocks, then apply them through BlockTree one call at a time, so the
 * order of those calls decides which positions still hold. Top-level inserts and deletions edit a
 * copy of the block list instead. A block's id is handed on with its text where a line is cut or
 * joined. A failed lookup gives back the same document, or no edit at all when merging.
 */
#include "features/knowledge_base/domain/document/block_mutations.h"

#include "features/knowledge_base/domain/document/block_tree.h"
#include "features/knowledge_base/domain/document/divider_block.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/domain/document/text_mark_ops.h"

#include <QDebug>

#include <algorithm>

namespace BlockMutations {

namespace {

// A nested block has no top-level position, so the edit's focusIndex stays empty and focusPath
// alone tells where focus goes.
std::optional<int> topLevelIndex(const BlockPath &path) {
    return path.isTopLevel() ? std::optional<int>(path.rootIndex()) : std::nullopt;
}

// The raw pointer outlives the local `block` because the document owns the block too; it must not
// be used once the caller's document is gone. Release builds get past the assert, so callers still
// have to handle null.
const TextBlock *textBlockAt(const EditorDocument &document, const BlockPath &path, const char *operation) {
    const BlockPtr block = BlockTree::blockAt(document, path);
    const auto *text = block ? block->as<TextBlock>() : nullptr;
    if (!text) {
        qCritical().noquote() << "Block mutations:" << operation << "needs a text block at"
                              << path.toString();
        Q_ASSERT_X(false, operation, "no text block at the path");
    }
    return text;
}

int length(const QString &text) {
    return int(text.size());
}

// Whether the first line of a split still starts with the block's own text: then the block stays
// there, keeping its id (and with it its canvas card and lines); otherwise its text moved down.
bool headHoldsOwnText(const QString &own, const QString &head) {
    // Only the first characters are compared. With own text "abc", a head "ab" keeps the block in
    // place, while an empty head (Enter at the start) does not. A block that was empty counts any
    // non-empty head as its own.
    return !head.isEmpty() && (own.isEmpty() || own.front() == head.front());
}

} // namespace

DocumentPtr ensureTrailingTextBlock(const DocumentPtr &document) {
    const BlockList &blocks = document->blocks();
    // The same pointer comes back when nothing is needed, so no new document is made. An empty
    // document also gets its paragraph here.
    if (!blocks.isEmpty() && blocks.last()->as<TextBlock>()) return document;
    BlockList extended = blocks;
    extended.append(TextBlock::create(QString()));
    return document->copyWith({.blocks = std::move(extended)});
}

BlockEdit insertEmptyBelow(const DocumentPtr &document, int index) {
    const auto paragraph = TextBlock::create(QString());
    const DocumentPtr inserted = BlockTree::insertAt(document, BlockPath(index + 1), paragraph);
    // BlockTree returns the very same pointer when the position does not fit, so comparing
    // pointers detects the failed insert. An index of -1 still fits and puts the paragraph first.
    if (inserted == document) return {.document = document};
    return {.document = ensureTrailingTextBlock(inserted),
            .focusIndex = index + 1,
            .focusBlockId = paragraph->id()};
}

// Without a caret, or when the block at `index` is not a text block, the new block goes right
// after it; an index past the end appends. With a caret, "hello" cut at 2 becomes "he", the new
// block, "llo", and focus goes to index + 1.
BlockEdit insertBlock(const DocumentPtr &document, int index, BlockPtr block,
                      std::optional<int> caretOffset) {
    BlockList blocks = document->blocks();
    const qsizetype n = blocks.size();
    if (index < 0) {
        qCritical() << "Block mutations: insertBlock at a negative index" << index;
        Q_ASSERT_X(false, "insertBlock", "negative index");
        return {.document = document};
    }
    const TextBlock *current = index < n ? blocks[index]->as<TextBlock>() : nullptr;
    int position = 0;
    if (!caretOffset || !current) {
        position = index < n ? index + 1 : int(n);
        blocks.insert(position, std::move(block));
    } else {
        // The caret may lie outside the stored text, so it is clamped before cutting.
        const int cut = std::clamp(*caretOffset, 0, length(current->text()));
        const QString head = current->text().left(cut);
        const QString tail = current->text().mid(cut);
        // The half that keeps the start of the text keeps the block's id.
        const QString id = current->id();
        blocks.removeAt(index);
        position = index;
        // Empty halves are not put back. A caret at 0 puts the new block at `index` with the whole
        // text below it, a caret at the end adds nothing after it, and an empty text block is
        // simply replaced by the new block.
        if (!head.isEmpty()) {
            blocks.insert(index, TextBlock::create(head, {.id = id}));
            position = index + 1;
        }
        blocks.insert(position, std::move(block));
        if (!tail.isEmpty())
            blocks.insert(position + 1,
                          TextBlock::create(tail, {.id = head.isEmpty() ? std::optional(id) : std::nullopt}));
    }
    return {.document = ensureTrailingTextBlock(document->copyWith({.blocks = std::move(blocks)})),
            .focusIndex = position};
}

BlockEdit splitText(const DocumentPtr &document, const BlockPath &path, const QString &before,
                    const QString &after, const TextMarks &marks, std::optional<int> caretOffset) {
    const TextBlock *block = textBlockAt(*document, path, "splitText");
    if (!block) return {.document = document};
    const TextBlockType type = block->type();

    // Enter on an empty list item or heading adds no line: the block turns into a plain paragraph
    // in place and keeps its id.
    if (before.isEmpty() && after.isEmpty() && type != TextBlockType::paragraph) {
        const auto plain =
            block->copyWith({.type = TextBlockType::paragraph, .checked = false, .marks = TextMarks()});
        return {.document = BlockTree::replaceAt(document, path, plain),
                .focusIndex = topLevelIndex(path),
                .focusPath = path,
                .focusBlockId = block->id(),
                .caretOffset = 0,
                .marks = TextMarks()};
    }

    // Splitting an empty string still gives one empty line, so `lines.last()` below is valid even
    // when nothing follows the break.
    const QStringList lines = after.split(u'\n');
    // A heading does not carry on to the next line, whereas other types, such as list items, do.
    const TextBlockType continued = isHeading(type) ? TextBlockType::paragraph : type;
    const bool keepHead = headHoldsOwnText(block->text(), before);
    BlockList inserted;
    inserted.append(TextBlock::create(before, {.id = keepHead ? std::optional(block->id()) : std::nullopt,
                                               .type = before.isEmpty() ? continued : type,
                                               .checked = before.isEmpty() ? false : block->checked(),
                                               .marks = TextMarkOps::slice(marks, 0, length(before))}));
    // Marks use positions in the whole text, so each line starts one past the break before it. For
    // "ab" followed by "cd\nef", "cd" covers 3 to 5 and "ef" 6 to 8.
    int start = length(before) + 1;
    // Runs only when `after` itself contains breaks, as with pasted text; the last line is left
    // for `kept`.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const int end = start + length(lines[i]);
        inserted.append(TextBlock::create(
            lines[i], {.type = continued, .checked = false, .marks = TextMarkOps::slice(marks, start, end)}));
        start = end + 1;
    }
    const QString &last = lines.last();
    const TextMarks lastMarks = TextMarkOps::slice(marks, start, start + length(last));
    // Enter at the very start keeps the text, and its check, in the old block; the new item above
    // starts unchecked.
    const TextBlockType lastType = before.isEmpty() ? type : continued;
    const bool lastChecked = before.isEmpty() && block->checked();
    // Exactly one line carries the old id: either the head above took it and this line is created
    // without one, or this line copies the block and so keeps it.
    const auto kept =
        keepHead
            ? TextBlock::create(last, {.type = lastType, .checked = lastChecked, .marks = lastMarks})
            : block->copyWith({.text = last, .type = lastType, .checked = lastChecked, .marks = lastMarks});

    const int leaf = path.leafIndex();
    DocumentPtr result = document;
    // Each insert lands before the old block and pushes it down by one. With leaf 4 and two
    // inserted lines, those take 4 and 5 and the old block ends at 6, which is the position
    // replaced next; replacing before the inserts would hit the wrong place.
    for (qsizetype i = 0; i < inserted.size(); ++i)
        result = BlockTree::insertAt(result, path.withLeafIndex(leaf + int(i)), inserted[i]);
    const BlockPath focusPath = path.withLeafIndex(leaf + int(inserted.size()));
    result = BlockTree::replaceAt(result, focusPath, kept);
    // `caretOffset` counts from the start of the whole text, so `start` is taken off. In
    // "ab\ncd\nef" an offset of 8 gives 2, the end of "ef", and an offset in an earlier line gives
    // 0.
    const int caret = caretOffset ? std::clamp(*caretOffset - start, 0, length(last)) : length(last);
    return {.document = result,
            .focusIndex = topLevelIndex(focusPath),
            .focusPath = focusPath,
            .focusBlockId = kept->id(),
            .caretOffset = caret,
            .marks = lastMarks};
}

// Tries the block before in the same list: a divider is removed, a text block is joined with this
// one, and anything else is left alone. The first block of a list has nothing to join, and only at
// top level does it lose its type instead.
std::optional<BlockEdit> mergeWithPrevious(const DocumentPtr &document, const BlockPath &path,
                                           const TextMarks &marks) {
    const BlockPtr found = BlockTree::blockAt(*document, path);
    if (!found) {
        qCritical().noquote() << "Block mutations: mergeWithPrevious with a path that does not fit"
                              << path.toString();
        Q_ASSERT_X(false, "mergeWithPrevious", "path does not fit the document");
        return std::nullopt;
    }
    const auto *block = found->as<TextBlock>();
    if (!block) return std::nullopt;
    const int leaf = path.leafIndex();
    if (leaf > 0) {
        const BlockPath previousPath = path.withLeafIndex(leaf - 1);
        const BlockPtr previous = BlockTree::blockAt(*document, previousPath);
        // Removing the divider moves this block up into its position, so focus goes to
        // previousPath while the id and marks stay this block's own.
        if (previous->as<DividerBlock>()) {
            return BlockEdit{.document = BlockTree::removeAt(document, previousPath),
                             .focusIndex = topLevelIndex(previousPath),
                             .focusPath = previousPath,
                             .focusBlockId = block->id(),
                             .caretOffset = 0,
                             .marks = marks};
        }
        if (const auto *text = previous->as<TextBlock>()) {
            // The caret goes where the two texts meet, and this block's marks move by the same
            // distance: joining "foo" and "bar" turns a mark at 0 to 2 into 3 to 5.
            const int seam = length(text->text());
            const TextMarks merged = TextMarkOps::normalize(text->marks() + TextMarkOps::shift(marks, seam));
            // The line merged into keeps its id, unless it is empty and the text moving up is all
            // there is: the id goes with the text, and so do its canvas card and lines.
            const bool keepPrevious = !text->text().isEmpty() || block->text().isEmpty();
            // Whichever block supplies the id, type and check come from the line above. Text moved
            // up into an empty heading keeps its own id but becomes a heading.
            const auto joined = (keepPrevious ? *text : *block)
                                    .copyWith({.text = text->text() + block->text(),
                                               .type = text->type(),
                                               .checked = text->checked(),
                                               .marks = merged});
            // The joined block is written at `path` before the line above is removed, because that
            // removal shifts it up to previousPath. In the other order `path` would already
            // address the block after it.
            const DocumentPtr result =
                BlockTree::removeAt(BlockTree::replaceAt(document, path, joined), previousPath);
            return BlockEdit{.document = result,
                             .focusIndex = topLevelIndex(previousPath),
                             .focusPath = previousPath,
                             .focusBlockId = joined->id(),
                             .caretOffset = seam,
                             .marks = merged,
                             .removedBlockId = keepPrevious ? block->id() : text->id()};
        }
        return std::nullopt;
    }
    // `leaf` is 0 here, so a top-level block is the first of the document and focusIndex is 0.
    if (path.isTopLevel() && block->type() != TextBlockType::paragraph) {
        return BlockEdit{.document = BlockTree::replaceAt(
                             document, path, block->copyWith({.type = TextBlockType::paragraph})),
                         .focusIndex = 0,
                         .focusPath = path};
    }
    return std::nullopt;
}

// The divider takes the place of the text block, whose id is reported as removed. Focus needs a
// text block to land in: the following one if there is one, otherwise an empty paragraph inserted
// right after the divider.
BlockEdit convertToDivider(const DocumentPtr &document, const BlockPath &path) {
    const TextBlock *block = textBlockAt(*document, path, "convertToDivider");
    if (!block) return {.document = document};
    DocumentPtr result = BlockTree::replaceAt(document, path, DividerBlock::create());
    const BlockPath nextPath = path.withLeafIndex(path.leafIndex() + 1);
    BlockPtr next = BlockTree::blockAt(*result, nextPath);
    // `next` is null when the divider ended its list, and a block without text, such as a table,
    // cannot take the caret; both cases get the new paragraph.
    if (!next || !next->as<TextBlock>()) {
        next = TextBlock::create(QString());
        result = BlockTree::insertAt(result, nextPath, next);
    }
    return {.document = result,
            .focusIndex = topLevelIndex(nextPath),
            .focusPath = nextPath,
            .focusBlockId = next->id(),
            .caretOffset = 0,
            .removedBlockId = block->id()};
}

DocumentPtr deleteById(const DocumentPtr &document, const QString &blockId) {
    BlockList blocks = document->blocks();
    blocks.removeIf([&](const BlockPtr &block) { return block->id() == blockId; });
    // An unknown id removes nothing, yet the document may still gain its trailing paragraph.
    // Deleting the last text block brings back an empty one the same way.
    if (blocks.size() == document->blocks().size()) return ensureTrailingTextBlock(document);
    return ensureTrailingTextBlock(document->copyWith({.blocks = std::move(blocks)}));
}

// `to` counts positions before the block is taken out and names the block it lands in front of: in
// a, b, c, d, moving 1 to 3 gives a, c, b, d. Moving to `from` or `from` + 1 changes nothing.
DocumentPtr moveBlock(const DocumentPtr &document, int from, int to) {
    return BlockTree::move(document, BlockPath(from), BlockPath(to));
}

// The moved blocks end up next to each other in document order, whatever the order of `indexes`.
DocumentPtr moveBlocks(const DocumentPtr &document, const QList<int> &indexes, int to) {
    return BlockTree::moveManyToZone(document, indexes, BlockPath(to));
}

DocumentPtr replaceAt(const DocumentPtr &document, int index, BlockPtr block) {
    return BlockTree::replaceAt(document, BlockPath(index), std::move(block));
}

} // namespace BlockMutations
