/*
 * Checks the English and Russian texts of the application and the choice of language that leads to
 * them. Locale tags go through lookupAppLocalizations or the delegate, both of which accept a
 * region after the language, and the catalogue they give is then asked for its entries. Counted
 * texts are checked against the plural rules, a long list of entries is compared between the two
 * languages, and the screen texts are compared word for word with tables. A change of wording in
 * the catalogue therefore has to be made in these tables too.
 */
#include "core/l10n/app_locales.h"
#include "core/l10n/app_localizations.h"
#include "core/l10n/app_localizations_delegate.h"
#include "core/l10n/plural_rules.h"

#include <gtest/gtest.h>

#include <functional>

// English has two forms here: 1 takes "row", and other counts, 0 among them, take "rows". Russian
// has three, chosen by the last digits. Counts ending in 1 take "строка", those ending in 2 to 4
// take "строки", and the rest take "строк". Counts ending in 11 to 14 are the exception and belong
// to the last group, whatever their final digit is.
TEST(AppCatalogueTest, DatabaseRowsFollowEachLanguagesPluralRules) {
    struct Case {
        int count;
        const char *english;
        const char *russian;
    };
    // The counts sit where the Russian rules change. 1, 21 and 1001 end in 1 and take the first
    // form, but 11 and 111 end in 11 and take the third. 4 and 22 take the second form, but 12
    // does not. 0, 25 and 12345 fall to the third form by their last digit. The largest count also
    // shows that the digits are written without a group separator in both languages.
    const Case kCases[] = {
        {1, "Database (1 row)", "База данных (1 строка)"},
        {21, "Database (21 rows)", "База данных (21 строка)"},
        {22, "Database (22 rows)", "База данных (22 строки)"},
        {4, "Database (4 rows)", "База данных (4 строки)"},
        {11, "Database (11 rows)", "База данных (11 строк)"},
        {12, "Database (12 rows)", "База данных (12 строк)"},
        {0, "Database (0 rows)", "База данных (0 строк)"},
        {25, "Database (25 rows)", "База данных (25 строк)"},
        {111, "Database (111 rows)", "База данных (111 строк)"},
        {1001, "Database (1001 rows)", "База данных (1001 строка)"},
        {12345, "Database (12345 rows)", "База данных (12345 строк)"},
    };
    // Tags with a region, as a system reports them, must lead to the catalogue of the language.
    const auto en = lookupAppLocalizations(u"en_US");
    const auto ru = lookupAppLocalizations(u"ru_RU");
    // Both results are dereferenced in the loop, so the test stops here if a language is not
    // found.
    ASSERT_TRUE(en && ru);
    for (const auto &c : kCases) {
        // The count identifies the row in a failure message, since the same loop body runs for the
        // whole table.
        SCOPED_TRACE(c.count);
        EXPECT_EQ(en->canvasDatabaseRows(c.count), QString::fromUtf8(c.english));
        // The expected text is a plain byte string. Cyrillic letters take two bytes each in UTF-8,
        // so it must be decoded before it can equal the entry.
        EXPECT_EQ(ru->canvasDatabaseRows(c.count), QString::fromUtf8(c.russian));
    }
}

// Looks at the category alone, apart from any wording, so a failure here points to the rules and
// not to a catalogue text. Russian 14 ends in 4 like a "few" number, but as one of 11 to 14 it is
// "many". English whole numbers know just "one" and "other", so 2 is "other".
TEST(AppCatalogueTest, PluralCategoriesComeFromIcu) {
    EXPECT_EQ(PluralRules::categoryOf("ru", 3), PluralCategory::few);
    EXPECT_EQ(PluralRules::categoryOf("ru", 14), PluralCategory::many);
    EXPECT_EQ(PluralRules::categoryOf("en", 1), PluralCategory::one);
    EXPECT_EQ(PluralRules::categoryOf("en", 2), PluralCategory::other);
}

