#pragma once

#include <QString>

class AppLocalizations;

// The fixed texts of the tag screens in the catalogue's language (Russian when the catalogue is
// Russian, English otherwise).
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
    QString deleteMessageTemplate;

    // The confirmation's text for the tag's stored name.
    QString deleteMessage(const QString &name) const { return deleteMessageTemplate.arg(name); }

    static TagTexts of(const AppLocalizations &l10n);
};
