/*
 * Holds the Russian text of the user interface as overrides of virtual methods, so code working
 * through a base-class pointer or reference gets Russian wording without testing the language. A
 * call goes straight to a return: fixed phrases come from a QStringLiteral, while phrases with a
 * number or a name are put together from the arguments. No fields are kept, so calls may come in
 * any order and repeat with the same result. Converting units, rounding, and choosing between an
 * "empty" and a "nothing found" message are left to the caller. Strings that are not overridden
 * here come from the base class.
 */
#pragma once

#include "core/l10n/app_localizations_ru_activity_form.h"

/* Being final, this class ends the inheritance chain, so further Russian strings go here or into
   the base. The override keyword guards the link to the base: if a virtual is renamed or its
   parameters change there, the build stops here instead of leaving a method that nobody calls.
   QStringLiteral lays out the UTF-16 data at compile time, so returning a fixed phrase needs no
   conversion or heap allocation. For that the compiler must read this source as UTF-8, or the
   Cyrillic text turns to garbage. */
class AppLocalizationsRu final : public AppLocalizationsRuActivityForm {
public:
    /* A language code rather than display text, so it must not be translated. It has no region
       part, and QLocale accepts it in this form, which lets dates and numbers be formatted in the
       same language as these strings. */
    QString localeName() const override { return QStringLiteral("ru"); }

    QString navPlacementLeft() const override { return QStringLiteral("Слева"); }
    QString navPlacementBottom() const override { return QStringLiteral("Снизу"); }

    /* The three theme names are feminine adjectives because they describe the noun "Тема", the
       text of settingsTheme(). The same idea takes another ending elsewhere: settingsTimeSystem()
       returns "Системный", since "формат" is masculine. The two therefore can't share one string. */
    QString themeModeSystem() const override { return QStringLiteral("Системная"); }
    QString themeModeLight() const override { return QStringLiteral("Светлая"); }
    QString themeModeDark() const override { return QStringLiteral("Темная"); }

    QString navActivities() const override { return QStringLiteral("Активности"); }
    QString navKnowledge() const override { return QStringLiteral("Знания"); }
    QString navKnowledgeBase() const override { return QStringLiteral("База знаний"); }
    QString navTags() const override { return QStringLiteral("Теги"); }
    QString navCollapse() const override { return QStringLiteral("Свернуть"); }
    QString navExpand() const override { return QStringLiteral("Развернуть"); }
    QString navHidePanel() const override { return QStringLiteral("Скрыть панель"); }
    QString navPinPanel() const override { return QStringLiteral("Закрепить панель"); }
    QString navSettings() const override { return QStringLiteral("Настройки"); }
    QString navAdd() const override { return QStringLiteral("Добавить"); }
    QString navSearch() const override { return QStringLiteral("Поиск"); }
    /* The two-argument form of arg() fills both markers in a single pass. With chained calls, an
       action text that happened to contain "%2" would have that part replaced by the keys.
       Example: "Поиск" and "Ctrl+K" give "Поиск (Ctrl+K)". Empty keys are not treated specially
       and would leave "Поиск ()", so call this when there is a shortcut to show. */
    QString withShortcut(const QString &action, const QString &keys) const override {
        return QStringLiteral("%1 (%2)").arg(action, keys);
    }

    QString statusCompleted() const override { return QStringLiteral("Завершено"); }
    /* The capitals are part of the string, so no case conversion is needed where it is shown. It
       means reversing something already done, unlike cancel(), whose "Отмена" backs out of a
       question before anything happens. */
    QString undoAction() const override { return QStringLiteral("ОТМЕНИТЬ"); }
    QString selectIconTitle() const override { return QStringLiteral("Выбрать иконку"); }
    QString linkPickerDone() const override { return QStringLiteral("Готово"); }
    QString tagsTitle() const override { return QStringLiteral("Теги"); }
    QString tagPickerSearchHint() const override { return QStringLiteral("Поиск тегов..."); }
    /* This answers a search that matched nothing, while tagPickerEmpty() below says that no tags
       exist. The caller has to tell the two situations apart, because a user who has tags but
       mistyped a query would be misled by "Нет тегов". */
    QString tagPickerNoResults() const override { return QStringLiteral("Тегов не найдено"); }
    QString tagPickerEmpty() const override { return QStringLiteral("Нет тегов"); }

