#pragma once

#include "features/search/domain/search_context.h"

#include <QString>

class AppLocalizations;

// The search's fixed texts for one context, from the catalogue.
struct SearchTexts {
    QString hint;
    QString emptyList;
    QString noHits;
    QString tryAnother;
    QString untitled;

    static SearchTexts of(const AppLocalizations &l10n, SearchContext context);
};
