/*
 * Derives display lists, a card's tag, a new item order and a failure text from the values passed
 * in. The functions keep no state and leave their inputs unchanged, so each result is a separate
 * copy. Where there is nothing to give, they return an empty value rather than an error.
 */
#include "features/knowledge_base/presentation/pages/knowledge_page_lists.h"

#include <algorithm>

KnowledgePageLists KnowledgePageLists::of(const KnowledgeState &state) {
    KnowledgePageLists lists;
    const auto *loaded = std::get_if<KnowledgeLoaded>(&state);
    if (!loaded) return lists;
    for (const KnowledgeItem &item : loaded->items) {
        // The tests are independent, so one item can land in all three lists or in none.
        if (isTopLevel(item)) lists.rootItems.append(item);
        if (item.isFavorite()) lists.favoriteItems.append(item);
        if (!item.hideFromGraph()) lists.graphItems.append(item);
    }
    return lists;
}

bool isTopLevel(const KnowledgeItem &item) {
    return !item.parentId() || item.parentId()->isEmpty();
}

std::optional<Tag> cardTag(const KnowledgeItem &item, const QList<Tag> &tags) {
    if (item.tagIds().isEmpty()) return std::nullopt;
    const QString &first = item.tagIds().first();
    auto found = std::find_if(tags.begin(), tags.end(), [&](const Tag &tag) { return tag.id() == first; });
    if (found == tags.end()) return std::nullopt;
    return *found;
}

std::optional<QList<KnowledgeItem>> reorderedKnowledgeItems(const QList<KnowledgeItem> &items,
                                                            const QString &draggedId,
                                                            const QString &targetId) {
    auto indexOf = [&](const QString &id) -> qsizetype {
        auto found = std::find_if(items.begin(), items.end(),
                                  [&](const KnowledgeItem &item) { return item.id() == id; });
        return found == items.end() ? -1 : found - items.begin();
    };
    const qsizetype from = indexOf(draggedId);
    const qsizetype to = indexOf(targetId);
    if (from < 0 || to < 0 || from == to) return std::nullopt;
    QList<KnowledgeItem> reordered = items;
    // The items in between shift by one: in A B C D, dragging A onto C gives B C A D, and dragging
    // D onto B gives A D B C.
    reordered.move(from, to);
    return reordered;
}

std::optional<QString> knowledgeFailureToShow(const KnowledgeState &previous, const KnowledgeState &current,
                                              const AppLocalizations &l10n) {
    // An error state is reported whatever came before; only loaded states are compared with the
    // previous one.
    if (const auto *error = std::get_if<KnowledgeError>(&current)) return error->localizedMessage(l10n);
    const auto *loaded = std::get_if<KnowledgeLoaded>(&current);
    if (!loaded || !loaded->errorMessage) return std::nullopt;
    const auto *before = std::get_if<KnowledgeLoaded>(&previous);
    if (before && before->errorMessage == loaded->errorMessage) return std::nullopt;
    return loaded->localizedErrorMessage(l10n);
}
