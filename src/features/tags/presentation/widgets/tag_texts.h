#pragma once

#include <QString>

class AppLocalizations;

// The fixed texts of the tag screens, from the catalogue.
struct TagTexts {
    QString title;
    QString noTags;
    QString emptyMessage;
    QString createTag;
    QString nameHint;
    QString icon;
    QString iconSelected;
    QString iconNotSelected;
    QString color;
    QString deleteLabel;
    QString deleteQuestion;
    QString save;
    QString cancel;

    static TagTexts of(const AppLocalizations &l10n);
};