// Finds entries that were left empty or were not translated. An entry is covered once it is added
// to the list below; one whose text is rightly the same in both languages cannot be put there,
// because the comparison would fail.
TEST(AppCatalogueTest, EveryEntryDiffersBetweenLanguagesAndIsNeverEmpty) {
    const auto en = lookupAppLocalizations(u"en");
    const auto ru = lookupAppLocalizations(u"ru");
    // One function builds the list for either language, so the same index means the same entry in
    // both lists. The entry that takes a name gets the same name, "Work", in both languages, and
    // the difference must then come from the words around it.
    const auto entries = [](const AppLocalizations &l) {
        return QStringList{l.themeModeSystem(),
                           l.themeModeLight(),
                           l.themeModeDark(),
                           l.navActivities(),
                           l.navKnowledge(),
                           l.navKnowledgeBase(),
                           l.navTags(),
                           l.navCollapse(),
                           l.navExpand(),
                           l.navHidePanel(),
                           l.navPinPanel(),
                           l.navSettings(),
                           l.navAdd(),
                           l.navSearch(),
                           l.statusCompleted(),
                           l.undoAction(),
                           l.selectIconTitle(),
                           l.untitled(),
                           l.closeAction(),
                           l.pageNotFound(),
                           l.pageNotFoundHome(),
                           l.authGuestModeError(),
                           l.authWrongCredentials(),
                           l.authAuthorizationError(),
                           l.authAccountAlreadyExists(),
                           l.authNoInternetConnection(),
                           l.authLoginError(),
                           l.authRegistrationError(),
                           l.authSecureStorageError(),
                           l.loginWelcome(),
                           l.loginSubtitle(),
                           l.authEmailHint(),
                           l.authPasswordLabel(),
                           l.loginButton(),
                           l.authRestoringData(),
                           l.loginNoAccount(),
                           l.registerButton(),
                           l.loginOr(),
                           l.loginContinueWithoutAccount(),
                           l.loginLocalOnlyNote(),
                           l.registerTitle(),
                           l.registerSubtitle(),
                           l.registerNameLabel(),
                           l.registerNameHint(),
                           l.registerConfirmLabel(),
                           l.registerHaveAccount(),
                           l.loginSuccessful(),
                           l.registrationSuccessful(),
                           l.validationEnterEmail(),
                           l.validationValidEmail(),
                           l.validationEnterPassword(),
                           l.validationEnterName(),
                           l.validationPasswordLength(),
                           l.validationConfirmPassword(),
                           l.validationPasswordsMismatch(),
                           l.authShowPassword(),
                           l.authHidePassword(),
                           l.backAction(),
                           l.statisticsPageName(),
                           l.activityDetailPageName(),
                           l.knowledgeEditorPageName(),
                           l.tagDetailPageName(),
                           l.tagEditorName(),
                           l.tagsNoTags(),
                           l.tagsEmptyMessage(),
                           l.tagsCreateTag(),
                           l.tagEditorNameHint(),
                           l.tagEditorIcon(),
                           l.tagEditorIconSelected(),
                           l.tagEditorIconNotSelected(),
                           l.tagEditorColor(),
                           l.tagEditorDeleteQuestion(),
                           l.tagEditorDeleteMessage(QStringLiteral("Work")),
                           l.tabBarForward(),
                           l.tabBarNewTab(),
                           l.tabBarCloseTab(),
                           l.formatBold(),
                           l.formatItalic(),
                           l.formatStrikethrough(),
                           l.formatUnderline(),
                           l.formatCode(),
                           l.formatLink(),
                           l.knowledgeLinkOpenHint(),
                           l.knowledgeTableInsertRowAbove(),
                           l.knowledgeTableInsertRowBelow(),
                           l.knowledgeTableInsertColumnLeft(),
                           l.knowledgeTableInsertColumnRight(),
                           l.knowledgeTableDuplicateRow(),
                           l.knowledgeTableDuplicateColumn(),
                           l.knowledgeTableMakeHeaderRow(),
                           l.knowledgeTableRemoveHeaderRow(),
                           l.knowledgeTableMakeHeaderColumn(),
                           l.knowledgeTableRemoveHeaderColumn(),
                           l.knowledgeTableDeleteRow(),
                           l.knowledgeTableDeleteColumn(),
                           l.saveFailureDiskFull(),
                           l.saveFailureReadOnly(),
                           l.saveFailureIoError(),
                           l.saveFailureDamaged(),
                           l.saveFailureBusy(),
                           l.saveFailureCannotOpen(),
                           l.startFailureTitle(),
                           l.startFailureDamaged(),
                           l.startFailureTruncated(),
                           l.startFailureFolderNotWritable(),
                           l.startFailureFileNotWritable(),
                           l.startFailureNewerVersion(),
                           l.startFailureUnreadable(),
                           l.startFailureOther(),
                           l.startFailureFileUnchanged(),
                           l.startFailureFileLabel(),
                           l.startFailureDetails(),
                           l.startFailureQuit()};
    };
    const QStringList english = entries(*en), russian = entries(*ru);
    // The loop below reads both lists with one index, so unequal lengths must stop the test first.
    ASSERT_EQ(english.size(), russian.size());
    for (qsizetype i = 0; i < english.size(); ++i) {
        EXPECT_FALSE(english[i].isEmpty());
        // The English text is added to the message because the index alone would not tell which
        // entry is meant.
        EXPECT_NE(english[i], russian[i]) << english[i].toStdString();
    }
    // The loop would also pass if the two catalogues were swapped. These two exact texts settle
    // which language is which.
    EXPECT_EQ(ru->navPinPanel(), QString::fromUtf8("Закрепить панель"));
    EXPECT_EQ(en->undoAction(), "UNDO");
}

