#pragma once

#include <QString>

class AppLocalizations;

// The fixed texts of the knowledge base screens, from the catalogue.
struct KnowledgeTexts {
    QString desktopTitle;
    QString compactTitle;
    QString favorites;
    QString graph;
    QString list;
    QString noEntries;
    QString emptyMessage;
    QString newEntry;
    QString noFavorites;
    QString favoritesHint;

    static KnowledgeTexts of(const AppLocalizations &l10n);
};
