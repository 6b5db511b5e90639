/*
 * Finds and edits blocks anywhere in the nested document by path, without changing the document
 * passed in. Two helpers hide which block types have children, so the rest works on numbered child
 * lists. Inserting, removing and replacing go through one recursive function that rebuilds the
 * lists along the path. Moves and column building combine these steps, and since taking a block
 * out shifts those after it, they correct the target or pick an order that leaves it valid. An
 * edit whose path does not fit logs the error and returns the original document.
 */
#include "features/knowledge_base/domain/document/block_tree.h"

#include "features/knowledge_base/domain/document/column_container_block.h"
#include "features/knowledge_base/domain/document/toggle_block.h"

#include <QDebug>

#include <algorithm>

// The position in the result is the number BlockStep::childList refers to: a toggle has list 0, a
// column container one list per column, and other blocks none. A new block type with children has
// to be added here, in withChildList and in `normalized`.
QList<BlockList> childListsOf(const BlockPtr &block) {
    if (const auto *toggle = block->as<ToggleBlock>()) return {toggle->children()};
    if (const auto *container = block->as<ColumnContainerBlock>()) {
        QList<BlockList> lists;
        lists.reserve(container->columns().size());
        for (const auto &column : container->columns())
            lists.append(column.blocks());
        return lists;
    }
    return {};
}

// The counterpart of childListsOf: puts a changed list back under the same number. A number the
// block does not have returns the block unchanged.
BlockPtr withChildList(const BlockPtr &block, int listNumber, BlockList blocks) {
    if (const auto *toggle = block->as<ToggleBlock>()) {
        if (listNumber != 0) return block;
        return toggle->copyWith({.children = std::move(blocks)});
    }
    if (const auto *container = block->as<ColumnContainerBlock>()) {
        if (listNumber < 0 || listNumber >= container->columns().size()) return block;
        QList<LayoutColumn> columns = container->columns();
        columns[listNumber] = columns[listNumber].copyWith({.blocks = std::move(blocks)});
        return container->copyWith(std::move(columns));
    }
    return block;
}

