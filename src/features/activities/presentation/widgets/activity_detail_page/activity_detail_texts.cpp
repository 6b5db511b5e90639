/*
 * Copies the form's wording out of a localization catalogue into a plain struct and keeps the
 * catalogue for phrases that need a title, a number or a weekday. The of function does the
 * copying; english and russianTexts each run it once and keep the result, and forLocale picks
 * between those two by language. Views can therefore hold references or copies without loading
 * anything again. The phrase methods go through the stored catalogue, so they work only on a
 * struct that of has filled.
 */
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_texts.h"

#include "shared/utils/app_localizations_x.h"

#include <QStringList>

// The catalogue must not be null, as it is read at once. A field added to the struct needs its
// line here too: a forgotten one raises no error and simply stays an empty string.
ActivityDetailTexts ActivityDetailTexts::of(std::shared_ptr<const AppLocalizations> catalogue) {
    // This reference points into the object that the shared pointer owns, and every line below
    // reads through it.
    const AppLocalizations &l10n = *catalogue;
    ActivityDetailTexts t;
    // This line and the next five use messages without the activityForm prefix, so their wording
    // is not specific to the form in the catalogue.
    t.newActivity = l10n.newActivity();
    t.today = l10n.today();
    t.cancel = l10n.cancel();
    t.deleteAction = l10n.deleteAction();
    t.onlyThis = l10n.onlyThis();
    t.thisAndFollowing = l10n.thisAndFollowing();
    t.done = l10n.activityFormDone();
    t.clear = l10n.activityFormClear();
    t.add = l10n.activityFormAdd();
    t.selectedSuffix = l10n.activityFormSelectedSuffix();
    t.enterTitle = l10n.activityFormEnterTitle();
    t.enterDescription = l10n.activityFormEnterDescription();
    t.titleTooLong = l10n.activityFormTitleTooLong();
    t.descriptionTooLong = l10n.activityFormDescriptionTooLong();
    t.pleaseEnterTitle = l10n.activityFormPleaseEnterTitle();
    t.savedAsTemplate = l10n.activityFormSavedAsTemplate();
    t.sectionMain = l10n.activityFormSectionMain();
    t.sectionWhen = l10n.activityFormSectionWhen();
    t.sectionNotification = l10n.activityFormSectionNotification();
    t.sectionRecurrence = l10n.activityFormSectionRecurrence();
    t.sectionDetails = l10n.activityFormSectionDetails();
    t.sectionAppearance = l10n.activityFormSectionAppearance();
    t.sectionLinks = l10n.activityFormSectionLinks();
    t.sectionDisplay = l10n.activityFormSectionDisplay();
    t.sectionTemplates = l10n.activityFormSectionTemplates();
    t.sectionDangerZone = l10n.activityFormSectionDangerZone();
    t.start = l10n.activityFormStart();
    t.end = l10n.activityFormEnd();
    t.date = l10n.activityFormDate();
    t.time = l10n.activityFormTime();
    t.startDate = l10n.activityFormStartDate();
    t.endDate = l10n.activityFormEndDate();
    t.startTime = l10n.activityFormStartTime();
    t.endTime = l10n.activityFormEndTime();
    t.type = l10n.activityFormType();
    t.status = l10n.activityFormStatus();
    t.priority = l10n.activityFormPriority();
    t.recurrenceField = l10n.activityFormRecurrence();
    t.recurrencePicker = l10n.activityFormRecurrencePickerTitle();
    t.notification = l10n.activityFormNotification();
    t.noNotification = l10n.activityFormNoNotification();
    t.atStartTime = l10n.activityFormAtStartTime();
    t.enterDate = l10n.activityFormEnterDate();
    t.invalidDate = l10n.activityFormInvalidDate();
    t.enterTime = l10n.activityFormEnterTime();
    t.invalidTime = l10n.activityFormInvalidTime();
    t.every = l10n.activityFormEvery();
    t.repeat = l10n.activityFormRepeat();
    t.times = l10n.activityFormTimes();
    t.indefinitely = l10n.activityFormIndefinitely();
    t.byDate = l10n.activityFormByDate();
    t.afterCount = l10n.activityFormAfterCount();
    t.selectDate = l10n.activityFormSelectDate();
    t.until = l10n.activityFormUntil();
    t.days = l10n.activityFormUnitDays();
    t.weeks = l10n.activityFormUnitWeeks();
    t.months = l10n.activityFormUnitMonths();
    t.dayOfMonth = l10n.activityFormDayOfMonth();
    t.weekOfMonth = l10n.activityFormWeekOfMonth();
    t.lastDay = l10n.activityFormLastDay();
    t.intervalDays = l10n.activityFormIntervalDays();
    t.intervalWeeks = l10n.activityFormIntervalWeeks();
    t.intervalMonths = l10n.activityFormIntervalMonths();
    t.intervalYears = l10n.activityFormIntervalYears();
    t.oneHourBefore = l10n.activityFormOneHourBefore();
    t.oneDayBefore = l10n.activityFormOneDayBefore();
    t.color = l10n.activityFormColor();
    t.icon = l10n.activityFormIcon();
    t.chooseIcon = l10n.activityFormChooseIcon();
    t.iconSelected = l10n.activityFormIconSelected();
    t.choose = l10n.activityFormChoose();
    // Not the same message as iconSelected two lines up, although the field names are close;
    // swapping them would go unnoticed by the compiler.
    t.selectedIcon = l10n.activityFormIconChosen();
    t.tags = l10n.activityFormTags();
    t.entries = l10n.activityFormEntries();
    t.knowledgeEntries = l10n.activityFormKnowledgeEntries();
    t.linkedActivities = l10n.activityFormLinkedActivities();
    t.knowledgeSearchHint = l10n.activityFormKnowledgeSearchHint();
    t.knowledgeNoMatch = l10n.activityFormKnowledgeNoMatch();
    t.knowledgeEmpty = l10n.activityFormKnowledgeEmpty();
    t.activitySearchHint = l10n.activityFormActivitySearchHint();
    t.activityNoMatch = l10n.activityFormActivityNoMatch();
    t.activityEmpty = l10n.activityFormActivityEmpty();
    t.linkType = l10n.activityFormLinkType();
    t.simpleLink = l10n.activityFormSimpleLink();
    t.simpleAction = l10n.activityFormSimpleAction();
    t.simpleSubtitle = l10n.activityFormSimpleSubtitle();
    t.childLink = l10n.activityFormChildLink();
    t.childAction = l10n.activityFormChildAction();
    t.childSubtitle = l10n.activityFormChildSubtitle();
    t.parentLink = l10n.activityFormParentLink();
    t.parentAction = l10n.activityFormParentAction();
    t.parentSubtitle = l10n.activityFormParentSubtitle();
    t.loopRefused = l10n.activityFormLoopRefused();
    t.timeline = l10n.activityFormTimeline();
    t.list = l10n.activityFormList();
    t.categories = l10n.activityFormCategories();
    t.activity = l10n.activityFormActivity();
    t.saveAsTemplate = l10n.activityFormSaveAsTemplate();
    t.deleteActivity = l10n.activityFormDeleteActivity();
    // The dialog texts come from messages named prompt, and the simple delete pair from the
    // deleteActivity ones. The field deleteActivity above is a separate message.
    t.applyChangeTitle = l10n.applyChangeTitle();
    t.applyChangeText = l10n.applyChangePrompt();
    t.deleteRecurringTitle = l10n.deleteRecurringTitle();
    t.deleteRecurringText = l10n.deleteRecurringPrompt();
    t.deleteSimpleTitle = l10n.deleteActivityTitle();
    t.deleteSimpleText = l10n.deleteActivityPrompt();
    // The order day, month, year and the dots are fixed here for both languages; only the three
    // parts are translated. Parts such as DD, MM and YYYY would give DD.MM.YYYY.
    t.dateHint =
        QStringList{l10n.activityFormDayHint(), l10n.activityFormMonthHint(), l10n.activityFormYearHint()}
            .join(u'.');
    // Built the same way with a colon, so HH and MM would give HH:MM.
    t.timeHint = l10n.activityFormHourHint() + u':' + l10n.activityFormMinuteHint();
    // Moved only now that the reading is done. The object itself stays where it is and just
    // changes owner, so the reference above remains valid up to the return.
    t.catalogue = std::move(catalogue);
    return t;
}