    QString untitled() const override { return QStringLiteral("Без названия"); }
    /* Formats the number as given and does no carrying into hours: 45 gives "45 мин" and 90 gives
       "90 мин". The caller splits a longer gap and picks gapHours() or gapHoursMinutes() instead.
       The short form "мин" is the same for every number, which avoids the Russian plural endings. */
    QString gapMinutes(int minutes) const override {
        return QString::number(minutes) + QStringLiteral(" мин");
    }
    QString gapHours(int hours) const override { return QString::number(hours) + QStringLiteral("ч"); }
    /* Expects a gap already split into hours and remaining minutes: 90 minutes has to arrive as 1
       and 30, giving "1ч 30мин". The space between the parts sits at the end of the "ч " literal.
       A zero part is still printed, so 2 and 0 give "2ч 0мин"; for whole hours gapHours(2) gives
       the shorter "2ч". */
    QString gapHoursMinutes(int hours, int minutes) const override {
        return QString::number(hours) + QStringLiteral("ч ") + QString::number(minutes) +
               QStringLiteral("мин");
    }
    QString noTimedActivities() const override { return QStringLiteral("Нет активностей с временем"); }
    QString knowledgeNewEntry() const override { return QStringLiteral("Новая запись"); }
    /* The inner quotes are escaped because they belong to the text and surround the slash the user
       is told to type. If the key that opens the command menu changes, this sentence has to change
       with it, as the character is written into the literal. */
    QString knowledgeWritingHint() const override {
        return QStringLiteral("Начните писать или введите \"/\" для команд...");
    }
    /* The level is inserted without a range check, so 2 gives "Заголовок 2" and any other integer
       is printed just as readily. For levels 1 to 3 the result equals the titles returned by
       knowledgeSlashHeading1() to knowledgeSlashHeading3(). Change the wording in both places, or
       an empty heading will be called something other than the menu entry that made it. */
    QString knowledgeHeadingHint(int level) const override {
        return QStringLiteral("Заголовок %1").arg(level);
    }
    QString knowledgeListItemHint() const override { return QStringLiteral("Элемент списка"); }
    QString knowledgeTaskHint() const override { return QStringLiteral("Задача"); }
    QString knowledgeQuoteHint() const override { return QStringLiteral("Цитата"); }
    QString knowledgeToggleHint() const override { return QStringLiteral("Переключатель"); }
    /* The text makes two promises: the content is shown as stored, and it is not modified. A page
       displaying this message therefore has to stay read-only and must not be saved back, or the
       statement becomes false and the stored content is put at risk. */
    QString knowledgeUnreadableContent() const override {
        return QStringLiteral(
            "Содержимое этой страницы не удаётся прочитать. Оно показано как сохранено и не изменяется.");
    }
    QString knowledgeEnterTitleFirst() const override {
        return QStringLiteral("Пожалуйста, введите название");
    }
    QString knowledgeTogglesCannotNest() const override {
        return QStringLiteral("Переключатели пока нельзя вкладывать друг в друга");
    }
    /* The 5 MB limit is written into the sentence rather than passed in. Whoever changes the size
       check has to change this text as well, since nothing ties the two together at compile time. */
    QString knowledgeImageTooLarge() const override {
        return QStringLiteral("Изображение слишком большое (макс. 5 МБ)");
    }
    QString knowledgeLinkCannotOpen() const override { return QStringLiteral("Не удалось открыть ссылку"); }
    /* Tells the user that the page on screen has been replaced by a newer copy changed elsewhere.
       It is worded as something already done, so it belongs after the new version is displayed,
       not before. */
    QString knowledgeNewerCopyShown() const override {
        return QStringLiteral("Страница изменена в другом месте; показана новая версия");
    }
    QString knowledgeMovingBlock() const override { return QStringLiteral("Перемещение блока..."); }
    QString knowledgeDeleteBlock() const override { return QStringLiteral("Удалить блок"); }
    QString knowledgeEmptyToggle() const override {
        return QStringLiteral("Пустой переключатель. Нажмите, чтобы добавить содержимое.");
    }
    QString knowledgeCut() const override { return QStringLiteral("Вырезать"); }
    QString formatBold() const override { return QStringLiteral("Жирный"); }
    QString formatItalic() const override { return QStringLiteral("Курсив"); }
    QString formatStrikethrough() const override { return QStringLiteral("Зачёркнутый"); }
    QString formatUnderline() const override { return QStringLiteral("Подчёркнутый"); }
    QString formatCode() const override { return QStringLiteral("Код"); }
    QString formatLink() const override { return QStringLiteral("Ссылка"); }
    QString knowledgeCopy() const override { return QStringLiteral("Копировать"); }
    QString knowledgePaste() const override { return QStringLiteral("Вставить"); }
    QString knowledgeSelectAll() const override { return QStringLiteral("Выделить всё"); }
    QString closeAction() const override { return QStringLiteral("Закрыть"); }
    /* The reason becomes the tail of the sentence after the colon, so it should start in lower
       case and carry no final period. With saveFailureDiskFull() the result is "Не удалось
       сохранить страницу: диск заполнен". A percent sign inside the reason is left alone, because
       arg() does not scan the text it inserts and no second call follows. An empty reason leaves
       the sentence ending in a colon and a space. */
    QString knowledgeSaveFailed(const QString &reason) const override {
        return QStringLiteral("Не удалось сохранить страницу: %1").arg(reason);
    }
    /* Works like knowledgeSaveFailed() but names an activity instead of a page, so the same reason
       fragments fit both. The noun is built into the sentence because Russian needs it in a
       particular case; passing it as an argument would require the caller to decline it. */
    QString activitySaveFailed(const QString &reason) const override {
        return QStringLiteral("Не удалось сохранить активность: %1").arg(reason);
    }
    /* From here to saveFailureCannotOpen() the strings are sentence fragments, not full messages:
       lower case and without a period, so that they read correctly after the colon in the two
       methods above. Shown alone they would look cut off. The startFailure strings further down
       are complete sentences and can't be swapped with these. */
    QString saveFailureDiskFull() const override { return QStringLiteral("диск заполнен"); }
    QString saveFailureReadOnly() const override {
        return QStringLiteral("файл базы данных доступен только для чтения");
    }
    QString saveFailureIoError() const override { return QStringLiteral("не удалось записать на диск"); }
    QString saveFailureDamaged() const override { return QStringLiteral("файл базы данных повреждён"); }
    QString saveFailureBusy() const override {
        return QStringLiteral("файл базы данных занят другой программой");
    }
    QString saveFailureCannotOpen() const override {
        return QStringLiteral("не удаётся открыть файл базы данных");
    }
    /* The key name is fixed in the text, so the hint holds only while opening a link really needs
       Ctrl with a click. A change of modifier, or a platform that uses another key, needs another
       string. */
    QString knowledgeLinkOpenHint() const override { return QStringLiteral("Ctrl+щелчок открывает ссылку"); }
    QString knowledgeAddLink() const override { return QStringLiteral("Добавить ссылку"); }
    QString knowledgeTableInsertRowAbove() const override { return QStringLiteral("Вставить строку выше"); }
    QString knowledgeTableInsertRowBelow() const override { return QStringLiteral("Вставить строку ниже"); }
    QString knowledgeTableInsertColumnLeft() const override {
        return QStringLiteral("Вставить столбец слева");
    }
    QString knowledgeTableInsertColumnRight() const override {
        return QStringLiteral("Вставить столбец справа");
    }
    QString knowledgeTableDuplicateRow() const override { return QStringLiteral("Дублировать строку"); }
    QString knowledgeTableDuplicateColumn() const override { return QStringLiteral("Дублировать столбец"); }
    /* The make and remove strings come in pairs for one toggle: the caller looks at whether the
       row is already a header and asks for the matching text. The column pair below works the same
       way, so a menu shows what a click will do rather than the present state. */
    QString knowledgeTableMakeHeaderRow() const override {
        return QStringLiteral("Сделать строку заголовком");
    }
    QString knowledgeTableRemoveHeaderRow() const override {
        return QStringLiteral("Убрать заголовок строки");
    }
    QString knowledgeTableMakeHeaderColumn() const override {
        return QStringLiteral("Сделать столбец заголовком");
    }
    QString knowledgeTableRemoveHeaderColumn() const override {
        return QStringLiteral("Убрать заголовок столбца");
    }
    QString knowledgeTableDeleteRow() const override { return QStringLiteral("Удалить строку"); }
    QString knowledgeTableDeleteColumn() const override { return QStringLiteral("Удалить столбец"); }
    /* The full and the compact title return the same words, because the Russian phrase is short
       enough to serve for both. They stay separate methods since the base interface asks for two,
       and another language may need a shorter compact form. */
    QString knowledgeBaseTitle() const override { return QStringLiteral("База знаний"); }
    QString knowledgeBaseCompactTitle() const override { return QStringLiteral("База знаний"); }
    QString knowledgeFavorites() const override { return QStringLiteral("Избранное"); }
    QString knowledgeGraphView() const override { return QStringLiteral("Граф"); }
    QString knowledgeListView() const override { return QStringLiteral("Список"); }
    QString knowledgeNoEntries() const override { return QStringLiteral("Нет записей"); }
    /* The newline is a deliberate break that splits the message into two short lines. There is no
       space before it, because the break itself separates the words. The widget showing it has to
       accept multi-line text; tagsEmptyMessage() and addFirstActivityHint() use the same layout. */
    QString knowledgeNoEntriesMessage() const override {
        return QStringLiteral("Создайте первую запись для\nзаметок и идей");
    }
    QString knowledgeNoFavorites() const override { return QStringLiteral("Нет избранных записей"); }
    QString knowledgeFavoritesHint() const override {
        return QStringLiteral("Долгое нажатие на узел добавляет запись в избранное");
    }
    QString knowledgeAddImage() const override { return QStringLiteral("Добавить изображение"); }
    QString knowledgeImageLoading() const override { return QStringLiteral("Загрузка…"); }
    QString knowledgeReplaceImage() const override { return QStringLiteral("Заменить"); }
    /* Tells the user that a block this program can't display will still be kept. Code that shows
       it must carry the block's data through a save unchanged. canvasUnsupportedBlock() returns
       the same sentence, so reword both together. */
    QString knowledgeUnsupportedBlock() const override {
        return QStringLiteral("Неподдерживаемый блок — содержимое будет сохранено");
    }
    QString knowledgeCalloutInfoHint() const override { return QStringLiteral("Информация..."); }
    QString knowledgeCalloutWarningHint() const override { return QStringLiteral("Внимание..."); }
    QString knowledgeCalloutSuccessHint() const override { return QStringLiteral("Успех..."); }
    QString knowledgeCalloutErrorHint() const override { return QStringLiteral("Ошибка..."); }
    QString knowledgeCodeHint() const override { return QStringLiteral("Введите код..."); }
    /* These three are headings that group the entries of the command menu, and
       knowledgeSlashNothingFound() is the text for a filter that matches none of them. The strings
       after that come mostly as a title and a Subtitle partner, to be shown together as one entry. */
    QString knowledgeSlashBasic() const override { return QStringLiteral("Основные"); }
    QString knowledgeSlashMedia() const override { return QStringLiteral("Медиа и данные"); }
    QString knowledgeSlashCallouts() const override { return QStringLiteral("Выноски"); }
    QString knowledgeSlashNothingFound() const override { return QStringLiteral("Ничего не найдено"); }
    QString knowledgeSlashPageTitle() const override { return QStringLiteral("Название страницы"); }
    QString knowledgeSlashPageTitleSubtitle() const override {
        return QStringLiteral("Крупный заголовок, закреплённый вверху страницы");
    }
    /* This entry has no subtitle method, and neither do the bullet list and the numbered list
       below. Code that builds the menu has to allow for an entry without a second line instead of
       expecting a pair each time. */
    QString knowledgeSlashParagraph() const override { return QStringLiteral("Обычный параграф"); }
    QString knowledgeSlashHeading1() const override { return QStringLiteral("Заголовок 1"); }
    QString knowledgeSlashHeading1Subtitle() const override { return QStringLiteral("Большой заголовок"); }
    QString knowledgeSlashHeading2() const override { return QStringLiteral("Заголовок 2"); }
    QString knowledgeSlashHeading2Subtitle() const override { return QStringLiteral("Средний заголовок"); }
    QString knowledgeSlashHeading3() const override { return QStringLiteral("Заголовок 3"); }
    QString knowledgeSlashHeading3Subtitle() const override { return QStringLiteral("Маленький заголовок"); }
    QString knowledgeSlashCheckbox() const override { return QStringLiteral("Чекбокс"); }
    QString knowledgeSlashCheckboxSubtitle() const override { return QStringLiteral("Список задач"); }
    QString knowledgeSlashBulletList() const override { return QStringLiteral("Маркированный список"); }
    QString knowledgeSlashNumberedList() const override { return QStringLiteral("Список с номерами"); }
    QString knowledgeSlashQuote() const override { return QStringLiteral("Цитата"); }
    QString knowledgeSlashQuoteSubtitle() const override { return QStringLiteral("Блок цитаты"); }
    QString knowledgeSlashToggle() const override { return QStringLiteral("Список-переключатель"); }
    QString knowledgeSlashToggleSubtitle() const override {
        return QStringLiteral("Сворачиваемое содержимое");
    }
    /* The title is identical to knowledgeSlashTableView() below: both say "Таблица". The subtitles
       are what tell them apart, "Вставить таблицу" for a plain table and "База данных в виде
       таблицы" for a database view. Hiding subtitles would leave two entries that look the same,
       and looking up an entry by its title would be ambiguous. */
    QString knowledgeSlashTable() const override { return QStringLiteral("Таблица"); }
    QString knowledgeSlashTableSubtitle() const override { return QStringLiteral("Вставить таблицу"); }
    QString knowledgeSlashDatabase() const override { return QStringLiteral("База данных"); }
    QString knowledgeSlashDatabaseSubtitle() const override {
        return QStringLiteral("Таблица страниц с типизированными свойствами");
    }
    QString knowledgeSlashTableView() const override { return QStringLiteral("Таблица"); }
    QString knowledgeSlashTableViewSubtitle() const override {
        return QStringLiteral("База данных в виде таблицы");
    }
    QString knowledgeSlashTimeline() const override { return QStringLiteral("Таймлайн"); }
    QString knowledgeSlashTimelineSubtitle() const override {
        return QStringLiteral("База данных на оси времени");
    }
    QString knowledgeSlashGallery() const override { return QStringLiteral("Галерея"); }
    QString knowledgeSlashGallerySubtitle() const override {
        return QStringLiteral("База данных в виде карточек");
    }
    QString knowledgeSlashImage() const override { return QStringLiteral("Изображение"); }
    QString knowledgeSlashImageSubtitle() const override { return QStringLiteral("Вставить фото"); }
    QString knowledgeSlashBoard() const override { return QStringLiteral("Доска"); }
    QString knowledgeSlashBoardSubtitle() const override {
        return QStringLiteral("Доска со столбцами и карточками");
    }
    QString knowledgeSlashSubPage() const override { return QStringLiteral("Вложенная страница"); }
    QString knowledgeSlashSubPageSubtitle() const override {
        return QStringLiteral("Страница внутри этой страницы");
    }
    QString knowledgeSlashCode() const override { return QStringLiteral("Код"); }
    QString knowledgeSlashCodeSubtitle() const override { return QStringLiteral("Блок кода"); }
    QString knowledgeSlashDivider() const override { return QStringLiteral("Разделитель"); }
    QString knowledgeSlashDividerSubtitle() const override { return QStringLiteral("Горизонтальная линия"); }
    /* The callout titles keep the Latin word "Callout" in front of the Russian kind, while the
       group heading knowledgeSlashCallouts() is the Russian "Выноски". The subtitles of the four
       kinds match the canvasCallout strings word for word, so a block keeps one description in the
       menu and on the canvas. */
    QString knowledgeSlashCalloutInfo() const override { return QStringLiteral("Callout: Информация"); }
    QString knowledgeSlashCalloutInfoSubtitle() const override {
        return QStringLiteral("Информационный блок");
    }
    QString knowledgeSlashCalloutWarning() const override {
        return QStringLiteral("Callout: Предупреждение");
    }
    QString knowledgeSlashCalloutWarningSubtitle() const override {
        return QStringLiteral("Блок предупреждения");
    }
    QString knowledgeSlashCalloutSuccess() const override { return QStringLiteral("Callout: Успех"); }
    QString knowledgeSlashCalloutSuccessSubtitle() const override { return QStringLiteral("Блок успеха"); }
    QString knowledgeSlashCalloutError() const override { return QStringLiteral("Callout: Ошибка"); }
    QString knowledgeSlashCalloutErrorSubtitle() const override { return QStringLiteral("Блок ошибки"); }
    QString knowledgeDetailsIcon() const override { return QStringLiteral("Иконка"); }
    QString knowledgeDetailsRemoveIcon() const override { return QStringLiteral("Убрать иконку"); }
    QString knowledgeDetailsTags() const override { return QStringLiteral("Теги"); }
    QString knowledgeDetailsFullWidth() const override { return QStringLiteral("Полная ширина"); }
    QString knowledgeDetailsHideFromGraph() const override { return QStringLiteral("Скрыть с графа"); }
    QString knowledgeDetailsDeleteEntry() const override { return QStringLiteral("Удалить запись"); }
    QString knowledgeDetailsChooseIcon() const override { return QStringLiteral("Выберите иконку"); }
    QString knowledgeDetailsIconSelected() const override { return QStringLiteral("Иконка выбрана"); }
    QString knowledgeDetailsSelectTags() const override { return QStringLiteral("Выберите теги"); }
    /* Returns just the words; the number is not in the result, so the caller has to place it in
       front. Russian changes both the noun and the verb with the number, which is why there are
       three forms. */
    QString knowledgeDetailsTagsSelected(int count) const override {
        /* The branches are tested in order. A count of 1 gives "тег выбран", so the label reads "1
           тег выбран". A count of 3 fails the first test, passes the range test and gives "тега
           выбрано". A count of 5 falls through to "тегов выбрано", and so does 0. Because && binds
           tighter than the conditional operator, the range test needs no parentheses. */
        return count == 1                 ? QStringLiteral("тег выбран")
               : count >= 2 && count <= 4 ? QStringLiteral("тега выбрано")
                                          : QStringLiteral("тегов выбрано");
    }
    QString knowledgeDetailsDone() const override { return QStringLiteral("Готово"); }
    QString knowledgeDeleteEntryTitle() const override { return QStringLiteral("Удалить запись?"); }
    /* States that the deletion is permanent, so it suits a path with no undo or trash. If deleted
       entries ever become recoverable, this sentence has to change along with that behaviour. */
    QString knowledgeDeleteEntryMessage() const override {
        return QStringLiteral("Это действие нельзя отменить. Запись будет удалена навсегда.");
    }
    QString pageNotFound() const override { return QStringLiteral("Страница не найдена"); }
    QString pageNotFoundHome() const override { return QStringLiteral("На главную"); }