namespace BlockTree {

namespace {

enum class Edit { insert, remove, replace };

// Depth 0 is the top-level list; at depth d the index comes from step d - 1, while step d names
// the child list to enter next.
int indexAt(const BlockPath &path, qsizetype depth) {
    return depth == 0 ? path.rootIndex() : path.descents()[depth - 1].index;
}

// The rebuilt list, or none when the path does not fit.
std::optional<BlockList> editList(const BlockList &list, const BlockPath &path, qsizetype depth, Edit edit,
                                  const BlockPtr &block) {
    const int index = indexAt(path, depth);
    if (depth == path.descents().size()) {
        // An insert may also go just past the end: with three blocks it accepts 0 to 3, while
        // remove and replace accept 0 to 2.
        const qsizetype limit = edit == Edit::insert ? list.size() : list.size() - 1;
        if (index < 0 || index > limit) return std::nullopt;
        BlockList result = list;
        switch (edit) {
        case Edit::insert:
            result.insert(index, block);
            break;
        case Edit::remove:
            result.removeAt(index);
            break;
        case Edit::replace:
            result[index] = block;
            break;
        }
        return result;
    }
    // On the way down the index has to name an existing block, since its child list is entered
    // next.
    if (index < 0 || index >= list.size()) return std::nullopt;
    const BlockPtr &parent = list[index];
    const int listNumber = path.descents()[depth].childList;
    const QList<BlockList> lists = childListsOf(parent);
    if (listNumber < 0 || listNumber >= lists.size()) return std::nullopt;
    auto child = editList(lists[listNumber], path, depth + 1, edit, block);
    if (!child) return std::nullopt;
    // Only the lists along the path are rebuilt; blocks beside it are shared with the old
    // document.
    BlockList result = list;
    result[index] = withChildList(parent, listNumber, std::move(*child));
    return result;
}

// Returning the same pointer lets callers notice that nothing was done by comparing documents.
DocumentPtr invalidPath(const DocumentPtr &document, const char *operation, const BlockPath &path) {
    qCritical().noquote() << "Block tree:" << operation
                          << "with a path that does not fit the document:" << path.toString();
    Q_ASSERT_X(false, operation, "path does not fit the document");
    return document;
}

DocumentPtr apply(const DocumentPtr &document, const BlockPath &path, Edit edit, const BlockPtr &block,
                  const char *operation) {
    auto blocks = editList(document->blocks(), path, 0, edit, block);
    if (!blocks) return invalidPath(document, operation, path);
    return document->copyWith({.blocks = std::move(*blocks)});
}

// Goes depth first, testing a block before its children, so the first match in reading order wins.
// `steps` is shared by all levels and holds the way down to the current list; `path` keeps the
// root index meanwhile.
bool search(const BlockList &list, const QString &blockId, BlockPath &path, QList<BlockStep> &steps) {
    for (int i = 0; i < list.size(); ++i) {
        if (steps.isEmpty()) {
            path = BlockPath(i);
        } else {
            // The last step was added by the caller with index 0 and is moved along this list
            // here.
            steps.last().index = i;
        }
        if (list[i]->id() == blockId) {
            // A top-level match already has its full address in `path`; deeper ones add the steps
            // taken.
            if (!steps.isEmpty()) path = BlockPath(path.rootIndex(), steps);
            return true;
        }
        const QList<BlockList> lists = childListsOf(list[i]);
        for (int l = 0; l < lists.size(); ++l) {
            steps.append({l, 0});
            if (search(lists[l], blockId, path, steps)) return true;
            steps.removeLast();
        }
    }
    return false;
}

// Gives a list because a column container can turn into no block, itself, or the several blocks of
// its one remaining column. Children are handled first, so a column that held nothing but an
// emptied container counts as empty too.
BlockList normalized(const BlockPtr &block) {
    if (const auto *toggle = block->as<ToggleBlock>()) {
        BlockList children;
        // Appending a list adds its blocks one by one, so a dissolved container's blocks take its
        // place among the children.
        for (const auto &child : toggle->children())
            children.append(normalized(child));
        return {toggle->copyWith({.children = std::move(children)})};
    }
    if (const auto *container = block->as<ColumnContainerBlock>()) {
        QList<LayoutColumn> columns;
        for (const auto &column : container->columns()) {
            BlockList blocks;
            for (const auto &child : column.blocks())
                blocks.append(normalized(child));
            if (!blocks.isEmpty()) columns.append(column.copyWith({.blocks = std::move(blocks)}));
        }
        if (columns.isEmpty()) return {};
        // With one column left the container goes: if the other column was emptied and this one
        // holds a and b, then a and b stand where the container was.
        if (columns.size() == 1) return columns.first().blocks();
        return {container->copyWith(std::move(columns))};
    }
    return {block};
}

} // namespace

BlockPtr blockAt(const EditorDocument &document, const BlockPath &path) {
    const BlockList *list = &document.blocks();
    // Holds the current list below the top level. childListsOf returns temporaries, so `list`
    // would dangle after each pass if it pointed into them.
    BlockList childList;
    int index = path.rootIndex();
    for (const auto &step : path.descents()) {
        if (index < 0 || index >= list->size()) return nullptr;
        const QList<BlockList> lists = childListsOf((*list)[index]);
        if (step.childList < 0 || step.childList >= lists.size()) return nullptr;
        childList = lists[step.childList];
        list = &childList;
        index = step.index;
    }
    if (index < 0 || index >= list->size()) return nullptr;
    return (*list)[index];
}

DocumentPtr insertAt(const DocumentPtr &document, const BlockPath &path, BlockPtr block) {
    return apply(document, path, Edit::insert, block, "insertAt");
}

DocumentPtr removeAt(const DocumentPtr &document, const BlockPath &path) {
    return apply(document, path, Edit::remove, nullptr, "removeAt");
}

DocumentPtr replaceAt(const DocumentPtr &document, const BlockPath &path, BlockPtr block) {
    return apply(document, path, Edit::replace, block, "replaceAt");
}

// `target` is given in positions before the block is taken out. A missing source, or a target
// inside the moved block, leaves the document unchanged without an error.
DocumentPtr move(const DocumentPtr &document, const BlockPath &source, const BlockPath &target) {
    BlockPtr block = blockAt(*document, source);
    if (!block || target.isWithin(source)) return document;
    const DocumentPtr removed = removeAt(document, source);
    BlockPath adjusted = target;
    if (source.isTopLevel()) {
        // Taking out a top-level block shifts the root index of targets after it, nested ones
        // included: moving 1 to 3 inserts at 2.
        if (source.rootIndex() < target.rootIndex()) adjusted = target.copyWith(target.rootIndex() - 1);
    } else {
        const auto &sourceSteps = source.descents();
        const auto &targetSteps = target.descents();
        const qsizetype depth = sourceSteps.size() - 1;
        // A nested source shifts the target only if the target's path runs through the source's
        // own list at a later position. The size test comes first because the comparisons after it
        // read that many target steps. With source step (0, 1), a target step (0, 3) becomes (0,
        // 2), and any deeper steps stay.
        bool affected = target.rootIndex() == source.rootIndex() &&
                        targetSteps.size() >= sourceSteps.size() &&
                        std::equal(sourceSteps.begin(), sourceSteps.begin() + depth, targetSteps.begin()) &&
                        targetSteps[depth].childList == sourceSteps[depth].childList &&
                        targetSteps[depth].index > source.leafIndex();
        if (affected) {
            QList<BlockStep> steps = targetSteps;
            steps[depth].index -= 1;
            adjusted = target.copyWith(std::nullopt, std::move(steps));
        }
    }
    // Inserting through editList instead of insertAt lets a bad target return the original
    // document, not the one already missing the block, and report the target as the caller gave
    // it.
    auto blocks = editList(removed->blocks(), adjusted, 0, Edit::insert, block);
    if (!blocks) return invalidPath(document, "move", target);
    return removed->copyWith({.blocks = std::move(*blocks)});
}

DocumentPtr moveManyToZone(const DocumentPtr &document, const QList<int> &topLevelIndexes,
                           const BlockPath &target) {
    QList<int> indexes = topLevelIndexes;
    std::sort(indexes.begin(), indexes.end());
    if (indexes.isEmpty()) return document;
    const BlockList &all = document->blocks();
    // The list is sorted, so checking both ends covers the range, and duplicates sit side by side.
    if (indexes.first() < 0 || indexes.last() >= all.size() ||
        std::adjacent_find(indexes.begin(), indexes.end()) != indexes.end()) {
        return invalidPath(document, "moveManyToZone", target);
    }
    // Into one of the moved blocks: there is no place left for them to go.
    if (!target.isTopLevel() && std::binary_search(indexes.begin(), indexes.end(), target.rootIndex()))
        return document;
    BlockList taken;
    for (int index : indexes)
        taken.append(all[index]);
    BlockList remaining = all;
    // Removing from the highest index down keeps the lower ones valid.
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it)
        remaining.removeAt(*it);
    // The target's root index drops by the number of moved blocks before it. In a, b, c, d, e,
    // moving 0 and 3 to 4 leaves b, c, e and inserts at 2 and 3, giving b, c, a, d, e.
    const auto below =
        std::count_if(indexes.begin(), indexes.end(), [&](int i) { return i < target.rootIndex(); });
    const BlockPath adjusted = target.copyWith(target.rootIndex() - int(below));
    const int base = adjusted.leafIndex();
    std::optional<BlockList> blocks = remaining;
    for (int j = 0; j < taken.size() && blocks; ++j)
        blocks = editList(*blocks, adjusted.withLeafIndex(base + j), 0, Edit::insert, taken[j]);
    if (!blocks) return invalidPath(document, "moveManyToZone", target);
    return document->copyWith({.blocks = std::move(*blocks)});
}

