/*
 * Converts knowledge pages between the stored record and the entity, and makes changed copies of a
 * record. The trip is not lossless: missing content becomes empty text, and the deleted flag does
 * not reach the entity.
 */
#include "features/knowledge_base/data/models/knowledge_item_model.h"

KnowledgeItemModel KnowledgeItemModel::fromEntity(const KnowledgeItem &item) {
    const KnowledgeItem::Fields &f = item.fields();
    return KnowledgeItemModel{
        .id = f.id,
        .title = f.title,
        .content = f.content.value_or(QString()),
        .tags = f.tags,
        .categoryId = f.categoryId,
        .createdAt = f.createdAt,
        .updatedAt = f.updatedAt,
        .iconName = f.iconName,
        .sortOrder = f.sortOrder,
        .tagIds = f.tagIds,
        .isFavorite = f.isFavorite,
        .isFullWidth = f.isFullWidth,
        .hideFromGraph = f.hideFromGraph,
        .isDeleted = false,
        .version = f.version,
        .parentId = f.parentId,
    };
}

// Content is set even when the record's is empty, and isDeleted is dropped, so callers that care
// must look at the record first, as livePages does. Designated initializers must follow the
// declaration order of the fields.
KnowledgeItem KnowledgeItemModel::toEntity() const {
    return KnowledgeItem({
        .id = id,
        .title = title,
        .content = content,
        .parentId = parentId,
        .tags = tags,
        .categoryId = categoryId,
        .iconName = iconName,
        .tagIds = tagIds,
        .createdAt = createdAt,
        .updatedAt = updatedAt,
        .sortOrder = sortOrder,
        .isFavorite = isFavorite,
        .isFullWidth = isFullWidth,
        .hideFromGraph = hideFromGraph,
        .version = version,
    });
}

// Each test asks whether a value was given, not what it is, so an isFavorite of false is applied.
// An optional field such as parentId can be replaced but not cleared.
KnowledgeItemModel KnowledgeItemModel::copyWith(const Changes &c) const {
    KnowledgeItemModel m = *this;
    if (c.title) m.title = *c.title;
    if (c.content) m.content = *c.content;
    if (c.tagIds) m.tagIds = *c.tagIds;
    if (c.iconName) m.iconName = c.iconName;
    if (c.isFavorite) m.isFavorite = *c.isFavorite;
    if (c.isFullWidth) m.isFullWidth = *c.isFullWidth;
    if (c.hideFromGraph) m.hideFromGraph = *c.hideFromGraph;
    if (c.isDeleted) m.isDeleted = *c.isDeleted;
    if (c.parentId) m.parentId = c.parentId;
    if (c.sortOrder) m.sortOrder = c.sortOrder;
    if (c.updatedAt) m.updatedAt = c.updatedAt;
    return m;
}
