/*
 * Keeps one computed preview per item id and hands out a pointer into that cache.
 */
#include "features/search/domain/search_preview_index.h"

#include "features/knowledge_base/domain/entities/knowledge_item.h"

SearchPreviewIndex::SearchPreviewIndex(Compute compute) : m_compute(std::move(compute)) {}

const QString *SearchPreviewIndex::previewOf(const KnowledgeItem &item) {
    auto found = m_entries.find(item.id());
    // Both must agree: content of another length is computed again even under an unchanged update
    // time.
    if (found != m_entries.end() && found->updatedAt == item.updatedAt() &&
        found->contentSize == item.content().size())
        return &found->preview;
    std::optional<QString> preview = m_compute(item);
    if (!preview) return nullptr;
    ++m_computed;
    // One line in the result row.
    preview->replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Replaces any older entry; the pointer returned holds only until the hash changes again.
    found = m_entries.insert(item.id(), Entry{item.updatedAt(), item.content().size(), std::move(*preview)});
    return &found->preview;
}
