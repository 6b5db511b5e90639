#include "features/search/presentation/widgets/search_texts.h"

#include "core/l10n/app_localizations.h"

SearchTexts SearchTexts::of(const AppLocalizations &l10n, SearchContext context) {
    SearchTexts texts;
    texts.tryAnother = l10n.searchTryAnotherQuery();
    texts.untitled = l10n.untitled();
    switch (context) {
    case SearchContext::activities:
        texts.hint = l10n.searchActivitiesHint();
        texts.emptyList = l10n.searchNoActivities();
        texts.noHits = l10n.searchNothingInActivities();
        break;
    case SearchContext::knowledge:
        texts.hint = l10n.searchKnowledgeHint();
        texts.emptyList = l10n.searchNoEntries();
        texts.noHits = l10n.searchNothingInKnowledge();
        break;
    case SearchContext::tags:
        texts.hint = l10n.searchTagsHint();
        texts.emptyList = l10n.searchNoTags();
        texts.noHits = l10n.searchNoTagsFound();
        break;
    }
    return texts;
}