    /* The heading for a failed start. The startFailure texts after it give one cause each, and the
       caller shows the one that matches. They are full sentences with a period, so a cause and
       startFailureFileUnchanged() can follow one another as a paragraph once a space or line break
       is put between them. */
    QString startFailureTitle() const override {
        return QStringLiteral("Tarnel не может открыть ваши данные");
    }
    QString startFailureDamaged() const override {
        return QStringLiteral("Файл данных повреждён или не является базой данных Tarnel.");
    }
    /* Kept apart from startFailureDamaged() because the likely cause differs: the file is shorter
       than it should be, as after an interrupted copy, so fetching a full copy may help. The
       adjacent literals are joined by the compiler before QStringLiteral uses them. The space at
       the end of the first piece is needed, or two words would run together. */
    QString startFailureTruncated() const override {
        return QStringLiteral("Файл данных неполон: он короче, чем должен быть, как будто его копирование "
                              "или сохранение прервалось.");
    }
    /* This and startFailureFileNotWritable() differ in what the user must fix: here the
       permissions of the folder, there those of the file itself. The check that picks between them
       has to be exact, because the wrong text sends the user to change a permission that is
       already fine and the next start fails again. */
    QString startFailureFolderNotWritable() const override {
        return QStringLiteral("Папка с файлом данных доступна только для чтения. Папка должна быть доступна "
                              "для записи: разрешите запись в неё и запустите Tarnel снова.");
    }
    QString startFailureFileNotWritable() const override {
        return QStringLiteral("Файл данных доступен только для чтения. Файл должен быть доступен для записи: "
                              "разрешите запись в него и запустите Tarnel снова.");
    }
    /* Says that this version will not write to a file made by a newer one. The code showing it
       must hold to that and stop before any migration or save, since writing an older format over
       newer data could lose what it doesn't know about. */
    QString startFailureNewerVersion() const override {
        return QStringLiteral("Файл данных создан более новой версией Tarnel. Эта версия не будет в него "
                              "записывать: откройте его в новой версии.");
    }
    QString startFailureUnreadable() const override {
        return QStringLiteral("Не удалось открыть файл данных.");
    }
    /* Describes a second window that holds the data file and did not answer, possibly in another
       session. It therefore fits after an attempt to reach that window has failed, not as soon as
       the file is found to be in use. saveFailureBusy() is different: it blames another program. */
    QString startFailureInUse() const override {
        return QStringLiteral(
            "Этот файл данных использует другое окно Tarnel, и оно не ответило. Возможно, оно "
            "занято или открыто в другом сеансе: закройте его там и запустите Tarnel снова.");
    }
    /* The catch-all for a start failure that none of the named causes describes. It gives no
       advice, so the technical text shown under startFailureDetails() is what the user has to go
       on. */
    QString startFailureOther() const override {
        return QStringLiteral("Tarnel не смог прочитать свои данные.");
    }
    /* A statement of fact about what the program did, so show it only on paths where nothing has
       been written to the file. After a partly completed upgrade or repair it would be untrue. */
    QString startFailureFileUnchanged() const override {
        return QStringLiteral("Tarnel оставил файл без изменений.");
    }
    QString startFailureFileLabel() const override { return QStringLiteral("Файл данных"); }
    QString startFailureDetails() const override { return QStringLiteral("Подробности"); }
    /* Ends the program, while syncLogOut() returns the same word "Выйти" for leaving the account.
       The two must stay separate methods: the meanings differ, and many languages use different
       words for them. */
    QString startFailureQuit() const override { return QStringLiteral("Выйти"); }
    QString authGuestModeError() const override { return QStringLiteral("Не удалось включить режим гостя"); }
    /* Names both the email and the password, so the message does not say which of the two was
       wrong. It covers both cases with one text, and the caller has no need to tell them apart. */
    QString authWrongCredentials() const override { return QStringLiteral("Неверный email или пароль"); }
    QString authAuthorizationError() const override { return QStringLiteral("Ошибка авторизации"); }
    QString authAccountAlreadyExists() const override {
        return QStringLiteral("Пользователь с таким email уже существует");
    }
    QString authNoInternetConnection() const override {
        return QStringLiteral("Нет подключения к интернету");
    }
    QString authLoginError() const override { return QStringLiteral("Ошибка входа"); }
    QString authRegistrationError() const override { return QStringLiteral("Ошибка регистрации"); }
    /* Reports that the login could not be kept in the system's password store and asks the user to
       unlock it and try again. The advice makes sense when the sign-in itself went through and the
       storing step failed; for refused credentials use authWrongCredentials(). */
    QString authSecureStorageError() const override {
        return QStringLiteral(
            "Системное хранилище паролей не сохранило вход. Разблокируйте его и попробуйте снова");
    }
    QString loginWelcome() const override { return QStringLiteral("Добро пожаловать"); }
    QString loginSubtitle() const override { return QStringLiteral("Войдите в свой аккаунт"); }
    QString authEmailLabel() const override { return QStringLiteral("Email"); }
    QString authEmailHint() const override { return QStringLiteral("Введите email"); }
    QString authPasswordLabel() const override { return QStringLiteral("Пароль"); }
    QString loginButton() const override { return QStringLiteral("Войти"); }
    QString authRestoringData() const override { return QStringLiteral("Восстанавливаем ваши данные…"); }
    QString loginNoAccount() const override { return QStringLiteral("Нет аккаунта?"); }
    QString registerButton() const override { return QStringLiteral("Зарегистрироваться"); }
    QString loginOr() const override { return QStringLiteral("или"); }
    QString loginContinueWithoutAccount() const override { return QStringLiteral("Продолжить без аккаунта"); }
    /* Explains the result of loginContinueWithoutAccount() just above: without an account, data
       stays on this device. The promise covers that mode as a whole, so a feature that sends data
       elsewhere must not run in it unless this note changes too. */
    QString loginLocalOnlyNote() const override {
        return QStringLiteral("Данные будут храниться только на этом устройстве");
    }
    QString registerTitle() const override { return QStringLiteral("Создать аккаунт"); }
    QString registerSubtitle() const override { return QStringLiteral("Заполните данные для регистрации"); }
    QString registerNameLabel() const override { return QStringLiteral("Имя"); }
    QString registerNameHint() const override { return QStringLiteral("Ваше имя"); }
    QString registerConfirmLabel() const override { return QStringLiteral("Подтвердите пароль"); }
    /* The trailing space is intended: it separates the question from a link or button text placed
       directly after it. Trimming it would glue the two together. loginNoAccount() has no such
       space, so the two can't be laid out by the same plain concatenation without adding one
       there. */
    QString registerHaveAccount() const override { return QStringLiteral("Уже есть аккаунт? "); }
    QString loginSuccessful() const override { return QStringLiteral("Вход выполнен успешно"); }
    QString registrationSuccessful() const override { return QStringLiteral("Регистрация успешна"); }
    /* Repeats the wording of authEmailHint(), but as the error for a field left empty rather than
       the hint inside it. validationValidEmail() is the separate text for input that is present
       but not a proper address, so the empty check should come first. */
    QString validationEnterEmail() const override { return QStringLiteral("Введите email"); }
    QString validationValidEmail() const override { return QStringLiteral("Введите корректный email"); }
    QString validationEnterPassword() const override { return QStringLiteral("Введите пароль"); }
    QString validationEnterName() const override { return QStringLiteral("Введите имя"); }
    /* The minimum of 8 characters is part of the sentence. The check that uses it has to enforce
       the same number, so a 7-character password is refused and an 8-character one accepted; a new
       limit has to be entered in both places. */
    QString validationPasswordLength() const override {
        return QStringLiteral("Пароль должен быть минимум 8 символов");
    }
    QString validationConfirmPassword() const override { return QStringLiteral("Подтвердите пароль"); }
    QString validationPasswordsMismatch() const override { return QStringLiteral("Пароли не совпадают"); }
    QString authShowPassword() const override { return QStringLiteral("Показать пароль"); }
    QString authHidePassword() const override { return QStringLiteral("Скрыть пароль"); }
    QString backAction() const override { return QStringLiteral("Назад"); }

