#pragma once

#include "core/tags/domain/entities/tag.h"

#include <QString>
#include <QStringList>

#include <variant>

struct LoadTagsEvent {
    bool operator==(const LoadTagsEvent &) const = default;
};

// Follows the stored tags until the state holder closes.
struct TagsWatchStarted {
    bool operator==(const TagsWatchStarted &) const = default;
};

// An empty id or an absent sort order is filled in before the tag is stored.
struct TagAdded {
    Tag tag;

    bool operator==(const TagAdded &) const = default;
};

// Only the fields the user changed, so that what another writer changed meanwhile stays.
struct TagUpdated {
    QString id;
    Tag::Changes changes;

    bool operator==(const TagUpdated &) const = default;
};

struct TagDeleted {
    QString id;

    bool operator==(const TagDeleted &) const = default;
};

// The ids of the shown tags in their new order.
struct TagsReordered {
    QStringList ids;

    bool operator==(const TagsReordered &) const = default;
};

using TagsEvent =
    std::variant<LoadTagsEvent, TagsWatchStarted, TagAdded, TagUpdated, TagDeleted, TagsReordered>;
