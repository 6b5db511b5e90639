/*
 * Fills the struct of page details texts from a localization catalogue, which the caller passes in
 * or picks with a Russian or English flag.
 */
#include "features/knowledge_base/presentation/details/knowledge_details_texts.h"

#include "core/l10n/app_localizations.h"
#include "shared/utils/app_localizations_x.h"

#include <memory>

KnowledgeDetailsTexts KnowledgeDetailsTexts::of(const AppLocalizations &l10n) {
    // The returned struct may outlive the reference, so the tag count lambda captures a shared
    // catalogue of the same locale instead.
    std::shared_ptr<const AppLocalizations> catalogue = AppLocalizationsX::l10n(QLocale(l10n.localeName()));
    // The flag compares the whole locale name: "ru" sets it, "ru_RU" would not.
    return KnowledgeDetailsTexts{
        .russian = l10n.localeName() == QLatin1String("ru"),
        .icon = l10n.knowledgeDetailsIcon(),
        .removeIcon = l10n.knowledgeDetailsRemoveIcon(),
        .tags = l10n.knowledgeDetailsTags(),
        .fullWidth = l10n.knowledgeDetailsFullWidth(),
        .hideFromGraph = l10n.knowledgeDetailsHideFromGraph(),
        .deleteEntry = l10n.knowledgeDetailsDeleteEntry(),
        .chooseIcon = l10n.knowledgeDetailsChooseIcon(),
        .iconSelected = l10n.knowledgeDetailsIconSelected(),
        .selectTags = l10n.knowledgeDetailsSelectTags(),
        .done = l10n.knowledgeDetailsDone(),
        .deleteTitle = l10n.knowledgeDeleteEntryTitle(),
        .deleteMessage = l10n.knowledgeDeleteEntryMessage(),
        .cancel = l10n.cancel(),
        .deleteAction = l10n.deleteAction(),
        .tagsLabel = [catalogue](int count) { return catalogue->knowledgeDetailsTagsSelected(count); },
    };
}

KnowledgeDetailsTexts KnowledgeDetailsTexts::of(bool russian) {
    return of(*AppLocalizationsX::l10n(QLocale(russian ? QLocale::Russian : QLocale::English)));
}

QString KnowledgeDetailsTexts::tagsSummary(int count) const {
    // A count of 0 does not call tagsLabel, which is empty in a default constructed struct and
    // would throw there for other counts.
    return count == 0 ? selectTags : QString::number(count) + u' ' + tagsLabel(count);
}
