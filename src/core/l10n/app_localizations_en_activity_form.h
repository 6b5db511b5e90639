/*
 * Supplies the English wording of a form for creating and editing activities: labels, hints, error
 * messages, confirmation prompts and a few sentences built from a number or a title. Every method
 * overrides a virtual one of AppLocalizations, so code that holds the base type gets English
 * without naming this class. Most return a constant; those near the end fill in placeholders or
 * choose a suffix. The class declares no fields and its methods do not call one another, so calls
 * may come in any order. Because of override, a name or signature that departs from the base stops
 * the build instead of silently leaving a text unused.
 */
#pragma once

#include "core/l10n/app_localizations.h"

// The English texts of the activity form, the part of the English catalogue that only the form shows.
class AppLocalizationsEnActivityForm : public AppLocalizations {
public:
    QString activityFormDone() const override { return QStringLiteral("Done"); }
    QString activityFormClear() const override { return QStringLiteral("Clear"); }
    QString activityFormAdd() const override { return QStringLiteral("Add"); }
    // The leading space is part of the text, so it can be joined straight onto what comes before:
    // "3" followed by this reads "3 selected". Trimming it would run the two together.
    QString activityFormSelectedSuffix() const override { return QStringLiteral(" selected"); }
    QString activityFormEnterTitle() const override { return QStringLiteral("Enter title"); }
    QString activityFormEnterDescription() const override { return QStringLiteral("Enter description"); }
    QString activityFormTitleTooLong() const override {
        // The 2000 is plain text, not a placeholder. This message only states the limit and does
        // not check it, so the wording must be edited by hand if the limit changes. The same goes
        // for the 5000 in the description message.
        return QStringLiteral("Title must contain at most 2000 characters");
    }
    QString activityFormDescriptionTooLong() const override {
        return QStringLiteral("Description must contain at most 5000 characters");
    }
    QString activityFormPleaseEnterTitle() const override { return QStringLiteral("Please enter a title"); }
    QString activityFormSavedAsTemplate() const override { return QStringLiteral("Saved as template"); }
    QString activityFormSectionMain() const override { return QStringLiteral("Main"); }
    QString activityFormSectionWhen() const override { return QStringLiteral("When"); }
    QString activityFormSectionNotification() const override { return QStringLiteral("Notification"); }
    QString activityFormSectionRecurrence() const override { return QStringLiteral("Recurrence"); }
    QString activityFormSectionDetails() const override { return QStringLiteral("Details"); }
    QString activityFormSectionAppearance() const override { return QStringLiteral("Appearance"); }
    QString activityFormSectionLinks() const override { return QStringLiteral("Links"); }
    QString activityFormSectionDisplay() const override { return QStringLiteral("Display"); }
    QString activityFormSectionTemplates() const override { return QStringLiteral("Templates"); }
    QString activityFormSectionDangerZone() const override { return QStringLiteral("Danger zone"); }
    QString activityFormStart() const override { return QStringLiteral("Start"); }
    QString activityFormEnd() const override { return QStringLiteral("End"); }
    QString activityFormDate() const override { return QStringLiteral("Date"); }
    QString activityFormTime() const override { return QStringLiteral("Time"); }
    QString activityFormStartDate() const override { return QStringLiteral("Start date"); }
    QString activityFormEndDate() const override { return QStringLiteral("End date"); }
    QString activityFormStartTime() const override { return QStringLiteral("Start time"); }
    QString activityFormEndTime() const override { return QStringLiteral("End time"); }
    QString activityFormType() const override { return QStringLiteral("Type"); }
    QString activityFormStatus() const override { return QStringLiteral("Status"); }
    QString activityFormPriority() const override { return QStringLiteral("Priority"); }
    QString activityFormRecurrence() const override { return QStringLiteral("Recurrence"); }
    // Returns the same word as activityFormRecurrence and activityFormSectionRecurrence, but each
    // is a separate text. Rewording one leaves the other two as they are.
    QString activityFormRecurrencePickerTitle() const override { return QStringLiteral("Recurrence"); }
    QString activityFormNotification() const override { return QStringLiteral("Notification"); }
    QString activityFormNoNotification() const override { return QStringLiteral("No notification"); }
    QString activityFormAtStartTime() const override { return QStringLiteral("At start time"); }
    QString activityFormDayHint() const override { return QStringLiteral("DD"); }
    QString activityFormMonthHint() const override { return QStringLiteral("MM"); }
    QString activityFormYearHint() const override { return QStringLiteral("YYYY"); }
    QString activityFormHourHint() const override { return QStringLiteral("HH"); }
    // Identical to the month hint, so the letters alone do not tell a minute field from a month
    // field; that depends on the hints and labels next to it.
    QString activityFormMinuteHint() const override { return QStringLiteral("MM"); }
    QString activityFormEnterDate() const override { return QStringLiteral("Enter date"); }
    QString activityFormInvalidDate() const override { return QStringLiteral("Invalid date"); }
    QString activityFormEnterTime() const override { return QStringLiteral("Enter time"); }
    QString activityFormInvalidTime() const override { return QStringLiteral("Invalid time"); }
    QString activityFormEvery() const override { return QStringLiteral("Every"); }
    QString activityFormRepeat() const override { return QStringLiteral("Repeat"); }
    // Lower case, unlike the labels around it, so that it reads on after a number, as in "5
    // times".
    QString activityFormTimes() const override { return QStringLiteral("times"); }
    QString activityFormIndefinitely() const override { return QStringLiteral("Indefinitely"); }
    QString activityFormByDate() const override { return QStringLiteral("By date"); }
    // The N is a literal letter shown to the user. No number is filled in here, unlike the %1
    // texts further down.
    QString activityFormAfterCount() const override { return QStringLiteral("After N times"); }
    QString activityFormSelectDate() const override { return QStringLiteral("Select date"); }
    // Ends in a space so that a date can follow directly; without it the word and the date would
    // touch.
    QString activityFormUntil() const override { return QStringLiteral("Until "); }
    QString activityFormUnitDays() const override { return QStringLiteral("Days"); }
    QString activityFormUnitWeeks() const override { return QStringLiteral("Weeks"); }
    QString activityFormUnitMonths() const override { return QStringLiteral("Months"); }
    QString activityFormDayOfMonth() const override { return QStringLiteral("Day of month"); }
    QString activityFormWeekOfMonth() const override { return QStringLiteral("Week of month"); }
    QString activityFormLastDay() const override { return QStringLiteral("Last day"); }
    QString activityFormLastWeek() const override { return QStringLiteral("Last"); }
    // Lower-case short form that reads after a number, as in "3 d.", whereas activityFormUnitDays
    // gives the full capitalised word.
    QString activityFormIntervalDays() const override { return QStringLiteral("d."); }
    QString activityFormIntervalWeeks() const override { return QStringLiteral("wk."); }
    QString activityFormIntervalMonths() const override { return QStringLiteral("mo."); }
    QString activityFormIntervalYears() const override { return QStringLiteral("years"); }
    // A fixed phrase with the unit spelled out. activityFormHoursBefore(1) gives the shorter "1 h
    // before", so the two are not interchangeable where wording must match.
    QString activityFormOneHourBefore() const override { return QStringLiteral("1 hour before"); }
    QString activityFormOneDayBefore() const override { return QStringLiteral("1 day before"); }
    QString activityFormColor() const override { return QStringLiteral("Color"); }
    QString activityFormIcon() const override { return QStringLiteral("Icon"); }
    QString activityFormChooseIcon() const override { return QStringLiteral("Choose an icon"); }
    QString activityFormIconSelected() const override { return QStringLiteral("Icon selected"); }
    QString activityFormChoose() const override { return QStringLiteral("Choose"); }
    QString activityFormIconChosen() const override { return QStringLiteral("Selected"); }
    QString activityFormTags() const override { return QStringLiteral("Tags"); }
    QString activityFormEntries() const override { return QStringLiteral("Entries"); }
    QString activityFormKnowledgeEntries() const override { return QStringLiteral("Knowledge base entries"); }
    QString activityFormLinkedActivities() const override { return QStringLiteral("Linked activities"); }
    QString activityFormKnowledgeSearchHint() const override {
        return QStringLiteral("Search knowledge base...");
    }
    QString activityFormKnowledgeNoMatch() const override { return QStringLiteral("No entries found"); }
    // Differs from activityFormKnowledgeNoMatch, which says that nothing was found; this one says
    // that there are no entries at all. The activity texts below make the same distinction.
    QString activityFormKnowledgeEmpty() const override { return QStringLiteral("No entries"); }
    QString activityFormActivitySearchHint() const override { return QStringLiteral("Search activities..."); }
    QString activityFormActivityNoMatch() const override { return QStringLiteral("No activities found"); }
    QString activityFormActivityEmpty() const override { return QStringLiteral("No active activities"); }
    QString activityFormLinkType() const override { return QStringLiteral("Link type"); }
    QString activityFormSimpleLink() const override { return QStringLiteral("Simple link"); }
    // The arrows in the link texts are non-ASCII characters inside source literals, so this file
    // must stay in an encoding the compiler reads correctly, or they will show up garbled.
    QString activityFormSimpleAction() const override { return QStringLiteral("Simple ↔"); }
    QString activityFormSimpleSubtitle() const override { return QStringLiteral("Bidirectional link ↔"); }
    QString activityFormChildLink() const override { return QStringLiteral("Child"); }
    QString activityFormChildAction() const override { return QStringLiteral("Child ↓"); }
    QString activityFormChildSubtitle() const override {
        // The direction is told from the selected activity's side: it becomes the child, which
        // leaves the activity being edited as its parent. The parent texts below say the reverse,
        // so swapping the two would mislead the user.
        return QStringLiteral("Selected activity will become a child ↓");
    }
    QString activityFormParentLink() const override { return QStringLiteral("Parent"); }
    QString activityFormParentAction() const override { return QStringLiteral("Parent ↑"); }
    QString activityFormParentSubtitle() const override {
        return QStringLiteral("Selected activity will become the parent ↑");
    }
    QString activityFormLoopRefused() const override {
        // An example of such a loop: A is already the parent of B, and B is then chosen as the
        // parent of A. Only the message lives here, not the test for it.
        return QStringLiteral("Can't set that as a parent — it would create a loop.");
    }
    QString activityFormTimeline() const override { return QStringLiteral("Timeline"); }
    QString activityFormList() const override { return QStringLiteral("List"); }
    QString activityFormCategories() const override { return QStringLiteral("Categories"); }
    QString activityFormActivity() const override { return QStringLiteral("Activity"); }
    QString activityFormSaveAsTemplate() const override { return QStringLiteral("Save as template"); }
    QString activityFormDeleteActivity() const override { return QStringLiteral("Delete activity"); }
    QString applyChangeTitle() const override { return QStringLiteral("Apply change?"); }
    QString applyChangePrompt() const override {
        return QStringLiteral("Apply to this instance or to this and all following?");
    }
    QString deleteRecurringTitle() const override { return QStringLiteral("Delete recurring event?"); }
    QString deleteRecurringPrompt() const override {
        return QStringLiteral("Choose which events you want to delete:");
    }
    QString deleteActivityTitle() const override { return QStringLiteral("Delete activity?"); }
    QString deleteActivityPrompt() const override { return QStringLiteral("This action cannot be undone"); }
    // Builds an English ordinal from the last digits of the number: 1 gives "1st", 22 gives
    // "22nd", 5 gives "5th". The range is not checked; 0 and negative numbers match no special
    // case and end in "th".
    QString activityFormWeekOrdinal(int week) const override {
        const int lastTwo = week % 100;
        // Must come before the switch, because 11, 12 and 13 take "th" despite their last digit.
        // Without it, 11 would reach case 1 and become "11st". Taking the remainder by 100 covers
        // larger numbers too: 112 leaves 12 and gives "112th", while 21 passes through and gives
        // "21st".
        if (lastTwo >= 11 && lastTwo <= 13) return QStringLiteral("%1th").arg(week);
        switch (week % 10) {
        case 1:
            return QStringLiteral("%1st").arg(week);
        case 2:
            return QStringLiteral("%1nd").arg(week);
        case 3:
            return QStringLiteral("%1rd").arg(week);
        default:
            return QStringLiteral("%1th").arg(week);
        }
    }
    QString activityFormMinutesBefore(int minutes) const override {
        // The number goes in as given, with no conversion to hours: 90 gives "90 min before". The
        // abbreviated unit needs no plural, so 1 and 30 share one pattern.
        return QStringLiteral("%1 min before").arg(minutes);
    }
    QString activityFormHoursBefore(int hours) const override {
        return QStringLiteral("%1 h before").arg(hours);
    }
    QString activityFormHoursMinutesBefore(int hours, int minutes) const override {
        // Each arg call fills the lowest-numbered placeholder left, so hours must come first: 1
        // and 30 give "1 h 30 min before". Neither value is adjusted: zero minutes still print as
        // "1 h 0 min before", and 90 minutes are not carried over into hours.
        return QStringLiteral("%1 h %2 min before").arg(hours).arg(minutes);
    }
    QString activityFormLinkTypePrompt(const QString &title) const override {
        // The title goes between the quotes unchanged, so an empty one leaves a bare pair of
        // quotes. A title that itself contains "%1" is shown as typed, because there is just one
        // arg call; chaining a second would replace that part of the title.
        return QStringLiteral("Select link type with \"%1\"").arg(title);
    }
    QString activityFormLinkTypeWith(const QString &title) const override {
        return QStringLiteral("With \"%1\"").arg(title);
    }
};
