/*
 * Lays the fields set in a patch over a copy of a page.
 */
#include "features/knowledge_base/domain/entities/knowledge_item_patch.h"

bool KnowledgeItemPatch::isEmpty() const {
    return *this == KnowledgeItemPatch{};
}

KnowledgeItem KnowledgeItemPatch::appliedTo(const KnowledgeItem &page) const {
    KnowledgeItem::Fields fields = page.fields();
    if (title) fields.title = *title;
    // The preview and search text are left as they were, not worked out again.
    if (content) fields.content = *content;
    // The outer optional says whether to change the icon, the inner one may be none and clears it.
    if (iconName) fields.iconName = *iconName;
    if (tagIds) fields.tagIds = *tagIds;
    if (isFavorite) fields.isFavorite = *isFavorite;
    if (isFullWidth) fields.isFullWidth = *isFullWidth;
    if (hideFromGraph) fields.hideFromGraph = *hideFromGraph;
    return KnowledgeItem(std::move(fields));
}
