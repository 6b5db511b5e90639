#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_texts.h"

#include <array>

namespace {

ActivityDetailTexts makeEnglish() {
    ActivityDetailTexts t;
    t.russian = false;
    t.newActivity = QStringLiteral("New activity");
    t.done = QStringLiteral("Done");
    t.clear = QStringLiteral("Clear");
    t.today = QStringLiteral("Today");
    t.cancel = QStringLiteral("Cancel");
    t.deleteAction = QStringLiteral("Delete");
    t.add = QStringLiteral("Add");
    t.selectedSuffix = QStringLiteral(" selected");
    t.enterTitle = QStringLiteral("Enter title");
    t.enterDescription = QStringLiteral("Enter description");
    t.titleTooLong = QStringLiteral("Title must contain at most 2000 characters");
    t.descriptionTooLong = QStringLiteral("Description must contain at most 5000 characters");
    t.pleaseEnterTitle = QStringLiteral("Please enter a title");
    t.savedAsTemplate = QStringLiteral("Saved as template");
    t.sectionMain = QStringLiteral("Main");
    t.sectionWhen = QStringLiteral("When");
    t.sectionNotification = QStringLiteral("Notification");
    t.sectionRecurrence = QStringLiteral("Recurrence");
    t.sectionDetails = QStringLiteral("Details");
    t.sectionAppearance = QStringLiteral("Appearance");
    t.sectionLinks = QStringLiteral("Links");
    t.sectionDisplay = QStringLiteral("Display");
    t.sectionTemplates = QStringLiteral("Templates");
    t.sectionDangerZone = QStringLiteral("Danger zone");
    t.start = QStringLiteral("Start");
    t.end = QStringLiteral("End");
    t.date = QStringLiteral("Date");
    t.time = QStringLiteral("Time");
    t.startDate = QStringLiteral("Start date");
    t.endDate = QStringLiteral("End date");
    t.startTime = QStringLiteral("Start time");
    t.endTime = QStringLiteral("End time");
    t.type = QStringLiteral("Type");
    t.status = QStringLiteral("Status");
    t.priority = QStringLiteral("Priority");
    t.recurrenceField = QStringLiteral("Recurrence");
    t.recurrencePicker = QStringLiteral("Recurrence");
    t.notification = QStringLiteral("Notification");
    t.noNotification = QStringLiteral("No notification");
    t.atStartTime = QStringLiteral("At start time");
    t.dateHint = QStringLiteral("DD.MM.YYYY");
    t.timeHint = QStringLiteral("HH:MM");
    t.enterDate = QStringLiteral("Enter date");
    t.invalidDate = QStringLiteral("Invalid date");
    t.enterTime = QStringLiteral("Enter time");
    t.invalidTime = QStringLiteral("Invalid time");
    t.every = QStringLiteral("Every");
    t.repeat = QStringLiteral("Repeat");
    t.times = QStringLiteral("times");
    t.indefinitely = QStringLiteral("Indefinitely");
    t.byDate = QStringLiteral("By date");
    t.afterCount = QStringLiteral("After N times");
    t.selectDate = QStringLiteral("Select date");
    t.until = QStringLiteral("Until ");
    t.days = QStringLiteral("Days");
    t.weeks = QStringLiteral("Weeks");
    t.months = QStringLiteral("Months");
    t.dayOfMonth = QStringLiteral("Day of month");
    t.weekOfMonth = QStringLiteral("Week of month");
    t.lastDay = QStringLiteral("Last day");
    t.color = QStringLiteral("Color");
    t.icon = QStringLiteral("Icon");
    t.chooseIcon = QStringLiteral("Choose an icon");
    t.iconSelected = QStringLiteral("Icon selected");
    t.choose = QStringLiteral("Choose");
    t.selectedIcon = QStringLiteral("Selected");
    t.tags = QStringLiteral("Tags");
    t.entries = QStringLiteral("Entries");
    t.knowledgeEntries = QStringLiteral("Knowledge base entries");
    t.linkedActivities = QStringLiteral("Linked activities");
    t.knowledgeSearchHint = QStringLiteral("Search knowledge base...");
    t.knowledgeNoMatch = QStringLiteral("No entries found");
    t.knowledgeEmpty = QStringLiteral("No entries");
    t.activitySearchHint = QStringLiteral("Search activities...");
    t.activityNoMatch = QStringLiteral("No activities found");
    t.activityEmpty = QStringLiteral("No active activities");
    t.linkType = QStringLiteral("Link type");
    t.simpleLink = QStringLiteral("Simple link");
    t.simpleAction = QStringLiteral("Simple ↔");
    t.simpleSubtitle = QStringLiteral("Bidirectional link ↔");
    t.childLink = QStringLiteral("Child");
    t.childAction = QStringLiteral("Child ↓");
    t.childSubtitle = QStringLiteral("Selected activity will become a child ↓");
    t.parentLink = QStringLiteral("Parent");
    t.parentAction = QStringLiteral("Parent ↑");
    t.parentSubtitle = QStringLiteral("Selected activity will become the parent ↑");
    t.loopRefused = QStringLiteral("Can't set that as a parent — it would create a loop.");
    t.timeline = QStringLiteral("Timeline");
    t.list = QStringLiteral("List");
    t.categories = QStringLiteral("Categories");
    t.activity = QStringLiteral("Activity");
    t.saveAsTemplate = QStringLiteral("Save as template");
    t.deleteActivity = QStringLiteral("Delete activity");
    t.applyChangeTitle = QStringLiteral("Apply change?");
    t.applyChangeText = QStringLiteral("Apply to this instance or to this and all following?");
    t.onlyThis = QStringLiteral("Only this");
    t.thisAndFollowing = QStringLiteral("This and following");
    t.deleteRecurringTitle = QStringLiteral("Delete recurring event?");
    t.deleteRecurringText = QStringLiteral("Choose which events you want to delete:");
    t.deleteSimpleTitle = QStringLiteral("Delete activity?");
    t.deleteSimpleText = QStringLiteral("This action cannot be undone");
    return t;
}

ActivityDetailTexts makeRussian() {
    ActivityDetailTexts t;
    t.russian = true;
    t.newActivity = QStringLiteral("Новая активность");
    t.done = QStringLiteral("Готово");
    t.clear = QStringLiteral("Очистить");
    t.today = QStringLiteral("Сегодня");
    t.cancel = QStringLiteral("Отмена");
    t.deleteAction = QStringLiteral("Удалить");
    t.add = QStringLiteral("Добавить");
    t.selectedSuffix = QStringLiteral(" выбрано");
    t.enterTitle = QStringLiteral("Введите название");
    t.enterDescription = QStringLiteral("Введите описание");
    t.titleTooLong = QStringLiteral("Название должно содержать не более 2000 символов");
    t.descriptionTooLong = QStringLiteral("Описание должно содержать не более 5000 символов");
    t.pleaseEnterTitle = QStringLiteral("Пожалуйста, введите название");
    t.savedAsTemplate = QStringLiteral("Сохранено как шаблон");
    t.sectionMain = QStringLiteral("Основное");
    t.sectionWhen = QStringLiteral("Когда");
    t.sectionNotification = QStringLiteral("Уведомление");
    t.sectionRecurrence = QStringLiteral("Повторение");
    t.sectionDetails = QStringLiteral("Детали");
    t.sectionAppearance = QStringLiteral("Оформление");
    t.sectionLinks = QStringLiteral("Связи");
    t.sectionDisplay = QStringLiteral("Отображение");
    t.sectionTemplates = QStringLiteral("Шаблоны");
    t.sectionDangerZone = QStringLiteral("Опасная зона");
    t.start = QStringLiteral("Начало");
    t.end = QStringLiteral("Конец");
    t.date = QStringLiteral("Дата");
    t.time = QStringLiteral("Время");
    t.startDate = QStringLiteral("Дата начала");
    t.endDate = QStringLiteral("Дата окончания");
    t.startTime = QStringLiteral("Время начала");
    t.endTime = QStringLiteral("Время окончания");
    t.type = QStringLiteral("Тип");
    t.status = QStringLiteral("Статус");
    t.priority = QStringLiteral("Приоритет");
    t.recurrenceField = QStringLiteral("Повторение");
    t.recurrencePicker = QStringLiteral("Повторяемость");
    t.notification = QStringLiteral("Уведомление");
    t.noNotification = QStringLiteral("Без уведомления");
    t.atStartTime = QStringLiteral("В момент начала");
    t.dateHint = QStringLiteral("ДД.ММ.ГГГГ");
    t.timeHint = QStringLiteral("ЧЧ:ММ");
    t.enterDate = QStringLiteral("Введите дату");
    t.invalidDate = QStringLiteral("Неверная дата");
    t.enterTime = QStringLiteral("Введите время");
    t.invalidTime = QStringLiteral("Неверное время");
    t.every = QStringLiteral("Каждые");
    t.repeat = QStringLiteral("Повторить");
    t.times = QStringLiteral("раз");
    t.indefinitely = QStringLiteral("Бесконечно");
    t.byDate = QStringLiteral("По дате");
    t.afterCount = QStringLiteral("После N раз");
    t.selectDate = QStringLiteral("Выберите дату");
    t.until = QStringLiteral("До ");
    t.days = QStringLiteral("Дней");
    t.weeks = QStringLiteral("Недель");
    t.months = QStringLiteral("Месяцев");
    t.dayOfMonth = QStringLiteral("День месяца");
    t.weekOfMonth = QStringLiteral("Неделя месяца");
    t.lastDay = QStringLiteral("Последний день");
    t.color = QStringLiteral("Цвет");
    t.icon = QStringLiteral("Иконка");
    t.chooseIcon = QStringLiteral("Выберите иконку");
    t.iconSelected = QStringLiteral("Иконка выбрана");
    t.choose = QStringLiteral("Выберите");
    t.selectedIcon = QStringLiteral("Выбрана");
    t.tags = QStringLiteral("Теги");
    t.entries = QStringLiteral("Записи");
    t.knowledgeEntries = QStringLiteral("Записи базы знаний");
    t.linkedActivities = QStringLiteral("Связанные активности");
    t.knowledgeSearchHint = QStringLiteral("Поиск в базе знаний...");
    t.knowledgeNoMatch = QStringLiteral("Записей не найдено");
    t.knowledgeEmpty = QStringLiteral("Нет записей");
    t.activitySearchHint = QStringLiteral("Поиск активностей...");
    t.activityNoMatch = QStringLiteral("Активностей не найдено");
    t.activityEmpty = QStringLiteral("Нет активных активностей");
    t.linkType = QStringLiteral("Тип связи");
    t.simpleLink = QStringLiteral("Простая связь");
    t.simpleAction = QStringLiteral("Простая ↔");
    t.simpleSubtitle = QStringLiteral("Двусторонняя связь ↔");
    t.childLink = QStringLiteral("Дочерняя");
    t.childAction = QStringLiteral("Дочерняя ↓");
    t.childSubtitle = QStringLiteral("Выбранная активность станет дочерней ↓");
    t.parentLink = QStringLiteral("Родительская");
    t.parentAction = QStringLiteral("Родительская ↑");
    t.parentSubtitle = QStringLiteral("Выбранная активность станет родительской ↑");
    t.loopRefused = QStringLiteral("Нельзя назначить родителем — получится петля.");
    t.timeline = QStringLiteral("Таймлайн");
    t.list = QStringLiteral("Список");
    t.categories = QStringLiteral("Категории");
    t.activity = QStringLiteral("Активность");
    t.saveAsTemplate = QStringLiteral("Сохранить как шаблон");
    t.deleteActivity = QStringLiteral("Удалить активность");
    t.applyChangeTitle = QStringLiteral("Применить изменение?");
    t.applyChangeText = QStringLiteral("Применить к этому экземпляру или к этому и всем последующим?");
    t.onlyThis = QStringLiteral("Только это");
    t.thisAndFollowing = QStringLiteral("Это и последующие");
    t.deleteRecurringTitle = QStringLiteral("Удалить повторяющееся событие?");
    t.deleteRecurringText = QStringLiteral("Выберите, какие события вы хотите удалить:");
    t.deleteSimpleTitle = QStringLiteral("Удалить активность?");
    t.deleteSimpleText = QStringLiteral("Это действие нельзя отменить");
    return t;
}

} // namespace

