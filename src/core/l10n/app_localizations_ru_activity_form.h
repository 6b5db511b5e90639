/*
 * Gives the Russian wording for editing an activity: labels, field hints, input errors, recurrence
 * and reminder choices, links to other activities, and the questions put before a change or a
 * deletion. The class holds no state, so its methods may be called in any order, and each answer
 * comes from a literal alone or from a literal and its arguments. Arguments go in as given, with
 * no range check and no choice of plural form, so the wording around a number has to suit whatever
 * number arrives.
 */
#pragma once

#include "core/l10n/app_localizations.h"

// The Russian texts of the activity form, the part of the Russian catalogue that only the form shows.
class AppLocalizationsRuActivityForm : public AppLocalizations {
public:
    QString activityFormDone() const override { return QStringLiteral("Готово"); }
    QString activityFormClear() const override { return QStringLiteral("Очистить"); }
    QString activityFormAdd() const override { return QStringLiteral("Добавить"); }
    // The leading space belongs to the text: put straight after a count of 3 it reads "3 выбрано",
    // and trimming it would run the two together.
    QString activityFormSelectedSuffix() const override { return QStringLiteral(" выбрано"); }
    QString activityFormEnterTitle() const override { return QStringLiteral("Введите название"); }
    QString activityFormEnterDescription() const override { return QStringLiteral("Введите описание"); }
    QString activityFormTitleTooLong() const override {
        // The limit is written into the text and no argument fills it, so a new limit must be
        // entered here by hand. The noun must then still agree: 2000 takes "символов", but 2001
        // would take "символа".
        return QStringLiteral("Название должно содержать не более 2000 символов");
    }
    QString activityFormDescriptionTooLong() const override {
        return QStringLiteral("Описание должно содержать не более 5000 символов");
    }
    QString activityFormPleaseEnterTitle() const override {
        return QStringLiteral("Пожалуйста, введите название");
    }
    QString activityFormSavedAsTemplate() const override { return QStringLiteral("Сохранено как шаблон"); }
    QString activityFormSectionMain() const override { return QStringLiteral("Основное"); }
    QString activityFormSectionWhen() const override { return QStringLiteral("Когда"); }
    QString activityFormSectionNotification() const override { return QStringLiteral("Уведомление"); }
    // Reads the same as the field label activityFormRecurrence, while the picker's title uses a
    // different word; rewording one leaves the others as they are.
    QString activityFormSectionRecurrence() const override { return QStringLiteral("Повторение"); }
    QString activityFormSectionDetails() const override { return QStringLiteral("Детали"); }
    QString activityFormSectionAppearance() const override { return QStringLiteral("Оформление"); }
    QString activityFormSectionLinks() const override { return QStringLiteral("Связи"); }
    QString activityFormSectionDisplay() const override { return QStringLiteral("Отображение"); }
    QString activityFormSectionTemplates() const override { return QStringLiteral("Шаблоны"); }
    QString activityFormSectionDangerZone() const override { return QStringLiteral("Опасная зона"); }
    QString activityFormStart() const override { return QStringLiteral("Начало"); }
    QString activityFormEnd() const override { return QStringLiteral("Конец"); }
    QString activityFormDate() const override { return QStringLiteral("Дата"); }
    QString activityFormTime() const override { return QStringLiteral("Время"); }
    QString activityFormStartDate() const override { return QStringLiteral("Дата начала"); }
    QString activityFormEndDate() const override { return QStringLiteral("Дата окончания"); }
    QString activityFormStartTime() const override { return QStringLiteral("Время начала"); }
    QString activityFormEndTime() const override { return QStringLiteral("Время окончания"); }
    QString activityFormType() const override { return QStringLiteral("Тип"); }
    QString activityFormStatus() const override { return QStringLiteral("Статус"); }
    QString activityFormPriority() const override { return QStringLiteral("Приоритет"); }
    QString activityFormRecurrence() const override { return QStringLiteral("Повторение"); }
    QString activityFormRecurrencePickerTitle() const override { return QStringLiteral("Повторяемость"); }
    QString activityFormNotification() const override { return QStringLiteral("Уведомление"); }
    QString activityFormNoNotification() const override { return QStringLiteral("Без уведомления"); }
    QString activityFormAtStartTime() const override { return QStringLiteral("В момент начала"); }
    // The hints show the shape of a value, one letter to a digit: two for the day, month, hour and
    // minute, four for the year.
    QString activityFormDayHint() const override { return QStringLiteral("ДД"); }
    // Equal to the minute hint, because the Russian words for month and minute both begin with
    // "М"; only the field's place tells them apart.
    QString activityFormMonthHint() const override { return QStringLiteral("ММ"); }
    QString activityFormYearHint() const override { return QStringLiteral("ГГГГ"); }
    QString activityFormHourHint() const override { return QStringLiteral("ЧЧ"); }
    QString activityFormMinuteHint() const override { return QStringLiteral("ММ"); }
    QString activityFormEnterDate() const override { return QStringLiteral("Введите дату"); }
    // The adjective follows the noun's gender, "Неверная" for a date and "Неверное" for a time, so
    // the two messages cannot share one word.
    QString activityFormInvalidDate() const override { return QStringLiteral("Неверная дата"); }
    QString activityFormEnterTime() const override { return QStringLiteral("Введите время"); }
    QString activityFormInvalidTime() const override { return QStringLiteral("Неверное время"); }
    QString activityFormEvery() const override { return QStringLiteral("Каждые"); }
    QString activityFormRepeat() const override { return QStringLiteral("Повторить"); }
    QString activityFormTimes() const override { return QStringLiteral("раз"); }
    QString activityFormIndefinitely() const override { return QStringLiteral("Бесконечно"); }
    QString activityFormByDate() const override { return QStringLiteral("По дате"); }
    // The N is a plain letter of the label, not a placeholder; no count replaces it here.
    QString activityFormAfterCount() const override { return QStringLiteral("После N раз"); }
    QString activityFormSelectDate() const override { return QStringLiteral("Выберите дату"); }
    // The trailing space separates the word from the date put after it; without it the two would
    // touch.
    QString activityFormUntil() const override { return QStringLiteral("До "); }
    // The three units are genitive plurals, the form that follows 5, and are capitalised to stand
    // alone, unlike the short lower-case units below.
    QString activityFormUnitDays() const override { return QStringLiteral("Дней"); }
    QString activityFormUnitWeeks() const override { return QStringLiteral("Недель"); }
    QString activityFormUnitMonths() const override { return QStringLiteral("Месяцев"); }
    QString activityFormDayOfMonth() const override { return QStringLiteral("День месяца"); }
    QString activityFormWeekOfMonth() const override { return QStringLiteral("Неделя месяца"); }
    QString activityFormLastDay() const override { return QStringLiteral("Последний день"); }
    // Feminine because the unsaid noun is "неделя"; it closes the series "1-я", "2-я" of
    // activityFormWeekOrdinal. The last day above names its noun and needs no such context.
    QString activityFormLastWeek() const override { return QStringLiteral("Последняя"); }
    // The abbreviation stays the same for 1, 2 and 5, where the full word would change: день, дня,
    // дней.
    QString activityFormIntervalDays() const override { return QStringLiteral("дн."); }
    QString activityFormIntervalWeeks() const override { return QStringLiteral("нед."); }
    QString activityFormIntervalMonths() const override { return QStringLiteral("мес."); }
    QString activityFormIntervalYears() const override { return QStringLiteral("лет"); }
    // Spells the noun out, which is right for exactly one hour; activityFormHoursBefore(1) gives
    // the shorter "За 1 ч" instead.
    QString activityFormOneHourBefore() const override { return QStringLiteral("За 1 час"); }
    QString activityFormOneDayBefore() const override { return QStringLiteral("За 1 день"); }
    QString activityFormColor() const override { return QStringLiteral("Цвет"); }
    QString activityFormIcon() const override { return QStringLiteral("Иконка"); }
    QString activityFormChooseIcon() const override { return QStringLiteral("Выберите иконку"); }
    QString activityFormIconSelected() const override { return QStringLiteral("Иконка выбрана"); }
    QString activityFormChoose() const override { return QStringLiteral("Выберите"); }
    // Feminine to agree with "иконка", so it cannot serve as a general word for a chosen item.
    QString activityFormIconChosen() const override { return QStringLiteral("Выбрана"); }
    QString activityFormTags() const override { return QStringLiteral("Теги"); }
    QString activityFormEntries() const override { return QStringLiteral("Записи"); }
    QString activityFormKnowledgeEntries() const override { return QStringLiteral("Записи базы знаний"); }
    QString activityFormLinkedActivities() const override { return QStringLiteral("Связанные активности"); }
    QString activityFormKnowledgeSearchHint() const override {
        return QStringLiteral("Поиск в базе знаний...");
    }
    QString activityFormKnowledgeNoMatch() const override { return QStringLiteral("Записей не найдено"); }
    QString activityFormKnowledgeEmpty() const override { return QStringLiteral("Нет записей"); }
    QString activityFormActivitySearchHint() const override { return QStringLiteral("Поиск активностей..."); }
    // Says that a search found nothing, while the next text says that there are no active
    // activities at all.
    QString activityFormActivityNoMatch() const override { return QStringLiteral("Активностей не найдено"); }
    QString activityFormActivityEmpty() const override { return QStringLiteral("Нет активных активностей"); }
    QString activityFormLinkType() const override { return QStringLiteral("Тип связи"); }
    QString activityFormSimpleLink() const override { return QStringLiteral("Простая связь"); }
    // The arrow carries the direction of the link: ↔ both ways, ↓ to a child, ↑ to a parent. The
    // subtitles end in the same arrows, so each pair must change together.
    QString activityFormSimpleAction() const override { return QStringLiteral("Простая ↔"); }
    QString activityFormSimpleSubtitle() const override { return QStringLiteral("Двусторонняя связь ↔"); }
    QString activityFormChildLink() const override { return QStringLiteral("Дочерняя"); }
    QString activityFormChildAction() const override { return QStringLiteral("Дочерняя ↓"); }
    QString activityFormChildSubtitle() const override {
        // The direction is told from the side of the activity picked: it becomes the child. The
        // parent subtitle is the mirror case, and swapping the two would reverse what the user
        // agrees to.
        return QStringLiteral("Выбранная активность станет дочерней ↓");
    }
    QString activityFormParentLink() const override { return QStringLiteral("Родительская"); }
    QString activityFormParentAction() const override { return QStringLiteral("Родительская ↑"); }
    QString activityFormParentSubtitle() const override {
        return QStringLiteral("Выбранная активность станет родительской ↑");
    }
    QString activityFormLoopRefused() const override {
        // Names the reason for the refusal: if B is already below A, making B the parent of A
        // would close a circle.
        return QStringLiteral("Нельзя назначить родителем — получится петля.");
    }
    QString activityFormTimeline() const override { return QStringLiteral("Таймлайн"); }
    QString activityFormList() const override { return QStringLiteral("Список"); }
    QString activityFormCategories() const override { return QStringLiteral("Категории"); }
    QString activityFormActivity() const override { return QStringLiteral("Активность"); }
    QString activityFormSaveAsTemplate() const override { return QStringLiteral("Сохранить как шаблон"); }
    QString activityFormDeleteActivity() const override { return QStringLiteral("Удалить активность"); }
    QString applyChangeTitle() const override { return QStringLiteral("Применить изменение?"); }
    QString applyChangePrompt() const override {
        // Names two scopes, this occurrence alone or this one with all later ones; the choices
        // shown beside it have to match them, and neither reaches earlier occurrences.
        return QStringLiteral("Применить к этому экземпляру или к этому и всем последующим?");
    }
    QString deleteRecurringTitle() const override { return QStringLiteral("Удалить повторяющееся событие?"); }
    QString deleteRecurringPrompt() const override {
        // Ends in a colon because the choices are expected to follow it.
        return QStringLiteral("Выберите, какие события вы хотите удалить:");
    }
    QString deleteActivityTitle() const override { return QStringLiteral("Удалить активность?"); }
    QString deleteActivityPrompt() const override { return QStringLiteral("Это действие нельзя отменить"); }
    // The ending "-я" agrees with the feminine "неделя" and suits any number: 2 gives "2-я". The
    // last week has its own text, activityFormLastWeek.
    QString activityFormWeekOrdinal(int week) const override { return QStringLiteral("%1-я").arg(week); }
    QString activityFormMinutesBefore(int minutes) const override {
        // Minutes are not turned into hours: 90 gives "За 90 мин". The caller picks the method
        // that fits the interval.
        return QStringLiteral("За %1 мин").arg(minutes);
    }
    QString activityFormHoursBefore(int hours) const override { return QStringLiteral("За %1 ч").arg(hours); }
    QString activityFormHoursMinutesBefore(int hours, int minutes) const override {
        // The first arg fills %1 and the second %2, so the order of the calls matters: 1 and 30
        // give "За 1 ч 30 мин". A zero is not dropped: 2 and 0 give "За 2 ч 0 мин".
        return QStringLiteral("За %1 ч %2 мин").arg(hours).arg(minutes);
    }
    QString activityFormLinkTypePrompt(const QString &title) const override {
        // The title is inserted as typed, and an empty one leaves bare quotes «». With a single
        // arg call, a "%1" inside the title itself is not replaced again.
        return QStringLiteral("Выберите тип связи с «%1»").arg(title);
    }
    QString activityFormLinkTypeWith(const QString &title) const override {
        return QStringLiteral("С «%1»").arg(title);
    }
};