// The local static is filled on the first call, once even if several threads arrive together, and
// lasts until the program ends. That makes it fine to keep the returned reference.
const ActivityDetailTexts &ActivityDetailTexts::english() {
    static const ActivityDetailTexts texts =
        of(AppLocalizationsX::l10n(QLocale(QLocale::English, QLocale::UnitedStates)));
    return texts;
}

// Built on first use like the English set, so a run that never asks for Russian does not load it.
const ActivityDetailTexts &ActivityDetailTexts::russianTexts() {
    static const ActivityDetailTexts texts =
        of(AppLocalizationsX::l10n(QLocale(QLocale::Russian, QLocale::Russia)));
    return texts;
}

// Looks only at the start of the name and ignores case, so "ru", "ru_RU" and "RU-ru" all give
// Russian. An empty name falls through to English.
const ActivityDetailTexts &ActivityDetailTexts::forLocale(QStringView localeName) {
    return localeName.startsWith(u"ru", Qt::CaseInsensitive) ? russianTexts() : english();
}

// The title is handed over as it is; where it stands in the sentence is up to the catalogue.
QString ActivityDetailTexts::linkTypePrompt(const QString &title) const {
    return catalogue->activityFormLinkTypePrompt(title);
}

QString ActivityDetailTexts::linkTypeWith(const QString &title) const {
    return catalogue->activityFormLinkTypeWith(title);
}

// Takes the numbering of QDate::dayOfWeek, 1 to 7. Anything else, such as 0 for no day, gives an
// empty string.
QString ActivityDetailTexts::weekdayShort(int weekday) const {
    if (weekday < 1 || weekday > 7) return {};
    // The list counts from 0 with Monday first, so Wednesday, 3, reads index 2. value returns an
    // empty string rather than failing if the list is shorter than expected.
    return catalogue->weekdayShortNames().value(weekday - 1);
}

// The last week is tested before the range check, which would otherwise turn -1 away.
QString ActivityDetailTexts::weekOfMonthLabel(int week) const {
    if (week == -1) return catalogue->activityFormLastWeek();
    // There is no fifth week: 0, 5 and -2 all give an empty string.
    if (week < 1 || week > 4) return {};
    return catalogue->activityFormWeekOrdinal(week);
}

// This and the next two neither convert nor check their numbers. The caller splits the lead time
// and picks the form that fits: 5 minutes goes here, 120 minutes becomes hoursBefore(2), and 90
// minutes becomes hoursMinutesBefore(1, 30).
QString ActivityDetailTexts::minutesBefore(int minutes) const {
    return catalogue->activityFormMinutesBefore(minutes);
}

QString ActivityDetailTexts::hoursBefore(int hours) const {
    return catalogue->activityFormHoursBefore(hours);
}

// Minutes are the part left over after the full hours, not the whole lead time.
QString ActivityDetailTexts::hoursMinutesBefore(int hours, int minutes) const {
    return catalogue->activityFormHoursMinutesBefore(hours, minutes);
}
