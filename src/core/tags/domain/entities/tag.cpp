/*
 * Builds changed copies of a tag and hashes it over the fields that operator== compares, so equal
 * tags hash alike.
 */
#include "core/tags/domain/entities/tag.h"

#include "core/utils/value_hash.h"

Tag::Tag(Fields fields) : m(std::move(fields)) {}

Tag Tag::copyWith(const Changes &c) const {
    Fields f = m;
    if (c.id) f.id = *c.id;
    if (c.name) f.name = *c.name;
    if (c.color) f.color = *c.color;
    if (c.iconName) f.iconName = c.iconName;
    if (c.sortOrder) f.sortOrder = c.sortOrder;
    if (c.createdAt) f.createdAt = *c.createdAt;
    if (c.updatedAt) f.updatedAt = c.updatedAt;
    // Runs after the icon assignment, so a reset wins when both are given.
    if (c.resetIconName) f.iconName.reset();
    return Tag(std::move(f));
}

size_t qHash(const Tag &tag, size_t seed) {
    const auto &f = tag.fields();
    return value_hash::fields(seed, f.id, f.name, f.color, f.iconName, f.sortOrder, f.createdAt, f.updatedAt,
                              f.version);
}
