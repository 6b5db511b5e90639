#pragma once

#include "core/tags/domain/entities/tag.h"
#include "features/knowledge_base/domain/entities/knowledge_item.h"
#include "features/knowledge_base/presentation/bloc/knowledge_state.h"

#include <QList>
#include <QString>

#include <optional>

// What the knowledge base page shows of the loaded pages, each list in stored order. Nothing
// is shown while the pages are not loaded.
struct KnowledgePageLists {
    // The cards of the grid.
    QList<KnowledgeItem> rootItems;
    QList<KnowledgeItem> favoriteItems;
    QList<KnowledgeItem> graphItems;

    static KnowledgePageLists of(const KnowledgeState &state);

    bool operator==(const KnowledgePageLists &) const = default;
};

// An empty parent id is as top-level as an absent one: both come from older stores and backups.
bool isTopLevel(const KnowledgeItem &item);

// The tag a card shows: the page's first tag id, when the tags know it.
std::optional<Tag> cardTag(const KnowledgeItem &item, const QList<Tag> &tags);

// All pages with the dragged one in the target's place and the target one step towards where
// the dragged page came from; none when either id is unknown or they are the same page.
std::optional<QList<KnowledgeItem>>
reorderedKnowledgeItems(const QList<KnowledgeItem> &items, const QString &draggedId, const QString &targetId);

// The failure a new state reports: a loaded state's message that the previous state did not
// carry, or an error state's. Localised for the page's language.
std::optional<QString> knowledgeFailureToShow(const KnowledgeState &previous, const KnowledgeState &current,
                                              const AppLocalizations &l10n);