    QString settingsGroupPreferences() const override { return QStringLiteral("Предпочтения"); }
    QString settingsGroupAdvanced() const override { return QStringLiteral("Дополнительно"); }
    QString settingsAccountTitle() const override { return QStringLiteral("Аккаунт"); }
    QString settingsAccountDescription() const override {
        return QStringLiteral("Профиль и синхронизация устройств");
    }
    QString settingsGeneralTitle() const override { return QStringLiteral("Основное"); }
    QString settingsGeneralDescription() const override {
        return QStringLiteral("Язык, тема и расположение интерфейса");
    }
    QString settingsInterfaceTitle() const override { return QStringLiteral("Интерфейс"); }
    QString settingsInterfaceDescription() const override {
        return QStringLiteral("Масштаб элементов интерфейса");
    }
    QString settingsDisplayTitle() const override { return QStringLiteral("Отображение"); }
    QString settingsDisplayDescription() const override {
        return QStringLiteral("Виды по умолчанию и форматы отображения");
    }
    QString settingsDeveloperTitle() const override { return QStringLiteral("Разработчик"); }
    QString settingsDeveloperDescription() const override {
        return QStringLiteral("Инструменты отладки и управление данными");
    }
    QString settingsHeader() const override { return QStringLiteral("Настройки"); }
    QString settingsLanguage() const override { return QStringLiteral("Язык"); }
    QString settingsTheme() const override { return QStringLiteral("Тема"); }
    QString settingsDarkStyle() const override { return QStringLiteral("Стиль тёмной темы"); }
    /* The two dark styles are feminine like the theme names, since they complete
       settingsDarkStyle(), "Стиль тёмной темы". They describe shades of the dark theme and are no
       substitute for themeModeDark(). */
    QString settingsDarkGray() const override { return QStringLiteral("Серая"); }
    QString settingsDarkBlack() const override { return QStringLiteral("Чёрная (AMOLED)"); }
    QString settingsPosition() const override { return QStringLiteral("Расположение"); }
    QString settingsUiScaleHeader() const override { return QStringLiteral("Масштаб интерфейса"); }
    QString settingsItemSize() const override { return QStringLiteral("Размер элементов"); }
    QString settingsModeOrder() const override { return QStringLiteral("Порядок режимов"); }
    /* Ties the list order to behaviour: the first mode is the one opened by default. The code that
       picks the starting mode has to read the first item of the saved order, and
       settingsModeDefault() is the matching badge for that item. */
    QString settingsModeOrderHint() const override {
        return QStringLiteral("Перетащите, чтобы изменить порядок. Первый режим открывается по умолчанию.");
    }
    QString settingsModeDefault() const override { return QStringLiteral("По умолчанию"); }
    /* These four names repeat the texts of modeList(), modeDays(), modeCalendar() and
       modeTimeline(). They are separate literals, so renaming a mode means editing both sets;
       otherwise the settings list would show a name the user can't find on the screen it orders. */
    QString settingsModeList() const override { return QStringLiteral("Список"); }
    QString settingsModeDays() const override { return QStringLiteral("Дни"); }
    QString settingsModeCalendar() const override { return QStringLiteral("Календарь"); }
    QString settingsModeTimeline() const override { return QStringLiteral("Таймлайн"); }
    QString settingsKnowledgeBase() const override { return QStringLiteral("База знаний"); }
    QString settingsDefaultView() const override { return QStringLiteral("Вид по умолчанию"); }
    QString settingsViewGraph() const override { return QStringLiteral("Граф"); }
    QString settingsViewList() const override { return QStringLiteral("Список"); }
    QString settingsTimeFormat() const override { return QStringLiteral("Формат времени"); }
    QString settingsTimeSystem() const override { return QStringLiteral("Системный"); }
    QString settingsTime24() const override { return QStringLiteral("24 ч"); }
    QString settingsTime12() const override { return QStringLiteral("12 ч"); }
    QString settingsSync() const override { return QStringLiteral("Синхронизация"); }
    QString settingsManageSync() const override { return QStringLiteral("Управление синхронизацией"); }
    QString settingsManageDeviceSync() const override {
        return QStringLiteral("Управление синхронизацией устройств");
    }
    QString settingsLogIn() const override { return QStringLiteral("Войти"); }
    QString settingsSyncBetweenDevices() const override {
        return QStringLiteral("Синхронизация между устройствами");
    }
    QString settingsUserFallback() const override { return QStringLiteral("Пользователь"); }
    QString settingsDeveloperMode() const override { return QStringLiteral("Режим разработчика"); }
    /* Masculine, because it describes the "режим" named by settingsDeveloperMode(). Reusing this
       pair for a feminine or neuter noun, such as "синхронизация", would give a grammar mistake,
       so such a switch needs its own strings. */
    QString settingsEnabled() const override { return QStringLiteral("Включен"); }
    QString settingsDisabled() const override { return QStringLiteral("Выключен"); }
    QString settingsData() const override { return QStringLiteral("Данные"); }
    QString settingsBackup() const override { return QStringLiteral("Резервное копирование"); }
    QString settingsBackupSubtitle() const override { return QStringLiteral("Экспорт и импорт данных"); }
    QString settingsDeleteAll() const override {
        return QStringLiteral("Удалить все активности, заметки и настройки");
    }
    QString settingsDeleteAllSubtitle() const override { return QStringLiteral("Удалить всё"); }
    QString settingsExportData() const override { return QStringLiteral("Экспортировать данные"); }
    /* The file name is fixed in the text here and again in settingsImportSubtitle(). The export
       code should write a file of that name, or the user will look for one that doesn't exist. A
       rename has to reach both strings. */
    QString settingsExportSubtitle() const override {
        return QStringLiteral("Сохранить backup.json на устройство");
    }
    QString settingsImportData() const override { return QStringLiteral("Импортировать данные"); }
    QString settingsImportSubtitle() const override { return QStringLiteral("Восстановить из backup.json"); }
    /* Ends in a colon and a space because the caller appends the rest, for example the place where
       the file was saved. settingsErrorPrefix() and settingsResetErrorPrefix() follow the same
       pattern. With nothing appended the message looks unfinished; settingsDataExported() is the
       complete sentence for that case. */
    QString settingsDataSaved() const override { return QStringLiteral("Данные сохранены: "); }
    QString settingsDataExported() const override { return QStringLiteral("Данные экспортированы"); }
    /* Asks for a restart after the import, as settingsResetComplete() does after a reset. Both
       tell the user that the running program should not simply carry on with the data it had
       loaded before. */
    QString settingsDataRestored() const override {
        return QStringLiteral("Данные успешно восстановлены! Перезапустите приложение.");
    }
    QString settingsImportCancelled() const override { return QStringLiteral("Импорт отменён"); }
    QString settingsErrorPrefix() const override { return QStringLiteral("Ошибка: "); }
    QString settingsDeleteWarning() const override {
        return QStringLiteral(
            "Все данные будут удалены безвозвратно. Рекомендуем сначала сделать резервную копию.");
    }
    QString settingsDeleteEverything() const override { return QStringLiteral("Удалить всё"); }
    QString settingsResetComplete() const override {
        return QStringLiteral("Полный сброс выполнен! Перезапустите приложение.");
    }
    QString settingsResetErrorPrefix() const override { return QStringLiteral("Ошибка сброса: "); }