const ActivityDetailTexts &ActivityDetailTexts::english() {
    static const ActivityDetailTexts texts = makeEnglish();
    return texts;
}

const ActivityDetailTexts &ActivityDetailTexts::russianTexts() {
    static const ActivityDetailTexts texts = makeRussian();
    return texts;
}

const ActivityDetailTexts &ActivityDetailTexts::forLocale(QStringView localeName) {
    return localeName.startsWith(u"ru", Qt::CaseInsensitive) ? russianTexts() : english();
}

QString ActivityDetailTexts::linkTypePrompt(const QString &title) const {
    return russian ? QStringLiteral("Выберите тип связи с «%1»").arg(title)
                   : QStringLiteral("Select link type with \"%1\"").arg(title);
}

QString ActivityDetailTexts::linkTypeWith(const QString &title) const {
    return russian ? QStringLiteral("С «%1»").arg(title) : QStringLiteral("With \"%1\"").arg(title);
}

QString ActivityDetailTexts::weekdayShort(int weekday) const {
    static constexpr std::array<const char16_t *, 7> en{u"Mo", u"Tu", u"We", u"Th", u"Fr", u"Sa", u"Su"};
    static constexpr std::array<const char16_t *, 7> ru{u"Пн", u"Вт", u"Ср", u"Чт", u"Пт", u"Сб", u"Вс"};
    if (weekday < 1 || weekday > 7) return {};
    return QString::fromUtf16(russian ? ru[weekday - 1] : en[weekday - 1]);
}

QString ActivityDetailTexts::weekOfMonthLabel(int week) const {
    if (week == -1) return russian ? QStringLiteral("Последняя") : QStringLiteral("Last");
    static constexpr std::array<const char16_t *, 4> en{u"1st", u"2nd", u"3rd", u"4th"};
    if (week < 1 || week > 4) return {};
    return russian ? QStringLiteral("%1-я").arg(week) : QString::fromUtf16(en[week - 1]);
}
