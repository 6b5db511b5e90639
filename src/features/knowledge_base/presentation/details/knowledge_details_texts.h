#pragma once

#include <QString>

class AppLocalizations;

// The texts of the page details menu, sheet and delete confirmation.
struct KnowledgeDetailsTexts {
    bool russian = false;
    QString icon;
    QString removeIcon;
    QString tags;
    QString fullWidth;
    QString hideFromGraph;
    QString deleteEntry;
    QString chooseIcon;
    QString iconSelected;
    QString selectTags;
    QString done;
    QString deleteTitle;
    QString deleteMessage;
    QString cancel;
    QString deleteAction;

    static KnowledgeDetailsTexts of(const AppLocalizations &l10n);
    static KnowledgeDetailsTexts of(bool russian);

    // The words after the count: Russian takes its form from the exact number, so 21 reads
    // "тегов выбрано" like 5 does.
    QString tagsLabel(int count) const;
    // "3 tags selected"; "Select tags" without any.
    QString tagsSummary(int count) const;
};