    QString devNotifications() const override { return QStringLiteral("Уведомления"); }
    QString devCheckPermissions() const override { return QStringLiteral("Проверить разрешения"); }
    QString devCheckPermissionsSubtitle() const override {
        return QStringLiteral("Запросить доступ к уведомлениям");
    }
    QString devReschedule() const override { return QStringLiteral("Перепланировать уведомления"); }
    QString devRescheduleSubtitle() const override {
        return QStringLiteral("Обновить расписание для всех активностей");
    }
    QString devTestImmediate() const override { return QStringLiteral("Тест: немедленное уведомление"); }
    QString devTestImmediateSubtitle() const override {
        return QStringLiteral("Показать уведомление сейчас");
    }
    QString devTestDelayed() const override { return QStringLiteral("Тест: отложенное уведомление"); }
    /* The 10-second delay appears here and in devScheduledIn10Seconds(), once before and once
       after the test is started. The timer that posts the test notification has to use the same
       value, as neither text takes it as a parameter. */
    QString devTestDelayedSubtitle() const override { return QStringLiteral("Показать через 10 секунд"); }
    QString devPendingList() const override { return QStringLiteral("Список всех уведомлений"); }
    QString devScheduledTitle() const override { return QStringLiteral("Запланированные уведомления"); }
    QString devNoScheduled() const override { return QStringLiteral("Нет запланированных уведомлений"); }
    /* Separates permission that was already there from permission granted just now, which
       devPermissionsGranted() reports. To choose correctly, the caller has to check the state
       before it sends the request. */
    QString devPermissionsAlreadyGranted() const override {
        return QStringLiteral("Разрешения уже предоставлены");
    }
    QString devPermissionsGranted() const override { return QStringLiteral("Разрешения предоставлены"); }
    QString devPermissionsDenied() const override {
        return QStringLiteral("Разрешения отклонены. Включите в настройках системы.");
    }
    QString devRescheduling() const override { return QStringLiteral("Перепланирование уведомлений..."); }
    QString devLoadActivitiesFailed() const override {
        return QStringLiteral("Ошибка: не удалось получить активности");
    }
    QString devRescheduled() const override { return QStringLiteral("Уведомления успешно перепланированы"); }
    QString devImmediateSent() const override { return QStringLiteral("Немедленное уведомление отправлено"); }
    QString devScheduledIn10Seconds() const override {
        return QStringLiteral("Уведомление запланировано через 10 секунд");
    }

