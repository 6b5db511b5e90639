/*
 * Makes changed copies of a page and hashes pages by value.
 */
#include "features/knowledge_base/domain/entities/knowledge_item.h"

#include "core/utils/value_hash.h"

KnowledgeItem::KnowledgeItem(Fields fields) : m(std::move(fields)) {}

KnowledgeItem KnowledgeItem::copyWith(const Changes &c) const {
    Fields f = m;
    // Each test keeps an unset change from overwriting the page; without it, an empty sortOrder or
    // updatedAt would clear the stored one.
    if (c.title) f.title = *c.title;
    if (c.sortOrder) f.sortOrder = c.sortOrder;
    if (c.isFavorite) f.isFavorite = *c.isFavorite;
    if (c.updatedAt) f.updatedAt = c.updatedAt;
    return KnowledgeItem(std::move(f));
}

size_t qHash(const KnowledgeItem &item, size_t seed) {
    // Covers the same fields as equality. A field added to Fields joins the comparison by itself
    // but has to be listed here by hand.
    const auto &f = item.fields();
    return value_hash::fields(seed, f.id, f.title, f.content, f.preview, f.searchText, f.tags, f.tagIds,
                              f.categoryId, f.iconName, f.createdAt, f.updatedAt, f.sortOrder, f.isFavorite,
                              f.isFullWidth, f.hideFromGraph, f.version, f.parentId);
}
