#pragma once

#include "core/l10n/app_localizations.h"

#include <QString>
#include <QStringView>

#include <memory>

// The activity form's texts, read once per language from the catalogue so that the form's views
// can hold them by value.
struct ActivityDetailTexts {
    QString newActivity, done, clear, today, cancel, deleteAction, add, selectedSuffix;
    QString enterTitle, enterDescription, descriptionTooLong, titleTooLong, pleaseEnterTitle, savedAsTemplate;
    QString sectionMain, sectionWhen, sectionNotification, sectionRecurrence, sectionDetails,
        sectionAppearance, sectionLinks, sectionDisplay, sectionTemplates, sectionDangerZone;
    QString start, end, date, time, startDate, endDate, startTime, endTime;
    QString type, status, priority, recurrenceField, recurrencePicker, notification;
    QString noNotification, atStartTime;
    QString dateHint, timeHint, enterDate, invalidDate, enterTime, invalidTime;
    QString every, repeat, times, indefinitely, byDate, afterCount, selectDate, until;
    QString days, weeks, months, dayOfMonth, weekOfMonth, lastDay;
    QString intervalDays, intervalWeeks, intervalMonths, intervalYears;
    QString oneHourBefore, oneDayBefore;
    QString color, icon, chooseIcon, iconSelected, choose, selectedIcon;
    QString tags, entries, knowledgeEntries, linkedActivities;
    QString knowledgeSearchHint, knowledgeNoMatch, knowledgeEmpty;
    QString activitySearchHint, activityNoMatch, activityEmpty;
    QString linkType, simpleLink, simpleAction, simpleSubtitle, childLink, childAction, childSubtitle,
        parentLink, parentAction, parentSubtitle;
    QString loopRefused;
    QString timeline, list, categories, activity, saveAsTemplate, deleteActivity;
    QString applyChangeTitle, applyChangeText, onlyThis, thisAndFollowing;
    QString deleteRecurringTitle, deleteRecurringText, deleteSimpleTitle, deleteSimpleText;

    // The catalogue they were read from; it words the texts that take values.
    std::shared_ptr<const AppLocalizations> catalogue;

    static ActivityDetailTexts of(std::shared_ptr<const AppLocalizations> catalogue);
    static const ActivityDetailTexts &english();
    static const ActivityDetailTexts &russianTexts();
    // By the language of a locale name such as "ru_RU"; English for every other language.
    static const ActivityDetailTexts &forLocale(QStringView localeName);

    // "Select link type with "…"" and its compact form, with the title quoted as the language does.
    QString linkTypePrompt(const QString &title) const;
    QString linkTypeWith(const QString &title) const;
    // The short weekday names, 1 = Monday.
    QString weekdayShort(int weekday) const;
    // 1..4 and -1 (the last week).
    QString weekOfMonthLabel(int week) const;
    // A reminder's lead: "5 min before", "2 h before", "1 h 30 min before".
    QString minutesBefore(int minutes) const;
    QString hoursBefore(int hours) const;
    QString hoursMinutesBefore(int hours, int minutes) const;
};