// The language code from the settings is reduced to one of two fixed locales, or to none. An empty
// optional means that the code names no supported language, and the function does not pick a
// substitute itself.
TEST(AppCatalogueTest, SettingsLanguageChoosesLocale) {
    struct Case {
        const char *language;
        std::optional<QLocale> expected;
    };
    // The region in the code is dropped: "ru_BY" gives the Russian locale for Russia, and "en_GB"
    // gives the English one for the United States. An unsupported language and an empty code both
    // give nothing. "RU" shows that the match depends on case, so codes have to be stored in lower
    // case.
    const Case kCases[] = {
        {"ru", QLocale(QLocale::Russian, QLocale::Russia)},
        {"ru_BY", QLocale(QLocale::Russian, QLocale::Russia)},
        {"en", QLocale(QLocale::English, QLocale::UnitedStates)},
        {"en_GB", QLocale(QLocale::English, QLocale::UnitedStates)},
        {"de", std::nullopt},
        {"", std::nullopt},
        {"RU", std::nullopt},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.language);
        // Both sides are optionals, so "no locale" is compared in the same way as a locale,
        // without a separate branch.
        EXPECT_EQ(AppLocales::fromLanguageCode(QString::fromLatin1(c.language)), c.expected);
    }
    // Support is decided by the language as well: Kazakhstan is not among the regions of the fixed
    // locales, yet Russian with that region counts as supported.
    EXPECT_TRUE(isSupportedLocale(u"ru_KZ"));
    EXPECT_FALSE(isSupportedLocale(u"de_DE"));
}

// The delegate answers in two ways that must agree: isSupported says whether a language can be
// loaded, and load either gives the catalogue or an error text. Tags with and without a region are
// used.
TEST(AppCatalogueTest, DelegateLoadsOnlySupportedLanguages) {
    EXPECT_TRUE(AppLocalizationsDelegate::isSupported(u"ru_KZ"));
    EXPECT_FALSE(AppLocalizationsDelegate::isSupported(u"de"));
    const auto russian = AppLocalizationsDelegate::load(u"ru_UA");
    ASSERT_TRUE(russian);
    // The catalogue names itself by the language alone, so the requested "ru_UA" is not kept in
    // it.
    EXPECT_EQ((*russian)->localeName(), "ru");
    const auto german = AppLocalizationsDelegate::load(u"de_DE");
    // The error is read on the next line, which makes sense only for a result without a catalogue.
    ASSERT_FALSE(german);
    // Only the beginning of the message is compared. It must name the tag exactly as requested,
    // region included, and the space at the end of the prefix has to be there too.
    EXPECT_TRUE(
        german.error().startsWith("AppLocalizations.delegate failed to load unsupported locale \"de_DE\". "));
    // Asked of the class itself, so the answer cannot depend on a loaded language.
    EXPECT_FALSE(AppLocalizationsDelegate::shouldReload());
}