    QString syncTitle() const override { return QStringLiteral("Синхронизация"); }
    QString syncLogOut() const override { return QStringLiteral("Выйти"); }
    QString syncAutomatic() const override { return QStringLiteral("Автоматическая синхронизация данных"); }
    QString syncLoginRequired() const override { return QStringLiteral("Требуется вход в аккаунт"); }
    QString syncModeHeader() const override { return QStringLiteral("Режим синхронизации"); }
    QString syncModeCloud() const override { return QStringLiteral("Облако"); }
    QString syncModeCloudSubtitle() const override { return QStringLiteral("Синхронизация через сервер"); }
    QString syncModeLan() const override { return QStringLiteral("Локальная сеть (LAN)"); }
    QString syncModeLanSubtitle() const override {
        return QStringLiteral("Синхронизация между устройствами в одной сети");
    }
    /* Masculine to agree with "режим" in syncModeHeader(). Its subtitle says cloud and LAN run at
       the same time, so the mode is both of the others together and not a fallback from one to the
       other. */
    QString syncModeHybrid() const override { return QStringLiteral("Гибридный"); }
    QString syncModeHybridSubtitle() const override { return QStringLiteral("Облако и LAN одновременно"); }
    QString syncLocalNetwork() const override { return QStringLiteral("Локальная сеть"); }
    QString syncDeviceName() const override { return QStringLiteral("Имя устройства"); }
    QString syncNotSet() const override { return QStringLiteral("Не задано"); }
    QString syncLanServer() const override { return QStringLiteral("LAN-сервер"); }
    QString syncRunning() const override { return QStringLiteral("Работает"); }
    QString syncWaiting() const override { return QStringLiteral("Ожидание…"); }
    QString syncPairedDevices() const override { return QStringLiteral("Сопряжённые устройства"); }
    /* Describes whether a paired device can be reached at the moment. syncConnected() and
       syncNotConnected() are a different pair, shown under syncConnectionStatus(), so the two
       states should not be mixed in one row. */
    QString syncOnline() const override { return QStringLiteral("В сети"); }
    QString syncOffline() const override { return QStringLiteral("Не в сети"); }
    QString syncUnpair() const override { return QStringLiteral("Разорвать сопряжение"); }
    QString syncAvailable() const override { return QStringLiteral("Доступны для сопряжения"); }
    QString syncTapToPair() const override { return QStringLiteral("Нажмите для сопряжения"); }
    QString syncNoNewDevices() const override { return QStringLiteral("Новых устройств не найдено"); }
    /* Puts the page title between guillemets, so "План" gives "Страница «План» слишком велика…". A
       title containing "%1" is inserted as it stands, because arg() does not look again at what it
       has put in. An empty title would leave «», so pass untitled() or similar for a page without
       a name. */
    QString syncPageTooLarge(const QString &title) const override {
        return QStringLiteral("Страница «%1» слишком велика для отправки на сопряжённые устройства")
            .arg(title);
    }
    QString syncActivityTooLarge(const QString &title) const override {
        return QStringLiteral("Активность «%1» слишком велика для отправки на сопряжённые устройства")
            .arg(title);
    }
    QString syncLastSync() const override { return QStringLiteral("Последняя синхронизация"); }
    QString syncConnectionStatus() const override { return QStringLiteral("Статус подключения"); }
    QString syncConnected() const override { return QStringLiteral("Подключено"); }
    QString syncNotConnected() const override { return QStringLiteral("Не подключено"); }
    QString syncAbout() const override { return QStringLiteral("О синхронизации"); }
    /* One string holds four bullet lines: each bullet is a "•" character in the text and "\n"
       separates the lines, with none at the end. The source pieces break in the middle of
       sentences for width alone, so the trailing spaces inside the pieces matter. The view must
       keep newlines and should wrap long lines. The LAN and hybrid texts below are built the same
       way. */
    QString syncAboutCloud() const override {
        return QStringLiteral("• Данные хранятся локально на устройстве\n• При включенной синхронизации "
                              "данные автоматически синхронизируются с сервером\n• Вы можете получить доступ "
                              "к данным с любого устройства\n• Конфликты разрешаются автоматически");
    }
    /* Lists no internet access as a property of this mode, which is the main difference from the
       cloud text. The statement holds only while LAN pairing and transfer contact no outside
       server, so a change to that has to be reflected here. */
    QString syncAboutLan() const override {
        return QStringLiteral(
            "• Данные хранятся локально\n• Синхронизация по локальной сети между устройствами\n• Доступ в "
            "интернет не требуется\n• Конфликты разрешаются автоматически");
    }
    QString syncAboutHybrid() const override {
        return QStringLiteral(
            "• Данные хранятся локально\n• Синхронизация с сервером через облако\n• Синхронизация по "
            "локальной сети между устройствами\n• Конфликты разрешаются автоматически");
    }
    QString syncStarted() const override { return QStringLiteral("Синхронизация начата..."); }
    QString syncCompleted() const override { return QStringLiteral("Синхронизация завершена"); }
    QString syncLogInToEnable() const override {
        return QStringLiteral("Войдите в аккаунт для включения синхронизации");
    }
    QString syncDeviceNameHint() const override {
        return QStringLiteral("Введите имя для синхронизации по сети");
    }
    QString syncSave() const override { return QStringLiteral("Сохранить"); }
    QString syncDeviceNameSaveFailed() const override {
        return QStringLiteral("Не удалось сохранить имя устройства");
    }
    QString syncConnectingForPairing() const override {
        return QStringLiteral("Подключение для сопряжения…");
    }
    QString syncPairingConnectFailed() const override {
        return QStringLiteral("Не удалось подключиться для сопряжения");
    }
    /* Title of the step in which the user compares a code on two devices. syncVerifyCodeText() is
       its body, and syncNoMatch() and syncMatch() are the two answers; both are plural verbs about
       the codes. A match leads on to syncWaitingForPeer(), since the other side has to confirm as
       well. */
    QString syncVerifyCode() const override { return QStringLiteral("Проверьте код"); }
    QString syncNoMatch() const override { return QStringLiteral("Не совпадают"); }
    QString syncMatch() const override { return QStringLiteral("Совпадают"); }
    QString syncDevicePaired() const override { return QStringLiteral("Устройство сопряжено"); }
    QString syncPairingFailed() const override { return QStringLiteral("Не удалось завершить сопряжение"); }
    QString syncLoggedOut() const override { return QStringLiteral("Вы вышли из аккаунта"); }
    QString syncJustNow() const override { return QStringLiteral("Только что"); }
    /* Builds the sentence by joining three parts, with the opening guillemet ending the first
       literal and the closing one starting the last. For "Laptop" the result is "Убедитесь, что на
       устройстве «Laptop» показан тот же код:". The colon at the end expects the code to be
       displayed right below. The name is inserted unchanged, percent signs included. */
    QString syncVerifyCodeText(const QString &deviceName) const override {
        return QStringLiteral("Убедитесь, что на устройстве «") + deviceName +
               QStringLiteral("» показан тот же код:");
    }
    QString syncWaitingForPeer(const QString &deviceName) const override {
        return QStringLiteral("Ожидание подтверждения кода на устройстве «") + deviceName +
               QStringLiteral("»…");
    }
    /* For a refusal on the other device, which is named so the user knows where it happened.
       syncPairingFailed() is the general text for a pairing that broke off for another reason, and
       syncPairingConnectFailed() for one that never reached the code step. */
    QString syncPairingRefused(const QString &deviceName) const override {
        return QStringLiteral("Сопряжение отклонено на устройстве «") + deviceName + QStringLiteral("»");
    }
    /* Takes a whole number of minutes already worked out by the caller; 5 gives "5 мин назад".
       Zero would give "0 мин назад", so the caller should use syncJustNow() for very recent times.
       The parameter is qint64, the type Qt uses for time differences, so the caller needs no
       narrowing cast. Negative values, as after a clock change, are printed with their sign. */
    QString syncMinutesAgo(qint64 minutes) const override {
        return QString::number(minutes) + QStringLiteral(" мин назад");
    }
    QString syncHoursAgo(qint64 hours) const override {
        return QString::number(hours) + QStringLiteral(" ч назад");
    }
    /* The short form "дн" fits 1, 3 and 5 alike, where the full word would need "день", "дня" and
       "дней". Keep it abbreviated unless a choice by number, like the one in
       knowledgeDetailsTagsSelected(), is added. */
    QString syncDaysAgo(qint64 days) const override {
        return QString::number(days) + QStringLiteral(" дн назад");
    }
    QString statisticsPageName() const override { return QStringLiteral("Статистика"); }
    QString activityDetailPageName() const override { return QStringLiteral("Активность"); }
    QString knowledgeEditorPageName() const override { return QStringLiteral("Страница знаний"); }
    QString tagDetailPageName() const override { return QStringLiteral("Тег"); }
    QString tagEditorName() const override { return QStringLiteral("Редактор тега"); }

    QString tagsNoTags() const override { return QStringLiteral("Нет тегов"); }
    QString tagsEmptyMessage() const override {
        return QStringLiteral("Создайте первый тег для категоризации\nактивностей и записей");
    }
    QString tagsCreateTag() const override { return QStringLiteral("Создать тег"); }
    QString tagEditorNameHint() const override { return QStringLiteral("Название тега"); }
    QString tagEditorIcon() const override { return QStringLiteral("Иконка"); }
    QString tagEditorIconSelected() const override { return QStringLiteral("Выбрана"); }
    QString tagEditorIconNotSelected() const override { return QStringLiteral("Не выбраны"); }
    QString tagEditorColor() const override { return QStringLiteral("Цвет"); }
    QString tagEditorDeleteQuestion() const override { return QStringLiteral("Удалить тег?"); }
    /* Names the tag and promises that activities and entries carrying it are kept. The delete
       operation must therefore detach the tag from them and not remove them in a cascade. Example:
       "Работа" gives "Тег «Работа» будет удалён…". */
    QString tagEditorDeleteMessage(const QString &name) const override {
        return QStringLiteral("Тег «%1» будет удалён. Активности и записи с этим тегом не удаляются.")
            .arg(name);
    }

    QString tabBarForward() const override { return QStringLiteral("Вперёд"); }
    QString tabBarNewTab() const override { return QStringLiteral("Новая вкладка"); }
    QString tabBarCloseTab() const override { return QStringLiteral("Закрыть вкладку"); }

    /* The one method here that is declared without a body, so its definition has to be compiled
       exactly once, or be marked inline if placed in a header. With GCC and Clang it also decides
       where the class's virtual table is emitted: the table goes into the source file that defines
       this method. Leaving that file out of the build gives linker errors about the vtable, not
       just about this function. */
    QString canvasDatabaseRows(int count) const override;
    /* Each arg() call fills the lowest-numbered marker left, so rows must come first: 3 rows and 4
       columns give "Таблица 3×4". Chaining causes no mix-up here because a formatted integer
       contains no percent sign. The "×" is the multiplication sign, not a letter. */
    QString canvasTableSize(int rows, int columns) const override {
        return QStringLiteral("Таблица %1×%2").arg(rows).arg(columns);
    }
    /* The size has to arrive in kilobytes; no division is done here, so passing bytes would show a
       figure about a thousand times too large. Digits are not grouped: 1500 gives "Изображение
       (1500 КБ)". Use canvasImage() when the size is not known. */
    QString canvasImageWithSize(int kilobytes) const override {
        return QStringLiteral("Изображение (%1 КБ)").arg(kilobytes);
    }
    /* Putting the number in parentheses after the plural noun avoids declension: "Колонки (2)" and
       "Колонки (5)" both read correctly. Moving the number in front would call for a separate form
       by count. */
    QString canvasColumnsCount(int count) const override { return QStringLiteral("Колонки (%1)").arg(count); }
    /* An empty language would produce "Код ()", so the caller should test for that and use
       canvasCodeBlock(), which needs no argument. The language name is shown as passed, without
       translation. */
    QString canvasCodeWithLanguage(const QString &language) const override {
        return QStringLiteral("Код (%1)").arg(language);
    }
    QString canvasToggleList() const override { return QStringLiteral("Список-переключатель"); }
    QString canvasSubPage() const override { return QStringLiteral("Вложенная страница"); }
    QString canvasImage() const override { return QStringLiteral("Изображение"); }
    QString canvasCodeBlock() const override { return QStringLiteral("Блок кода"); }
    QString canvasCalloutInfo() const override { return QStringLiteral("Информационный блок"); }
    QString canvasCalloutWarning() const override { return QStringLiteral("Блок предупреждения"); }
    QString canvasCalloutSuccess() const override { return QStringLiteral("Блок успеха"); }
    QString canvasCalloutError() const override { return QStringLiteral("Блок ошибки"); }
    QString canvasUnsupportedBlock() const override {
        return QStringLiteral("Неподдерживаемый блок — содержимое будет сохранено");
    }
    QString canvasDivider() const override { return QStringLiteral("Разделитель"); }
    QString canvasTextBlock() const override { return QStringLiteral("Текст"); }
    QString canvasTextCardHint() const override { return QStringLiteral("Введите что-нибудь…"); }
    QString canvasShapeHint() const override { return QStringLiteral("Текст"); }

