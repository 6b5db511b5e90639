#pragma once

#include "features/knowledge_base/domain/entities/knowledge_item.h"

#include <QString>
#include <QStringList>

#include <optional>

// The fields one action sets on a stored page; every field left empty keeps what is stored. A
// page is changed this way, never by writing back a copy held while the user acted: that copy
// would overwrite what was stored meanwhile (the editor's save, a sync).
struct KnowledgeItemPatch {
    std::optional<QString> title;
    std::optional<QString> content;
    // Set to none to take the icon away.
    std::optional<std::optional<QString>> iconName;
    std::optional<QStringList> tagIds;
    std::optional<bool> isFavorite;
    std::optional<bool> isFullWidth;
    std::optional<bool> hideFromGraph;

    bool isEmpty() const;
    KnowledgeItem appliedTo(const KnowledgeItem &page) const;

    bool operator==(const KnowledgeItemPatch &) const = default;
};
