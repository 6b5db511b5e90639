/*
 * Copies the wording of database blocks out of a localisation catalogue into a plain value. The
 * fixed-language builders go through the same of() as a caller with its own catalogue, so the
 * fields are filled in one place. The label methods then choose among the copied strings by type,
 * and createOption() completes a stored pattern. No link to the catalogue remains, so a change of
 * language needs a freshly built value.
 */
#include "features/knowledge_base/presentation/database/database_texts.h"

#include "core/l10n/app_localizations_en.h"
#include "core/l10n/app_localizations_ru.h"

// A text added to the struct has to be assigned here as well, or it silently stays an empty string
// in each language.
DatabaseTexts DatabaseTexts::of(const AppLocalizations &l10n) {
    DatabaseTexts t;
    t.titleHint = l10n.databaseTitleHint();
    t.untitled = l10n.databaseUntitled();
    t.enterTitle = l10n.databaseEnterTitle();
    t.propertyMark = l10n.databasePropertyMark();
    t.noStatus = l10n.databaseNoStatus();
    t.noDate = l10n.databaseNoDate();
    t.newPage = l10n.databaseNewPage();
    t.newRow = l10n.databaseNewRow();
    t.addCard = l10n.databaseAddCard();
    t.addGroup = l10n.databaseAddGroup();
    t.groupNameHint = l10n.databaseGroupNameHint();
    t.openAsPage = l10n.databaseOpenAsPage();
    t.addProperty = l10n.databaseAddProperty();
    t.pleaseEnterTitle = l10n.databasePleaseEnterTitle();
    t.viewTable = l10n.databaseViewTable();
    t.viewTimeline = l10n.databaseViewTimeline();
    t.viewGallery = l10n.databaseViewGallery();
    t.viewBoard = l10n.databaseViewBoard();
    t.typeText = l10n.databaseTypeText();
    t.typeNumber = l10n.databaseTypeNumber();
    t.typeSelect = l10n.databaseTypeSelect();
    t.typeMultiSelect = l10n.databaseTypeMultiSelect();
    t.typeDate = l10n.databaseTypeDate();
    t.typeCheckbox = l10n.databaseTypeCheckbox();
    t.deleteProperty = l10n.databaseDeleteProperty();
    t.deleteRow = l10n.databaseDeleteRow();
    t.addPropertyHeader = l10n.databaseAddPropertyHeader();
    t.deleteView = l10n.databaseDeleteView();
    t.duplicateView = l10n.databaseDuplicateView();
    t.openPagesAs = l10n.databaseOpenPagesAs();
    t.fullPage = l10n.databaseFullPage();
    t.popup = l10n.databasePopup();
    t.showProperties = l10n.databaseShowProperties();
    t.showCardContent = l10n.databaseShowCardContent();
    t.today = l10n.databaseToday();
    t.clearDate = l10n.databaseClearDate();
    t.propertyName = l10n.databasePropertyName();
    t.typeHeading = l10n.databaseTypeHeading();
    t.optionsHeading = l10n.databaseOptionsHeading();
    t.searchOrAddOption = l10n.databaseSearchOrAddOption();
    t.done = l10n.databaseDone();
    t.layoutHeading = l10n.databaseLayoutHeading();
    t.viewName = l10n.databaseViewName();
    t.addView = l10n.databaseAddView();
    // Designated initialisers must keep the order in which DbDefaultNames declares its members;
    // C++ does not accept them in another order.
    t.names = {.property = l10n.databaseDefaultProperty(),
               .date = l10n.databaseDefaultDate(),
               .status = l10n.databaseDefaultStatus(),
               .toDo = l10n.databaseDefaultToDo(),
               .inProgress = l10n.databaseDefaultInProgress(),
               .done = l10n.databaseDefaultDone(),
               .newGroup = l10n.databaseDefaultNewGroup()};
    // Kept as a pattern, so the query goes in once, whatever it holds.
    t.createOptionPattern = l10n.databaseCreateOption(QStringLiteral("%1"));
    return t;
}

DatabaseTexts DatabaseTexts::english() {
    // The temporary catalogue lives until of() has returned, which is long enough because the
    // result holds strings and no reference to it.
    return of(AppLocalizationsEn());
}

DatabaseTexts DatabaseTexts::russian() {
    return of(AppLocalizationsRu());
}

QString DatabaseTexts::viewLabel(DbViewType type) const {
    // There is no default branch, so a compiler can warn when a new enumerator has no label here.
    switch (type) {
    case DbViewType::table:
        return viewTable;
    case DbViewType::timeline:
        return viewTimeline;
    case DbViewType::gallery:
        return viewGallery;
    case DbViewType::board:
        return viewBoard;
    }
    // Reached only by a value outside the cases above; it falls back to the table's label, so the
    // function returns a string for whatever it is given.
    return viewTable;
}

QString DatabaseTexts::typeLabel(DbPropertyType type) const {
    switch (type) {
    case DbPropertyType::text:
        return typeText;
    case DbPropertyType::number:
        return typeNumber;
    case DbPropertyType::select:
        return typeSelect;
    case DbPropertyType::multiSelect:
        return typeMultiSelect;
    case DbPropertyType::date:
        return typeDate;
    case DbPropertyType::checkbox:
        return typeCheckbox;
    }
    // As in viewLabel(), a value outside the cases gets a usable label, here that of plain text.
    return typeText;
}

QString DatabaseTexts::createOption(const QString &query) const {
    // A single arg() call does not look again at what it inserted: a query of "a%1" appears as
    // typed, with its %1 intact.
    return createOptionPattern.arg(query);
}
