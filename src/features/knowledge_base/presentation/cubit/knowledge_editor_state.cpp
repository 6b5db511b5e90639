/*
 * Builds the editor's starting state for a new or a stored page, and moves its content between
 * text and document. Without a stored page the state gets a fresh id and starts empty; with one it
 * copies the page's fields and is marked as loading if the page came without content. From then on
 * a held document wins over the text, both for writing out and for reading.
 */
#include "features/knowledge_base/presentation/cubit/knowledge_editor_state.h"

#include "core/clock/clock.h"
#include "features/knowledge_base/domain/document/block_serializer.h"

#include <algorithm>
#include <atomic>

// With the last id at 1000, a call at millisecond 1000, or at 900 after the clock went back, gives
// 1001. A failed exchange reloads `previous`, so the loop computes again from the id another
// thread took.
QString newKnowledgePageId(const QDateTime &now) {
    static std::atomic<qint64> last{0};
    qint64 previous = last.load();
    qint64 next = 0;
    do {
        next = std::max(now.toMSecsSinceEpoch(), previous + 1);
    } while (!last.compare_exchange_weak(previous, next));
    return QString::number(next);
}

namespace {

// The content is held once, in `content`; a page of pictures is not kept twice.
KnowledgeItem withoutContent(const KnowledgeItem &item) {
    auto fields = item.fields();
    fields.content.reset();
    return KnowledgeItem(std::move(fields));
}

} // namespace

KnowledgeEditorState KnowledgeEditorState::initial(const QStringList &initialTagIds,
                                                   const std::optional<KnowledgeItem> &item,
                                                   const Clock &clock) {
    if (!item) {
        const QDateTime now = clock.now();
        // Id and creation time come from the same instant.
        return {.id = newKnowledgePageId(now), .selectedTagIds = initialTagIds, .createdAt = now};
    }
    return {.id = item->id(),
            .title = item->title(),
            .content = item->content().value_or(QString()),
            .isLoadingContent = !item->hasContent(),
            .selectedTagIds = item->tagIds(),
            .selectedIconName = item->iconName(),
            .isFavorite = item->isFavorite(),
            .isFullWidth = item->isFullWidth(),
            .hideFromGraph = item->hideFromGraph(),
            .createdAt = item->createdAt(),
            .lastSavedAt = item->updatedAt(),
            .item = withoutContent(*item),
            .parentId = item->parentId()};
}

QString KnowledgeEditorState::contentText() const {
    return document ? BlockSerializer::serialize(*document) : content;
}

std::expected<DocumentPtr, QString> KnowledgeEditorState::readDocument() const {
    // Hands back the same pointer, so comparison by identity still holds. A document parsed below
    // is not kept: each call without a held one parses again.
    if (document) return document;
    auto read = BlockSerializer::deserialize(content);
    if (!read) return std::unexpected(read.error().reason);
    return *read;
}
