#pragma once

#include <QString>

#include <functional>

class AppLocalizations;

// The texts of the page details menu, sheet and delete confirmation, from the catalogue.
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

    // The words after a number of tags, as the catalogue gives them.
    std::function<QString(int count)> tagsLabel;

    static KnowledgeDetailsTexts of(const AppLocalizations &l10n);
    static KnowledgeDetailsTexts of(bool russian);

    // "3 tags selected"; "Select tags" without any.
    QString tagsSummary(int count) const;
};
