#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

// The texts the interface shows, one catalogue per language. Entries are constant for the
// life of a catalogue.
class AppLocalizations {
public:
    virtual ~AppLocalizations() = default;

    // "en" or "ru"; plural rules follow it.
    virtual QString localeName() const = 0;

    virtual QString navPlacementLeft() const = 0;
    virtual QString navPlacementBottom() const = 0;

    virtual QString themeModeSystem() const = 0;
    virtual QString themeModeLight() const = 0;
    virtual QString themeModeDark() const = 0;

    virtual QString navActivities() const = 0;
    virtual QString navKnowledge() const = 0;
    virtual QString navKnowledgeBase() const = 0;
    virtual QString navTags() const = 0;
    virtual QString navCollapse() const = 0;
    virtual QString navExpand() const = 0;
    virtual QString navHidePanel() const = 0;
    virtual QString navPinPanel() const = 0;
    virtual QString navSettings() const = 0;
    virtual QString navAdd() const = 0;
    virtual QString navSearch() const = 0;

    virtual QString statusCompleted() const = 0;
    virtual QString undoAction() const = 0;
    virtual QString selectIconTitle() const = 0;

    // The link and tag pickers.
    virtual QString linkPickerDone() const = 0;
    virtual QString tagsTitle() const = 0;
    virtual QString tagPickerSearchHint() const = 0;
    virtual QString tagPickerNoResults() const = 0;
    virtual QString tagPickerEmpty() const = 0;

    // The title of a page that has none.
    virtual QString untitled() const = 0;
    // The time between two rows of the compact day timeline.
    virtual QString gapMinutes(int minutes) const = 0;
    virtual QString gapHours(int hours) const = 0;
    virtual QString gapHoursMinutes(int hours, int minutes) const = 0;
    virtual QString noTimedActivities() const = 0;
    virtual QString closeAction() const = 0;

    // The router's screen for a location that matches no route, and its way back.
    virtual QString pageNotFound() const = 0;
    virtual QString pageNotFoundHome() const = 0;

    // The login and registration screens and their messages.
    virtual QString authGuestModeError() const = 0;
    virtual QString authWrongCredentials() const = 0;
    virtual QString authAuthorizationError() const = 0;
    virtual QString authAccountAlreadyExists() const = 0;
    virtual QString authNoInternetConnection() const = 0;
    virtual QString authLoginError() const = 0;
    virtual QString authRegistrationError() const = 0;
    virtual QString authSecureStorageError() const = 0;
    virtual QString loginWelcome() const = 0;
    virtual QString loginSubtitle() const = 0;
    virtual QString authEmailLabel() const = 0;
    virtual QString authEmailHint() const = 0;
    virtual QString authPasswordLabel() const = 0;
    virtual QString loginButton() const = 0;
    virtual QString authRestoringData() const = 0;
    virtual QString loginNoAccount() const = 0;
    virtual QString registerButton() const = 0;
    virtual QString loginOr() const = 0;
    virtual QString loginContinueWithoutAccount() const = 0;
    virtual QString loginLocalOnlyNote() const = 0;
    virtual QString registerTitle() const = 0;
    virtual QString registerSubtitle() const = 0;
    virtual QString registerNameLabel() const = 0;
    virtual QString registerNameHint() const = 0;
    virtual QString registerConfirmLabel() const = 0;
    virtual QString registerHaveAccount() const = 0;
    virtual QString loginSuccessful() const = 0;
    virtual QString registrationSuccessful() const = 0;
    virtual QString validationEnterEmail() const = 0;
    virtual QString validationValidEmail() const = 0;
    virtual QString validationEnterPassword() const = 0;
    virtual QString validationEnterName() const = 0;
    virtual QString validationPasswordLength() const = 0;
    virtual QString validationConfirmPassword() const = 0;
    virtual QString validationPasswordsMismatch() const = 0;
    virtual QString authShowPassword() const = 0;
    virtual QString authHidePassword() const = 0;
    virtual QString backAction() const = 0;

