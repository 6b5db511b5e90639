/*
 * Swaps page ids by a map from old to new, either in a document's blocks and canvas or straight in
 * stored JSON text. In the document form a part without a change comes back as the same pointer,
 * and each level compares pointers to learn whether it must make a copy. The text form replaces
 * only string values of "pageId" keys and copies the rest as it stands. Ids the map does not hold
 * stay.
 */
#include "features/knowledge_base/domain/document/page_references.h"

#include "features/knowledge_base/domain/canvas/block_node.h"
#include "features/knowledge_base/domain/canvas/canvas_scene.h"
#include "features/knowledge_base/domain/document/block_tree.h"
#include "features/knowledge_base/domain/document/database_block.h"
#include "features/knowledge_base/domain/document/page_ref_block.h"

namespace {

// Declared ahead because remappedBlock and remappedList call each other.
BlockPtr remappedBlock(const BlockPtr &block, const QHash<QString, QString> &newIds);

// None when no block of the list changed.
std::optional<BlockList> remappedList(const BlockList &blocks, const QHash<QString, QString> &newIds) {
    std::optional<BlockList> result;
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        BlockPtr next = remappedBlock(blocks[i], newIds);
        // Pointers are compared, not contents, so remappedBlock has to return the very block it
        // was given when nothing changed.
        if (next == blocks[i]) continue;
        // The list is copied at the first changed block only; the copy already holds the blocks
        // before it, and later changes go in by index.
        if (!result) result = blocks;
        (*result)[i] = std::move(next);
    }
    return result;
}

BlockPtr remappedBlock(const BlockPtr &block, const QHash<QString, QString> &newIds) {
    if (const auto *page = block->as<PageRefBlock>()) {
        const auto found = newIds.constFind(page->pageId());
        if (found == newIds.cend()) return block;
        // Built anew because copyWith keeps the page id; the block's own id, title and icon carry
        // over.
        return PageRefBlock::create(page->id(), *found, page->cachedTitle(), page->cachedIconName());
    }
    if (const auto *database = block->as<DatabaseBlock>()) {
        // A copy to write into, dropped if no row names a page in the map.
        QList<DbRow> rows = database->rows();
        bool changed = false;
        for (DbRow &row : rows) {
            if (!row.pageId()) continue;
            const auto found = newIds.constFind(*row.pageId());
            if (found == newIds.cend()) continue;
            row = row.copyWith({.pageId = *found});
            changed = true;
        }
        return changed ? database->copyWith({.rows = std::move(rows)}) : block;
    }
    BlockPtr result = block;
    // The lists come from the block as it was, while the result takes in one replaced list at a
    // time; an index means the same list in both. A block without child lists is returned as
    // given.
    const QList<BlockList> lists = childListsOf(block);
    for (int list = 0; list < lists.size(); ++list) {
        if (auto children = remappedList(lists[list], newIds))
            result = withChildList(result, list, std::move(*children));
    }
    return result;
}

ScenePtr remappedScene(const ScenePtr &scene, const QHash<QString, QString> &newIds) {
    if (!scene) return scene;
    QList<NodePtr> nodes = scene->nodes();
    bool changed = false;
    for (NodePtr &node : nodes) {
        const auto *card = node->as<BlockNode>();
        // Nodes of other kinds, and cards that hold no block, stay as they are.
        if (!card || !card->block()) continue;
        BlockPtr block = remappedBlock(card->block(), newIds);
        if (block == card->block()) continue;
        node = card->copyWith({}, std::move(block));
        changed = true;
    }
    return changed ? scene->copyWith({.nodes = std::move(nodes)}) : scene;
}

} // namespace

namespace PageReferences {

DocumentPtr remapped(const DocumentPtr &document, const QHash<QString, QString> &newIds) {
    if (!document || newIds.isEmpty()) return document;
    auto blocks = remappedList(document->blocks(), newIds);
    ScenePtr scene = remappedScene(document->canvas(), newIds);
    // The same document comes back only when neither blocks nor canvas changed, so comparing
    // pointers tells a caller whether an id was replaced.
    if (!blocks && scene == document->canvas()) return document;
    return document->copyWith({.blocks = std::move(blocks), .canvas = std::move(scene)});
}

QString remappedContent(const QString &content, const QHash<QString, QString> &newIds) {
    // A page of pictures is looked through only when it may name one of the pages.
    bool mayName = false;
    // A cheap filter ahead of the JSON check: an id found anywhere will do, even in ordinary text.
    // Empty keys are passed over, since every text contains the empty string.
    for (auto it = newIds.cbegin(); it != newIds.cend() && !mayName; ++it)
        mayName = !it.key().isEmpty() && content.contains(it.key());
    // Text that is not JSON is the older plain form, which names no page.
    if (!mayName || !Json::accept(json_text::toUtf8(content))) return content;
    // The ids are swapped in the text itself, so that everything else stays byte for byte (the
    // blocks as written, also ones the reader would write otherwise). Outside strings, a string
    // followed by a colon is a key; "pageId" is the only key that names a page.
    const qsizetype size = content.size();
    // From an opening quote to just after the closing one. A backslash takes the next character
    // with it, so an escaped quote does not end the string.
    const auto stringEnd = [&](qsizetype quote) {
        for (qsizetype at = quote + 1; at < size; ++at) {
            if (content[at] == u'\\')
                ++at;
            else if (content[at] == u'"')
                return at + 1;
        }
        return size;
    };
    const auto skipSpace = [&](qsizetype at) {
        while (at < size && json_text::isWhiteSpace(content[at]))
            ++at;
        return at;
    };
    QString result;
    qsizetype copied = 0;
    for (qsizetype at = 0; at < size;) {
        if (content[at] != u'"') {
            ++at;
            continue;
        }
        const qsizetype end = stringEnd(at);
        // Both quotes are cut off: "pageId" at 0 ends at 8, so 6 characters from 1 are compared.
        const bool isPageKey = QStringView(content).sliced(at + 1, end - at - 2) == u"pageId";
        const qsizetype colon = skipSpace(end);
        // Moves past the whole string before the checks, so what stands inside a string is never
        // taken for a key.
        at = end;
        if (!isPageKey || colon >= size || content[colon] != u':') continue;
        const qsizetype value = skipSpace(colon + 1);
        if (value >= size || content[value] != u'"') continue;
        const qsizetype valueEnd = stringEnd(value);
        // The id is compared as written, with escapes left undecoded, and the new id goes in as it
        // is, so it must be one that needs no escaping.
        const auto found = newIds.constFind(content.sliced(value + 1, valueEnd - value - 2));
        at = valueEnd;
        if (found == newIds.cend()) continue;
        if (result.isEmpty()) result.reserve(size);
        result += QStringView(content).sliced(copied, value + 1 - copied);
        result += *found;
        // Stops at the closing quote, which the next piece brings along. In {"pageId":"a"} with a
        // mapped to b7, the first 11 characters are copied, b7 is added, and copying resumes at 12
        // with the quote and the brace.
        copied = valueEnd - 1;
    }
    // Zero means nothing was replaced, as the closing quote of a replaced value cannot stand at
    // the start.
    if (copied == 0) return content;
    result += QStringView(content).sliced(copied);
    return result;
}

} // namespace PageReferences
