#pragma once

#include <QString>

class AppLocalizations;

// The fixed texts of the knowledge base screens in the catalogue's language (Russian when the
// catalogue is Russian, English otherwise).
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