    // The screens that are not built yet show these names.
    virtual QString syncSettingsPageName() const = 0;
    virtual QString statisticsPageName() const = 0;
    virtual QString activityDetailPageName() const = 0;
    virtual QString knowledgeEditorPageName() const = 0;
    virtual QString tagDetailPageName() const = 0;
    virtual QString tagEditorName() const = 0;

    // The preview label of a database block on the canvas; the form follows the plural rules.
    virtual QString canvasDatabaseRows(int count) const = 0;

    // The compact activities page: cards, the day list, the reschedule sheet and the shell.
    virtual QString cardDurationHours(int hours) const = 0;
    virtual QString cardDurationHoursMinutes(int hours, int minutes) const = 0;
    virtual QString cardDurationMinutes(int minutes) const = 0;
    virtual QString overdue() const = 0;
    virtual QString noDate() const = 0;
    virtual QString reschedule() const = 0;
    virtual QString todayShort() const = 0;
    virtual QString save() const = 0;
    virtual QString activitiesTitle() const = 0;
    virtual QString daysShortSuffix() const = 0;

    virtual QString notificationTitleHabit(const QString &title) const = 0;
    virtual QString notificationTitleTask(const QString &title) const = 0;
    virtual QString notificationTitleEvent(const QString &title) const = 0;
    virtual QString notificationStartingNow() const = 0;
    virtual QString notificationStartsInMinutes(int minutes) const = 0;
    virtual QString notificationStartsInHours(int hours) const = 0;

    virtual QString today() const = 0;
    // Monday first.
    virtual QStringList weekdayShortNames() const = 0;
    virtual QString nothingPlanned() const = 0;
    virtual QString nothingCompletedYet() const = 0;
    virtual QString remaining() const = 0;
    virtual QString fullStatistics() const = 0;
    virtual QString typeHabits() const = 0;
    virtual QString typeTasks() const = 0;
    virtual QString typeEvents() const = 0;
    virtual QString doneOfTotal(int done, int total) const = 0;
    // The activities screens: labels of the activity fields, the time prompt and the statistics.
    virtual QString priorityBasic() const = 0;
    virtual QString priorityMedium() const = 0;
    virtual QString priorityHigh() const = 0;
    virtual QString priorityCritical() const = 0;
    virtual QString statusNotStarted() const = 0;
    virtual QString statusInProgress() const = 0;
    virtual QString statusCancelled() const = 0;
    virtual QString typeHabit() const = 0;
    virtual QString typeTask() const = 0;
    virtual QString typeEvent() const = 0;
    virtual QString periodicityNone() const = 0;
    virtual QString periodicityDaily() const = 0;
    virtual QString periodicityWeekdays() const = 0;
    virtual QString periodicityWeekends() const = 0;
    virtual QString periodicityWeekly() const = 0;
    virtual QString periodicityMonthly() const = 0;
    virtual QString periodicityYearly() const = 0;
    virtual QString periodicityCustom() const = 0;
    virtual QString changeTimeTitle() const = 0;
    virtual QString changeTimeScopePrompt() const = 0;
    virtual QString cancel() const = 0;
    virtual QString onlyThis() const = 0;
    virtual QString thisAndFollowing() const = 0;
    virtual QString statisticsTitle() const = 0;
    virtual QString statsSectionDay() const = 0;
    virtual QString statsSectionLast7Days() const = 0;
    virtual QString statsSectionThisMonth() const = 0;
    virtual QString statsSectionThisYear() const = 0;
    virtual QString statsSectionStreaks() const = 0;
    virtual QString streakCurrent() const = 0;
    virtual QString streakBest() const = 0;
};

// The catalogue of a locale such as "ru_RU" or "en": chosen by the language code alone.
// Empty for a language that has no catalogue.
std::unique_ptr<AppLocalizations> lookupAppLocalizations(QStringView locale);

// Whether a catalogue exists for the locale's language.
bool isSupportedLocale(QStringView locale);