// Puts two blocks of one list side by side. A target that is already a column container gains a
// column at its start or end; otherwise both blocks are wrapped in a new container.
DocumentPtr createColumns(const DocumentPtr &document, const BlockPath &source, const BlockPath &target,
                          bool placeBefore) {
    const BlockPtr sourceBlock = blockAt(*document, source);
    const BlockPtr targetBlock = blockAt(*document, target);
    if (!sourceBlock || !targetBlock) return document;
    if (!source.sharesParentList(target) || source == target)
        return invalidPath(document, "createColumns", target);
    const int s = source.leafIndex();
    const int t = target.leafIndex();
    if (const auto *container = targetBlock->as<ColumnContainerBlock>()) {
        QList<LayoutColumn> columns = container->columns();
        LayoutColumn column(std::nullopt, {sourceBlock}, 1.0);
        if (placeBefore) {
            columns.prepend(std::move(column));
        } else {
            columns.append(std::move(column));
        }
        const BlockPtr widened = container->copyWith(std::move(columns));
        // With the source below the target, changing the target first is fine, as removing the
        // source does not move it. With the source above, its removal shifts the target up by one,
        // hence t - 1.
        if (s > t) return removeAt(replaceAt(document, target, widened), source);
        return replaceAt(removeAt(document, source), target.withLeafIndex(t - 1), widened);
    }
    const BlockPtr columns = placeBefore ? ColumnContainerBlock::fromTwoBlocks(sourceBlock, targetBlock)
                                         : ColumnContainerBlock::fromTwoBlocks(targetBlock, sourceBlock);
    // The lower block goes first so the upper one keeps its index, which the new container then
    // takes: for s = 4 and t = 1, remove 4, remove 1, insert at 1.
    DocumentPtr result = removeAt(document, source.withLeafIndex(std::max(s, t)));
    result = removeAt(result, source.withLeafIndex(std::min(s, t)));
    return insertAt(result, source.withLeafIndex(std::min(s, t)), columns);
}

std::optional<BlockPath> pathOf(const EditorDocument &document, const QString &blockId) {
    BlockPath path;
    QList<BlockStep> steps;
    if (search(document.blocks(), blockId, path, steps)) return path;
    return std::nullopt;
}

// Tidies column containers after edits, at all depths. Toggles stay even without children, and no
// trailing text block is added here.
DocumentPtr normalize(const DocumentPtr &document) {
    BlockList blocks;
    for (const auto &block : document->blocks())
        blocks.append(normalized(block));
    return document->copyWith({.blocks = std::move(blocks)});
}

} // namespace BlockTree
