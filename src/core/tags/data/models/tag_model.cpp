/*
 * Converts a tag between its domain form and its stored form, field by field. The deletion flag
 * exists only on the stored side: toEntity drops it, so a caller that cares must check it
 * beforehand.
 */
#include "core/tags/data/models/tag_model.h"

TagModel TagModel::fromEntity(const Tag &tag) {
    const Tag::Fields &f = tag.fields();
    return TagModel{
        .id = f.id,
        .name = f.name,
        .color = f.color,
        .iconName = f.iconName,
        .sortOrder = f.sortOrder,
        .createdAt = f.createdAt,
        .updatedAt = f.updatedAt,
        .isDeleted = false,
        .version = f.version,
    };
}

Tag TagModel::toEntity() const {
    return Tag({
        .id = id,
        .name = name,
        .color = color,
        .iconName = iconName,
        .sortOrder = sortOrder,
        .createdAt = createdAt,
        .updatedAt = updatedAt,
        .version = version,
    });
}

TagModel TagModel::copyWith(const Changes &c) const {
    TagModel m = *this;
    m.updatedAt = c.updatedAt;
    if (c.name) m.name = *c.name;
    if (c.color) m.color = *c.color;
    // The optional is copied whole and only when set, so this can replace an icon but not clear
    // one; updateTag resets it afterwards.
    if (c.iconName) m.iconName = c.iconName;
    if (c.sortOrder) m.sortOrder = c.sortOrder;
    if (c.isDeleted) m.isDeleted = *c.isDeleted;
    return m;
}