// The texts of the activity form, the search and the databases the "/" menu makes, each with
// its wording in both languages.
TEST(AppCatalogueTest, ScreenEntriesHoldTheirWordingInBothLanguages) {
    // A row ties one entry to its two texts, so a wrong translation is reported for that entry and
    // language.
    struct Case {
        // Points to a const method without parameters. Entries that take values do not fit this
        // type and have a table of their own in the next test.
        QString (AppLocalizations::*entry)() const;
        const char *english;
        const char *russian;
    };
    // Spaces at the edges belong to the text, as in " selected" and "Until ", because a value is
    // joined to them. Equal English does not mean equal Russian: "Recurrence" is "Повторение" as a
    // section or field but "Повторяемость" as the title of the picker. The hints for month and
    // minute are "MM" in both languages and look alike, but the Russian ones are written with
    // Cyrillic letters. The limits of 2000 and 5000 characters are part of the wording, so a new
    // limit needs new texts here.
    const Case kCases[] = {
        {&AppLocalizations::activityFormDone, "Done", "Готово"},
        {&AppLocalizations::activityFormClear, "Clear", "Очистить"},
        {&AppLocalizations::activityFormAdd, "Add", "Добавить"},
        {&AppLocalizations::activityFormSelectedSuffix, " selected", " выбрано"},
        {&AppLocalizations::activityFormEnterTitle, "Enter title", "Введите название"},
        {&AppLocalizations::activityFormEnterDescription, "Enter description", "Введите описание"},
        {&AppLocalizations::activityFormTitleTooLong, "Title must contain at most 2000 characters",
         "Название должно содержать не более 2000 символов"},
        {&AppLocalizations::activityFormDescriptionTooLong,
         "Description must contain at most 5000 characters",
         "Описание должно содержать не более 5000 символов"},
        {&AppLocalizations::activityFormPleaseEnterTitle, "Please enter a title",
         "Пожалуйста, введите название"},
        {&AppLocalizations::activityFormSavedAsTemplate, "Saved as template", "Сохранено как шаблон"},
        {&AppLocalizations::activityFormSectionMain, "Main", "Основное"},
        {&AppLocalizations::activityFormSectionWhen, "When", "Когда"},
        {&AppLocalizations::activityFormSectionNotification, "Notification", "Уведомление"},
        {&AppLocalizations::activityFormSectionRecurrence, "Recurrence", "Повторение"},
        {&AppLocalizations::activityFormSectionDetails, "Details", "Детали"},
        {&AppLocalizations::activityFormSectionAppearance, "Appearance", "Оформление"},
        {&AppLocalizations::activityFormSectionLinks, "Links", "Связи"},
        {&AppLocalizations::activityFormSectionDisplay, "Display", "Отображение"},
        {&AppLocalizations::activityFormSectionTemplates, "Templates", "Шаблоны"},
        {&AppLocalizations::activityFormSectionDangerZone, "Danger zone", "Опасная зона"},
        {&AppLocalizations::activityFormStart, "Start", "Начало"},
        {&AppLocalizations::activityFormEnd, "End", "Конец"},
        {&AppLocalizations::activityFormDate, "Date", "Дата"},
        {&AppLocalizations::activityFormTime, "Time", "Время"},
        {&AppLocalizations::activityFormStartDate, "Start date", "Дата начала"},
        {&AppLocalizations::activityFormEndDate, "End date", "Дата окончания"},
        {&AppLocalizations::activityFormStartTime, "Start time", "Время начала"},
        {&AppLocalizations::activityFormEndTime, "End time", "Время окончания"},
        {&AppLocalizations::activityFormType, "Type", "Тип"},
        {&AppLocalizations::activityFormStatus, "Status", "Статус"},
        {&AppLocalizations::activityFormPriority, "Priority", "Приоритет"},
        {&AppLocalizations::activityFormRecurrence, "Recurrence", "Повторение"},
        {&AppLocalizations::activityFormRecurrencePickerTitle, "Recurrence", "Повторяемость"},
        {&AppLocalizations::activityFormNotification, "Notification", "Уведомление"},
        {&AppLocalizations::activityFormNoNotification, "No notification", "Без уведомления"},
        {&AppLocalizations::activityFormAtStartTime, "At start time", "В момент начала"},
        {&AppLocalizations::activityFormDayHint, "DD", "ДД"},
        {&AppLocalizations::activityFormMonthHint, "MM", "ММ"},
        {&AppLocalizations::activityFormYearHint, "YYYY", "ГГГГ"},
        {&AppLocalizations::activityFormHourHint, "HH", "ЧЧ"},
        {&AppLocalizations::activityFormMinuteHint, "MM", "ММ"},
        {&AppLocalizations::activityFormEnterDate, "Enter date", "Введите дату"},
        {&AppLocalizations::activityFormInvalidDate, "Invalid date", "Неверная дата"},
        {&AppLocalizations::activityFormEnterTime, "Enter time", "Введите время"},
        {&AppLocalizations::activityFormInvalidTime, "Invalid time", "Неверное время"},
        {&AppLocalizations::activityFormEvery, "Every", "Каждые"},
        {&AppLocalizations::activityFormRepeat, "Repeat", "Повторить"},
        {&AppLocalizations::activityFormTimes, "times", "раз"},
        {&AppLocalizations::activityFormIndefinitely, "Indefinitely", "Бесконечно"},
        {&AppLocalizations::activityFormByDate, "By date", "По дате"},
        {&AppLocalizations::activityFormAfterCount, "After N times", "После N раз"},
        {&AppLocalizations::activityFormSelectDate, "Select date", "Выберите дату"},
        {&AppLocalizations::activityFormUntil, "Until ", "До "},
        {&AppLocalizations::activityFormUnitDays, "Days", "Дней"},
        {&AppLocalizations::activityFormUnitWeeks, "Weeks", "Недель"},
        {&AppLocalizations::activityFormUnitMonths, "Months", "Месяцев"},
        {&AppLocalizations::activityFormDayOfMonth, "Day of month", "День месяца"},
        {&AppLocalizations::activityFormWeekOfMonth, "Week of month", "Неделя месяца"},
        {&AppLocalizations::activityFormLastDay, "Last day", "Последний день"},
        {&AppLocalizations::activityFormLastWeek, "Last", "Последняя"},
        {&AppLocalizations::activityFormIntervalDays, "d.", "дн."},
        {&AppLocalizations::activityFormIntervalWeeks, "wk.", "нед."},
        {&AppLocalizations::activityFormIntervalMonths, "mo.", "мес."},
        {&AppLocalizations::activityFormIntervalYears, "years", "лет"},
        {&AppLocalizations::activityFormOneHourBefore, "1 hour before", "За 1 час"},
        {&AppLocalizations::activityFormOneDayBefore, "1 day before", "За 1 день"},
        {&AppLocalizations::activityFormColor, "Color", "Цвет"},
        {&AppLocalizations::activityFormIcon, "Icon", "Иконка"},
        {&AppLocalizations::activityFormChooseIcon, "Choose an icon", "Выберите иконку"},
        {&AppLocalizations::activityFormIconSelected, "Icon selected", "Иконка выбрана"},
        {&AppLocalizations::activityFormChoose, "Choose", "Выберите"},
        {&AppLocalizations::activityFormIconChosen, "Selected", "Выбрана"},
        {&AppLocalizations::activityFormTags, "Tags", "Теги"},
        {&AppLocalizations::activityFormEntries, "Entries", "Записи"},
        {&AppLocalizations::activityFormKnowledgeEntries, "Knowledge base entries", "Записи базы знаний"},
        {&AppLocalizations::activityFormLinkedActivities, "Linked activities", "Связанные активности"},
        {&AppLocalizations::activityFormKnowledgeSearchHint, "Search knowledge base...",
         "Поиск в базе знаний..."},
        {&AppLocalizations::activityFormKnowledgeNoMatch, "No entries found", "Записей не найдено"},
        {&AppLocalizations::activityFormKnowledgeEmpty, "No entries", "Нет записей"},
        {&AppLocalizations::activityFormActivitySearchHint, "Search activities...", "Поиск активностей..."},
        {&AppLocalizations::activityFormActivityNoMatch, "No activities found", "Активностей не найдено"},
        {&AppLocalizations::activityFormActivityEmpty, "No active activities", "Нет активных активностей"},
        {&AppLocalizations::activityFormLinkType, "Link type", "Тип связи"},
        {&AppLocalizations::activityFormSimpleLink, "Simple link", "Простая связь"},
        {&AppLocalizations::activityFormSimpleAction, "Simple ↔", "Простая ↔"},
        {&AppLocalizations::activityFormSimpleSubtitle, "Bidirectional link ↔", "Двусторонняя связь ↔"},
        {&AppLocalizations::activityFormChildLink, "Child", "Дочерняя"},
        {&AppLocalizations::activityFormChildAction, "Child ↓", "Дочерняя ↓"},
        {&AppLocalizations::activityFormChildSubtitle, "Selected activity will become a child ↓",
         "Выбранная активность станет дочерней ↓"},
        {&AppLocalizations::activityFormParentLink, "Parent", "Родительская"},
        {&AppLocalizations::activityFormParentAction, "Parent ↑", "Родительская ↑"},
        {&AppLocalizations::activityFormParentSubtitle, "Selected activity will become the parent ↑",
         "Выбранная активность станет родительской ↑"},
        {&AppLocalizations::activityFormLoopRefused, "Can't set that as a parent — it would create a loop.",
         "Нельзя назначить родителем — получится петля."},
        {&AppLocalizations::activityFormTimeline, "Timeline", "Таймлайн"},
        {&AppLocalizations::activityFormList, "List", "Список"},
        {&AppLocalizations::activityFormCategories, "Categories", "Категории"},
        {&AppLocalizations::activityFormActivity, "Activity", "Активность"},
        {&AppLocalizations::activityFormSaveAsTemplate, "Save as template", "Сохранить как шаблон"},
        {&AppLocalizations::activityFormDeleteActivity, "Delete activity", "Удалить активность"},
        {&AppLocalizations::applyChangeTitle, "Apply change?", "Применить изменение?"},
        {&AppLocalizations::applyChangePrompt, "Apply to this instance or to this and all following?",
         "Применить к этому экземпляру или к этому и всем последующим?"},
        {&AppLocalizations::deleteRecurringTitle, "Delete recurring event?",
         "Удалить повторяющееся событие?"},
        {&AppLocalizations::deleteRecurringPrompt,
         "Choose which events you want to delete:", "Выберите, какие события вы хотите удалить:"},
        {&AppLocalizations::deleteActivityTitle, "Delete activity?", "Удалить активность?"},
        {&AppLocalizations::deleteActivityPrompt, "This action cannot be undone",
         "Это действие нельзя отменить"},
        {&AppLocalizations::searchActivitiesHint, "Search activities...", "Поиск активностей..."},
        {&AppLocalizations::searchKnowledgeHint, "Search knowledge base...", "Поиск в базе знаний..."},
        {&AppLocalizations::searchTagsHint, "Search tags...", "Поиск тегов..."},
        {&AppLocalizations::searchNoActivities, "No activities", "Нет активностей"},
        {&AppLocalizations::searchNoEntries, "No entries", "Нет записей"},
        {&AppLocalizations::searchNoTags, "No tags", "Нет тегов"},
        {&AppLocalizations::searchNothingInActivities, "Nothing found in activities",
         "Ничего не найдено среди активностей"},
        {&AppLocalizations::searchNothingInKnowledge, "Nothing found in knowledge base",
         "Ничего не найдено в базе знаний"},
        {&AppLocalizations::searchNoTagsFound, "No tags found", "Тегов не найдено"},
        {&AppLocalizations::searchTryAnotherQuery, "Try changing the query", "Попробуйте изменить запрос"},
        {&AppLocalizations::databaseDefaultNameColumn, "Name", "Название"},
    };
    // The bare language codes are enough here; tags with a region are covered by the earlier
    // tests.
    const auto en = lookupAppLocalizations(u"en");
    const auto ru = lookupAppLocalizations(u"ru");
    for (const Case &c : kCases) {
        // Several rows share an English text, such as "Recurrence" or "No entries". The trace then
        // narrows a failure down to those rows, and the expected Russian text in the message can
        // help to tell them apart.
        SCOPED_TRACE(c.english);
        // The outer parentheses are needed because a call binds more tightly than the member
        // pointer operator. Without them the compiler would try to call the pointer itself.
        EXPECT_EQ(((*en).*c.entry)(), QString::fromUtf8(c.english));
        EXPECT_EQ(((*ru).*c.entry)(), QString::fromUtf8(c.russian));
    }
}

