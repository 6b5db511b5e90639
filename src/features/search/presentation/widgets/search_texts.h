#pragma once

#include "features/search/domain/search_context.h"

#include <QString>

class AppLocalizations;

// The search's fixed texts for one context, in the catalogue's language (Russian when the
// catalogue is Russian, English otherwise).
struct SearchTexts {
    QString hint;
    QString emptyList;
    QString noHits;
    QString tryAnother;
    QString untitled;

    static SearchTexts of(const AppLocalizations &l10n, SearchContext context);
};