    /* The parentheses belong to the string, so the caller adds none around it: 2 gives "(2ч)". The
       three cardDuration methods cover whole hours, mixed values and minutes alone. They differ
       from the gap methods by these brackets, and in minutes also by spacing: "(45мин)" here
       against "45 мин" there. */
    QString cardDurationHours(int hours) const override { return QStringLiteral("(%1ч)").arg(hours); }
    /* Takes the hours and the leftover minutes, so 90 minutes is passed as 1 and 30 and gives "(1ч
       30мин)". The letter right after the digit in "%1ч" does not disturb the marker, because
       arg() reads digits only. Nothing is dropped when a part is zero; the caller picks
       cardDurationHours() or cardDurationMinutes() for that. */
    QString cardDurationHoursMinutes(int hours, int minutes) const override {
        return QStringLiteral("(%1ч %2мин)").arg(hours).arg(minutes);
    }
    QString cardDurationMinutes(int minutes) const override { return QStringLiteral("(%1мин)").arg(minutes); }
    QString overdue() const override { return QStringLiteral("Просроченные"); }
    QString noDate() const override { return QStringLiteral("Без даты"); }
    QString reschedule() const override { return QStringLiteral("Перенести"); }
    QString todayShort() const override { return QStringLiteral("Сег"); }
    QString save() const override { return QStringLiteral("Сохранить"); }
    QString activitiesTitle() const override { return QStringLiteral("Активности"); }
    /* A bare suffix without a leading space, so the caller supplies both the number and the gap
       before it. It ends in a period, unlike the "дн" in syncDaysAgo(), which stands in the middle
       of a phrase. */
    QString daysShortSuffix() const override { return QStringLiteral("дн."); }

    /* Puts the kind of activity before its title, so "Бег" becomes "Привычка: Бег". The word is a
       separate copy of typeHabit(), and the task and event versions likewise repeat typeTask() and
       typeEvent(). Renaming a type therefore means editing the notification texts too. */
    QString notificationTitleHabit(const QString &title) const override {
        return QStringLiteral("Привычка: ") + title;
    }
    QString notificationTitleTask(const QString &title) const override {
        return QStringLiteral("Задача: ") + title;
    }
    QString notificationTitleEvent(const QString &title) const override {
        return QStringLiteral("Событие: ") + title;
    }
    QString notificationStartingNow() const override { return QStringLiteral("Начинается сейчас"); }
    /* Gives "Начинается через 5 мин" for 5. Zero would read "через 0 мин", which is what
       notificationStartingNow() is for. Since the hour version takes whole hours, a lead time of
       90 minutes is stated exactly only through this method. */
    QString notificationStartsInMinutes(int minutes) const override {
        return QStringLiteral("Начинается через %1 мин").arg(minutes);
    }
    QString notificationStartsInHours(int hours) const override {
        return QStringLiteral("Начинается через %1 ч").arg(hours);
    }