// Entries that take values: the reminder leads, the week ordinals and the link prompts.
TEST(AppCatalogueTest, ScreenEntriesWithValuesWordThemInBothLanguages) {
    // These entries take one number, two numbers or a text, so no single member pointer type fits
    // them. A function that receives the catalogue hides the difference, and the values are fixed
    // inside each row, where both languages get the same ones.
    struct Case {
        std::function<QString(const AppLocalizations &)> entry;
        const char *english;
        const char *russian;
    };
    // Hours and minutes arrive as separate numbers, so 1 and 30 give "1 h 30 min before" and the
    // entry has nothing to divide. The four week ordinals cover the English endings "st", "nd",
    // "rd" and "th", while Russian uses one ending for all four. The link prompts also differ in
    // their quotation marks: straight ones in English, angle ones around the same title in
    // Russian.
    const Case kCases[] = {
        {[](const AppLocalizations &l) { return l.activityFormMinutesBefore(15); }, "15 min before",
         "За 15 мин"},
        {[](const AppLocalizations &l) { return l.activityFormHoursBefore(2); }, "2 h before", "За 2 ч"},
        {[](const AppLocalizations &l) { return l.activityFormHoursMinutesBefore(1, 30); },
         "1 h 30 min before", "За 1 ч 30 мин"},
        {[](const AppLocalizations &l) { return l.activityFormWeekOrdinal(1); }, "1st", "1-я"},
        {[](const AppLocalizations &l) { return l.activityFormWeekOrdinal(2); }, "2nd", "2-я"},
        {[](const AppLocalizations &l) { return l.activityFormWeekOrdinal(3); }, "3rd", "3-я"},
        {[](const AppLocalizations &l) { return l.activityFormWeekOrdinal(4); }, "4th", "4-я"},
        {[](const AppLocalizations &l) { return l.activityFormLinkTypePrompt(QStringLiteral("Run")); },
         "Select link type with \"Run\"", "Выберите тип связи с «Run»"},
        {[](const AppLocalizations &l) { return l.activityFormLinkTypeWith(QStringLiteral("Run")); },
         "With \"Run\"", "С «Run»"},
    };
    // Looked up once and passed to each row's function by reference, so both catalogues have to
    // outlive the loop.
    const auto en = lookupAppLocalizations(u"en");
    const auto ru = lookupAppLocalizations(u"ru");
    for (const Case &c : kCases) {
        // The English text is unique in this table, so the trace names exactly one row.
        SCOPED_TRACE(c.english);
        // The function is called once per language with the same values inside, so a difference
        // between the two results comes from the catalogue.
        EXPECT_EQ(c.entry(*en), QString::fromUtf8(c.english));
        EXPECT_EQ(c.entry(*ru), QString::fromUtf8(c.russian));
    }
}
