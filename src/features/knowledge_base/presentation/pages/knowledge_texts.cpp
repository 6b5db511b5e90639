/*
 * Copies the catalogue's strings into a plain struct, so the result stays in the language it was
 * read in and must be fetched again after a language change, as the desktop header does in its
 * retranslate.
 */
#include "features/knowledge_base/presentation/pages/knowledge_texts.h"

#include "core/l10n/app_localizations.h"

KnowledgeTexts KnowledgeTexts::of(const AppLocalizations &l10n) {
    return KnowledgeTexts{
        .desktopTitle = l10n.knowledgeBaseTitle(),
        .compactTitle = l10n.knowledgeBaseCompactTitle(),
        .favorites = l10n.knowledgeFavorites(),
        .graph = l10n.knowledgeGraphView(),
        .list = l10n.knowledgeListView(),
        .noEntries = l10n.knowledgeNoEntries(),
        .emptyMessage = l10n.knowledgeNoEntriesMessage(),
        .newEntry = l10n.knowledgeNewEntry(),
        .noFavorites = l10n.knowledgeNoFavorites(),
        .favoritesHint = l10n.knowledgeFavoritesHint(),
    };
}
