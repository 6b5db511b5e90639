/*
 * Declares the wording of database blocks as one copyable value, filled by of() from a catalogue
 * and read directly by its users. A default-constructed one has empty strings, so build it through
 * one of the static functions.
 */
#pragma once

#include "features/knowledge_base/domain/database/db_change.h"

#include <QString>

// A forward declaration is enough, since the catalogue is only taken by reference here.
class AppLocalizations;

// The texts of database blocks, read once from the catalogue so that views and dialogs can hold
// them by value.
struct DatabaseTexts {
    QString titleHint;
    QString untitled;
    QString enterTitle;
    QString propertyMark;
    QString noStatus;
    QString noDate;
    QString newPage;
    QString newRow;
    QString addCard;
    QString addGroup;
    QString groupNameHint;
    QString openAsPage;
    QString addProperty;
    QString pleaseEnterTitle;
    QString viewTable;
    QString viewTimeline;
    QString viewGallery;
    QString viewBoard;
    QString typeText;
    QString typeNumber;
    QString typeSelect;
    QString typeMultiSelect;
    QString typeDate;
    QString typeCheckbox;
    QString deleteProperty;
    QString deleteRow;
    QString addPropertyHeader;
    QString deleteView;
    QString duplicateView;
    QString openPagesAs;
    QString fullPage;
    QString popup;
    QString showProperties;
    QString showCardContent;
    QString today;
    QString clearDate;
    QString propertyName;
    QString typeHeading;
    QString optionsHeading;
    QString searchOrAddOption;
    QString done;
    QString layoutHeading;
    QString viewName;
    QString addView;
    // Holds a %1 placeholder and is not meant for display; createOption() puts the query in its
    // place.
    QString createOptionPattern;
    QString createOption(const QString &query) const;
    // Default names for things such as a new property or group, in the same language as the rest.
    DbDefaultNames names;

    static DatabaseTexts of(const AppLocalizations &l10n);
    static DatabaseTexts english();
    static DatabaseTexts russian();
    QString viewLabel(DbViewType type) const;
    QString typeLabel(DbPropertyType type) const;
};