    QString today() const override { return QStringLiteral("Сегодня"); }
    QString priorityBasic() const override { return QStringLiteral("Базовые"); }
    QString priorityMedium() const override { return QStringLiteral("Средний"); }
    QString priorityHigh() const override { return QStringLiteral("Высокий"); }
    QString priorityCritical() const override { return QStringLiteral("Критический"); }
    QString statusNotStarted() const override { return QStringLiteral("Не начато"); }
    QString statusInProgress() const override { return QStringLiteral("В процессе"); }
    QString statusCancelled() const override { return QStringLiteral("Отменено"); }
    QString typeHabit() const override { return QStringLiteral("Привычка"); }
    QString typeTask() const override { return QStringLiteral("Задача"); }
    QString typeEvent() const override { return QStringLiteral("Событие"); }
    QString periodicityNone() const override { return QStringLiteral("Без повторения"); }
    QString periodicityDaily() const override { return QStringLiteral("Ежедневно"); }
    QString periodicityWeekdays() const override { return QStringLiteral("Будние дни"); }
    QString periodicityWeekends() const override { return QStringLiteral("Выходные"); }
    QString periodicityWeekly() const override { return QStringLiteral("Еженедельно"); }
    QString periodicityMonthly() const override { return QStringLiteral("Ежемесячно"); }
    QString periodicityYearly() const override { return QStringLiteral("Ежегодно"); }
    QString periodicityCustom() const override { return QStringLiteral("Особое"); }
    QString changeTimeTitle() const override { return QStringLiteral("Изменить время?"); }
    /* The question and its answers form one set with onlyThis(), thisAndFollowing() and cancel().
       Both answers are neuter to agree with "событие" in this sentence, so replacing that noun
       with a feminine one such as "активность" means rewording the buttons as well. */
    QString changeTimeScopePrompt() const override {
        return QStringLiteral("Изменить время только для этого события или для этого и всех последующих?");
    }
    QString cancel() const override { return QStringLiteral("Отмена"); }
    QString onlyThis() const override { return QStringLiteral("Только это"); }
    QString thisAndFollowing() const override { return QStringLiteral("Это и последующие"); }
    QString statisticsTitle() const override { return QStringLiteral("Статистика"); }
    QString statsSectionDay() const override { return QStringLiteral("День"); }
    QString statsSectionLast7Days() const override { return QStringLiteral("Последние 7 дней"); }
    QString statsSectionThisMonth() const override { return QStringLiteral("Этот месяц"); }
    QString statsSectionThisYear() const override { return QStringLiteral("Этот год"); }
    QString statsSectionStreaks() const override { return QStringLiteral("Серии"); }
    QString streakCurrent() const override { return QStringLiteral("Текущая"); }
    QString streakBest() const override { return QStringLiteral("Лучшая"); }
    QString modeList() const override { return QStringLiteral("Список"); }
    QString modeDays() const override { return QStringLiteral("Дни"); }
    QString modeTimeline() const override { return QStringLiteral("Таймлайн"); }
    QString modeCalendar() const override { return QStringLiteral("Календарь"); }
    QString thisDay() const override { return QStringLiteral("На этот день"); }
    QString noActivities() const override { return QStringLiteral("Нет активностей"); }
    QString listColumnTitle() const override { return QStringLiteral("Название активности"); }
    QString listColumnDuration() const override { return QStringLiteral("Время выполнения"); }
    QString listColumnStatus() const override { return QStringLiteral("Статус работы"); }
    QString listColumnImportance() const override { return QStringLiteral("Важность"); }
    QString knowledgeBase() const override { return QStringLiteral("База знаний"); }
    QString listColumnRelated() const override { return QStringLiteral("Активности (к)"); }
    QString setStartTime() const override { return QStringLiteral("Установить время начала"); }
    QString setEndTime() const override { return QStringLiteral("Установить время завершения"); }
    QString removeTime() const override { return QStringLiteral("Убрать время"); }
    QString knowledgeAddRemove() const override { return QStringLiteral("Добавить/убрать записи"); }
    QString templates() const override { return QStringLiteral("Шаблоны"); }
    QString templatesForActivities() const override { return QStringLiteral("Шаблоны для активностей"); }
    QString filterHint() const override { return QStringLiteral("Фильтр…"); }
    QString noTemplatesYet() const override { return QStringLiteral("Пока нет шаблонов"); }
    QString renameTemplate() const override { return QStringLiteral("Переименовать шаблон"); }
    QString rename() const override { return QStringLiteral("Переименовать"); }
    QString duplicate() const override { return QStringLiteral("Дублировать"); }
    QString deleteAction() const override { return QStringLiteral("Удалить"); }
    /* Starts with a space so that it can be appended straight to a name: "Отчёт" becomes "Отчёт
       (копия)". Repeated duplication simply adds it again, as nothing here checks whether the name
       already ends with it. */
    QString copySuffix() const override { return QStringLiteral(" (копия)"); }
    QString openOriginal() const override { return QStringLiteral("Открыть оригинал"); }
    /* The order is part of the contract: Monday is at index 0 and Sunday at index 6.
       QDate::dayOfWeek() counts Monday as 1, so the index is that value minus one; Wednesday is 3,
       which leads to index 2 and "Ср". Starting the list on Sunday would shift every label. A new
       list is built at each call, so fetch it once before a loop. */
    QStringList weekdayShortNames() const override {
        return {QStringLiteral("Пн"), QStringLiteral("Вт"), QStringLiteral("Ср"), QStringLiteral("Чт"),
                QStringLiteral("Пт"), QStringLiteral("Сб"), QStringLiteral("Вс")};
    }
    QString nothingPlanned() const override { return QStringLiteral("Ничего не запланировано"); }
    QString noActivitiesForDay() const override { return QStringLiteral("На этот день нет активностей"); }
    QString addFirstActivityHint() const override {
        return QStringLiteral("Добавьте первую активность,\nчтобы спланировать день");
    }
    QString newActivity() const override { return QStringLiteral("Новая активность"); }
    QString nothingCompletedYet() const override { return QStringLiteral("Пока ничего не выполнено"); }
    QString remaining() const override { return QStringLiteral("Осталось"); }
    QString fullStatistics() const override { return QStringLiteral("Полная статистика"); }
    QString typeHabits() const override { return QStringLiteral("Привычки"); }
    QString typeTasks() const override { return QStringLiteral("Задачи"); }
    QString typeEvents() const override { return QStringLiteral("События"); }
    /* The number done comes first and the total second, matching the order of the markers: 3 and 5
       give "3 из 5 выполнено". The values are neither compared nor clamped, and a total of 0
       yields "0 из 0 выполнено". The caller should decide whether nothingPlanned() fits better
       then. */
    QString doneOfTotal(int done, int total) const override {
        return QStringLiteral("%1 из %2 выполнено").arg(done).arg(total);
    }
    QString searchActivitiesHint() const override { return QStringLiteral("Поиск активностей..."); }
    QString searchKnowledgeHint() const override { return QStringLiteral("Поиск в базе знаний..."); }
    QString searchTagsHint() const override { return QStringLiteral("Поиск тегов..."); }
    /* These three say that nothing exists yet, while the searchNothing texts and
       searchNoTagsFound() below say that the query matched nothing. searchTryAnotherQuery()
       belongs with the second group, as changing the query can't help when there is nothing to
       find. */
    QString searchNoActivities() const override { return QStringLiteral("Нет активностей"); }
    QString searchNoEntries() const override { return QStringLiteral("Нет записей"); }
    QString searchNoTags() const override { return QStringLiteral("Нет тегов"); }
    QString searchNothingInActivities() const override {
        return QStringLiteral("Ничего не найдено среди активностей");
    }
    QString searchNothingInKnowledge() const override {
        return QStringLiteral("Ничего не найдено в базе знаний");
    }
    QString searchNoTagsFound() const override { return QStringLiteral("Тегов не найдено"); }
    QString searchTryAnotherQuery() const override { return QStringLiteral("Попробуйте изменить запрос"); }
    QString databaseTitleHint() const override { return QStringLiteral("База данных"); }
    QString databaseUntitled() const override { return QStringLiteral("Без названия"); }
    QString databaseEnterTitle() const override { return QStringLiteral("Введите название"); }
    QString databasePropertyMark() const override { return QStringLiteral("Аа"); }
    QString databaseNoStatus() const override { return QStringLiteral("Без статуса"); }
    QString databaseNoDate() const override { return QStringLiteral("Без даты"); }
    QString databaseNewPage() const override { return QStringLiteral("Новая страница"); }
    QString databaseNewRow() const override { return QStringLiteral("Создать"); }
    QString databaseAddCard() const override { return QStringLiteral("Добавить карточку"); }
    /* The plus sign is part of the text, so a button using it should not add a plus icon of its
       own. What the method name calls a group is shown to the user as a column, "столбец";
       databaseGroupNameHint() and databaseDefaultNewGroup() use the same noun and should stay in
       step. */
    QString databaseAddGroup() const override { return QStringLiteral("+ Добавить столбец"); }
    QString databaseGroupNameHint() const override { return QStringLiteral("Название столбца"); }
    QString databaseOpenAsPage() const override { return QStringLiteral("Открыть как страницу"); }
    QString databaseAddProperty() const override { return QStringLiteral("Добавить свойство"); }
    QString databasePleaseEnterTitle() const override {
        return QStringLiteral("Пожалуйста, введите название");
    }
    QString databaseViewTable() const override { return QStringLiteral("Таблица"); }
    QString databaseViewTimeline() const override { return QStringLiteral("Таймлайн"); }
    QString databaseViewGallery() const override { return QStringLiteral("Галерея"); }
    QString databaseViewBoard() const override { return QStringLiteral("Доска"); }
    QString databaseTypeText() const override { return QStringLiteral("Текст"); }
    QString databaseTypeNumber() const override { return QStringLiteral("Число"); }
    QString databaseTypeSelect() const override { return QStringLiteral("Выбор"); }
    QString databaseTypeMultiSelect() const override { return QStringLiteral("Мультивыбор"); }
    QString databaseTypeDate() const override { return QStringLiteral("Дата"); }
    QString databaseTypeCheckbox() const override { return QStringLiteral("Флажок"); }
    QString databaseDeleteProperty() const override { return QStringLiteral("Удалить свойство"); }
    QString databaseDeleteRow() const override { return QStringLiteral("Удалить строку"); }
    QString databaseAddPropertyHeader() const override { return QStringLiteral("Добавить свойство"); }
    QString databaseDeleteView() const override { return QStringLiteral("Удалить вид"); }
    QString databaseDuplicateView() const override { return QStringLiteral("Дублировать"); }
    /* Reads as the start of a phrase that databaseFullPage() or databasePopup() finishes:
       "Открывать страницы" followed by "На весь экран" or "Во всплывающем окне". Reword the three
       together, or the label and its choices stop fitting. */
    QString databaseOpenPagesAs() const override { return QStringLiteral("Открывать страницы"); }
    QString databaseFullPage() const override { return QStringLiteral("На весь экран"); }
    QString databasePopup() const override { return QStringLiteral("Во всплывающем окне"); }
    QString databaseShowProperties() const override {
        return QStringLiteral("Показывать свойства на странице");
    }
    QString databaseShowCardContent() const override {
        return QStringLiteral("Показывать содержимое карточек");
    }
    QString databaseToday() const override { return QStringLiteral("Сегодня"); }
    QString databaseClearDate() const override { return QStringLiteral("Очистить"); }
    QString databasePropertyName() const override { return QStringLiteral("Название свойства"); }
    QString databaseTypeHeading() const override { return QStringLiteral("Тип"); }
    QString databaseOptionsHeading() const override { return QStringLiteral("Варианты"); }
    QString databaseSearchOrAddOption() const override {
        return QStringLiteral("Найдите или добавьте вариант");
    }
    QString databaseDone() const override { return QStringLiteral("Готово"); }
    /* Returns the same word as databaseTypeHeading(), but heads the choice of a view's layout
       rather than a property's type. Keeping them apart allows one to be reworded without touching
       the other. */
    QString databaseLayoutHeading() const override { return QStringLiteral("Тип"); }
    QString databaseViewName() const override { return QStringLiteral("Название вида"); }
    QString databaseAddView() const override { return QStringLiteral("Добавить вид"); }
    QString databaseDefaultProperty() const override { return QStringLiteral("Свойство"); }
    QString databaseDefaultNameColumn() const override { return QStringLiteral("Название"); }
    QString databaseDefaultDate() const override { return QStringLiteral("Дата"); }
    QString databaseDefaultStatus() const override { return QStringLiteral("Статус"); }
    /* The three starting statuses are worded separately from those of activities. "В процессе"
       happens to equal statusInProgress(), but the last one is "Готово" where statusCompleted()
       says "Завершено". Code should not link the two kinds of status by comparing their texts. */
    QString databaseDefaultToDo() const override { return QStringLiteral("К выполнению"); }
    QString databaseDefaultInProgress() const override { return QStringLiteral("В процессе"); }
    QString databaseDefaultDone() const override { return QStringLiteral("Готово"); }
    QString databaseDefaultNewGroup() const override { return QStringLiteral("Новый столбец"); }
    /* Offers to create an option from what the user typed: "Срочно" gives "Создать «Срочно»". The
       query is neither trimmed nor checked, so an empty one gives «» and spaces are shown as
       typed. The caller should test for both before offering the choice. */
    QString databaseCreateOption(const QString &query) const override {
        return QStringLiteral("Создать «%1»").arg(query);
    }
};
