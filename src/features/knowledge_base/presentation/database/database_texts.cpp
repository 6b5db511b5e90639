#include "features/knowledge_base/presentation/database/database_texts.h"

#include "core/l10n/app_localizations.h"

DatabaseTexts DatabaseTexts::of(const AppLocalizations &l10n) {
    return l10n.localeName().startsWith(QStringLiteral("ru")) ? russian() : english();
}

DatabaseTexts DatabaseTexts::english() {
    DatabaseTexts t;
    t.titleHint = QStringLiteral("Database");
    t.untitled = QStringLiteral("Untitled");
    t.enterTitle = QStringLiteral("Enter title");
    t.propertyMark = QStringLiteral("Aa");
    t.noStatus = QStringLiteral("No status");
    t.noDate = QStringLiteral("No date");
    t.newPage = QStringLiteral("New page");
    t.newRow = QStringLiteral("New");
    t.addCard = QStringLiteral("Add card");
    t.addGroup = QStringLiteral("+ Add column");
    t.groupNameHint = QStringLiteral("Column name");
    t.openAsPage = QStringLiteral("Open as page");
    t.addProperty = QStringLiteral("Add a property");
    t.pleaseEnterTitle = QStringLiteral("Please enter a title");
    t.viewTable = QStringLiteral("Table");
    t.viewTimeline = QStringLiteral("Timeline");
    t.viewGallery = QStringLiteral("Gallery");
    t.viewBoard = QStringLiteral("Board");
    t.typeText = QStringLiteral("Text");
    t.typeNumber = QStringLiteral("Number");
    t.typeSelect = QStringLiteral("Select");
    t.typeMultiSelect = QStringLiteral("Multi-select");
    t.typeDate = QStringLiteral("Date");
    t.typeCheckbox = QStringLiteral("Checkbox");
    t.deleteProperty = QStringLiteral("Delete property");
    t.deleteRow = QStringLiteral("Delete row");
    t.addPropertyHeader = QStringLiteral("Add property");
    t.deleteView = QStringLiteral("Delete view");
    t.duplicateView = QStringLiteral("Duplicate");
    t.openPagesAs = QStringLiteral("Open pages in");
    t.fullPage = QStringLiteral("Full page");
    t.popup = QStringLiteral("Popup");
    t.showProperties = QStringLiteral("Show properties in page");
    t.showCardContent = QStringLiteral("Show card content");
    t.today = QStringLiteral("Today");
    t.clearDate = QStringLiteral("Clear");
    t.propertyName = QStringLiteral("Property name");
    t.typeHeading = QStringLiteral("Type");
    t.optionsHeading = QStringLiteral("Options");
    t.searchOrAddOption = QStringLiteral("Search or add an option");
    t.done = QStringLiteral("Done");
    t.layoutHeading = QStringLiteral("Layout");
    t.viewName = QStringLiteral("View name");
    t.addView = QStringLiteral("Add view");
    t.createOptionOpen = QStringLiteral("Create \"");
    t.createOptionClose = QStringLiteral("\"");
    return t;
}

DatabaseTexts DatabaseTexts::russian() {
    DatabaseTexts t;
    t.titleHint = QStringLiteral("База данных");
    t.untitled = QStringLiteral("Без названия");
    t.enterTitle = QStringLiteral("Введите название");
    t.propertyMark = QStringLiteral("Аа");
    t.noStatus = QStringLiteral("Без статуса");
    t.noDate = QStringLiteral("Без даты");
    t.newPage = QStringLiteral("Новая страница");
    t.newRow = QStringLiteral("Создать");
    t.addCard = QStringLiteral("Добавить карточку");
    t.addGroup = QStringLiteral("+ Добавить столбец");
    t.groupNameHint = QStringLiteral("Название столбца");
    t.openAsPage = QStringLiteral("Открыть как страницу");
    t.addProperty = QStringLiteral("Добавить свойство");
    t.pleaseEnterTitle = QStringLiteral("Пожалуйста, введите название");
    t.viewTable = QStringLiteral("Таблица");
    t.viewTimeline = QStringLiteral("Таймлайн");
    t.viewGallery = QStringLiteral("Галерея");
    t.viewBoard = QStringLiteral("Доска");
    t.typeText = QStringLiteral("Текст");
    t.typeNumber = QStringLiteral("Число");
    t.typeSelect = QStringLiteral("Выбор");
    t.typeMultiSelect = QStringLiteral("Мультивыбор");
    t.typeDate = QStringLiteral("Дата");
    t.typeCheckbox = QStringLiteral("Флажок");
    t.deleteProperty = QStringLiteral("Удалить свойство");
    t.deleteRow = QStringLiteral("Удалить строку");
    t.addPropertyHeader = QStringLiteral("Добавить свойство");
    t.deleteView = QStringLiteral("Удалить вид");
    t.duplicateView = QStringLiteral("Дублировать");
    t.openPagesAs = QStringLiteral("Открывать страницы");
    t.fullPage = QStringLiteral("На весь экран");
    t.popup = QStringLiteral("Во всплывающем окне");
    t.showProperties = QStringLiteral("Показывать свойства на странице");
    t.showCardContent = QStringLiteral("Показывать содержимое карточек");
    t.today = QStringLiteral("Сегодня");
    t.clearDate = QStringLiteral("Очистить");
    t.propertyName = QStringLiteral("Название свойства");
    t.typeHeading = QStringLiteral("Тип");
    t.optionsHeading = QStringLiteral("Варианты");
    t.searchOrAddOption = QStringLiteral("Найдите или добавьте вариант");
    t.done = QStringLiteral("Готово");
    t.layoutHeading = QStringLiteral("Тип");
    t.viewName = QStringLiteral("Название вида");
    t.addView = QStringLiteral("Добавить вид");
    t.createOptionOpen = QStringLiteral("Создать «");
    t.createOptionClose = QStringLiteral("»");
    t.names = {.property = QStringLiteral("Свойство"),
               .date = QStringLiteral("Дата"),
               .status = QStringLiteral("Статус"),
               .toDo = QStringLiteral("К выполнению"),
               .inProgress = QStringLiteral("В процессе"),
               .done = QStringLiteral("Готово"),
               .newGroup = QStringLiteral("Новый столбец")};
    return t;
}

QString DatabaseTexts::viewLabel(DbViewType type) const {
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
    return typeText;
}

QString DatabaseTexts::createOption(const QString &query) const {
    return createOptionOpen + query + createOptionClose;
}
