#pragma once

#include "core/l10n/app_localizations.h"

class AppLocalizationsEn final : public AppLocalizations {
public:
    QString localeName() const override { return QStringLiteral("en"); }

    QString navPlacementLeft() const override { return QStringLiteral("Left"); }
    QString navPlacementBottom() const override { return QStringLiteral("Bottom"); }

    QString themeModeSystem() const override { return QStringLiteral("System"); }
    QString themeModeLight() const override { return QStringLiteral("Light"); }
    QString themeModeDark() const override { return QStringLiteral("Dark"); }

    QString navActivities() const override { return QStringLiteral("Activities"); }
    QString navKnowledge() const override { return QStringLiteral("Knowledge"); }
    QString navKnowledgeBase() const override { return QStringLiteral("Knowledge Base"); }
    QString navTags() const override { return QStringLiteral("Tags"); }
    QString navCollapse() const override { return QStringLiteral("Collapse"); }
    QString navExpand() const override { return QStringLiteral("Expand"); }
    QString navHidePanel() const override { return QStringLiteral("Hide panel"); }
    QString navPinPanel() const override { return QStringLiteral("Pin panel"); }
    QString navSettings() const override { return QStringLiteral("Settings"); }
    QString navAdd() const override { return QStringLiteral("Add"); }
    QString navSearch() const override { return QStringLiteral("Search"); }

    QString statusCompleted() const override { return QStringLiteral("Completed"); }
    QString undoAction() const override { return QStringLiteral("UNDO"); }
    QString selectIconTitle() const override { return QStringLiteral("Select icon"); }
    QString linkPickerDone() const override { return QStringLiteral("Done"); }
    QString tagsTitle() const override { return QStringLiteral("Tags"); }
    QString tagPickerSearchHint() const override { return QStringLiteral("Search tags..."); }
    QString tagPickerNoResults() const override { return QStringLiteral("No tags found"); }
    QString tagPickerEmpty() const override { return QStringLiteral("No tags"); }

    QString untitled() const override { return QStringLiteral("Untitled"); }
    QString gapMinutes(int minutes) const override {
        return QString::number(minutes) + QStringLiteral(" min");
    }
    QString gapHours(int hours) const override { return QString::number(hours) + QStringLiteral("h"); }
    QString gapHoursMinutes(int hours, int minutes) const override {
        return QString::number(hours) + QStringLiteral("h ") + QString::number(minutes) +
               QStringLiteral("min");
    }
    QString noTimedActivities() const override { return QStringLiteral("No activities with time"); }
    QString closeAction() const override { return QStringLiteral("Close"); }
    QString pageNotFound() const override { return QStringLiteral("Page not found"); }
    QString pageNotFoundHome() const override { return QStringLiteral("Home"); }
    QString authGuestModeError() const override { return QStringLiteral("Failed to enable guest mode"); }
    QString authWrongCredentials() const override { return QStringLiteral("Wrong email or password"); }
    QString authAuthorizationError() const override { return QStringLiteral("Authorization error"); }
    QString authAccountAlreadyExists() const override {
        return QStringLiteral("An account with this email already exists");
    }
    QString authNoInternetConnection() const override { return QStringLiteral("No internet connection"); }
    QString authLoginError() const override { return QStringLiteral("Login error"); }
    QString authRegistrationError() const override { return QStringLiteral("Registration error"); }
    QString authSecureStorageError() const override {
        return QStringLiteral("The system keyring did not store the sign-in. Unlock it and try again");
    }
    QString loginWelcome() const override { return QStringLiteral("Welcome"); }
    QString loginSubtitle() const override { return QStringLiteral("Log in to your account"); }
    QString authEmailLabel() const override { return QStringLiteral("Email"); }
    QString authEmailHint() const override { return QStringLiteral("Enter email"); }
    QString authPasswordLabel() const override { return QStringLiteral("Password"); }
    QString loginButton() const override { return QStringLiteral("Log in"); }
    QString authRestoringData() const override { return QStringLiteral("Restoring your data…"); }
    QString loginNoAccount() const override { return QStringLiteral("Don't have an account?"); }
    QString registerButton() const override { return QStringLiteral("Register"); }
    QString loginOr() const override { return QStringLiteral("or"); }
    QString loginContinueWithoutAccount() const override {
        return QStringLiteral("Continue without an account");
    }
    QString loginLocalOnlyNote() const override {
        return QStringLiteral("Data will be stored on this device only");
    }
    QString registerTitle() const override { return QStringLiteral("Create account"); }
    QString registerSubtitle() const override { return QStringLiteral("Fill in your registration details"); }
    QString registerNameLabel() const override { return QStringLiteral("Name"); }
    QString registerNameHint() const override { return QStringLiteral("Your name"); }
    QString registerConfirmLabel() const override { return QStringLiteral("Confirm password"); }
    QString registerHaveAccount() const override { return QStringLiteral("Already have an account? "); }
    QString loginSuccessful() const override { return QStringLiteral("Login successful"); }
    QString registrationSuccessful() const override { return QStringLiteral("Registration successful"); }
    QString validationEnterEmail() const override { return QStringLiteral("Enter email"); }
    QString validationValidEmail() const override { return QStringLiteral("Enter a valid email"); }
    QString validationEnterPassword() const override { return QStringLiteral("Enter password"); }
    QString validationEnterName() const override { return QStringLiteral("Enter name"); }
    QString validationPasswordLength() const override {
        return QStringLiteral("Password must be at least 8 characters");
    }
    QString validationConfirmPassword() const override { return QStringLiteral("Confirm password"); }
    QString validationPasswordsMismatch() const override { return QStringLiteral("Passwords do not match"); }
    QString authShowPassword() const override { return QStringLiteral("Show password"); }
    QString authHidePassword() const override { return QStringLiteral("Hide password"); }
    QString backAction() const override { return QStringLiteral("Back"); }
    QString syncSettingsPageName() const override { return QStringLiteral("Sync settings"); }
    QString statisticsPageName() const override { return QStringLiteral("Statistics"); }
    QString activityDetailPageName() const override { return QStringLiteral("Activity"); }
    QString knowledgeEditorPageName() const override { return QStringLiteral("Knowledge page"); }
    QString tagDetailPageName() const override { return QStringLiteral("Tag"); }
    QString tagEditorName() const override { return QStringLiteral("Tag editor"); }

    QString canvasDatabaseRows(int count) const override;

    QString cardDurationHours(int hours) const override { return QStringLiteral("(%1h)").arg(hours); }
    QString cardDurationHoursMinutes(int hours, int minutes) const override {
        return QStringLiteral("(%1h %2min)").arg(hours).arg(minutes);
    }
    QString cardDurationMinutes(int minutes) const override { return QStringLiteral("(%1min)").arg(minutes); }
    QString overdue() const override { return QStringLiteral("Overdue"); }
    QString noDate() const override { return QStringLiteral("No date"); }
    QString reschedule() const override { return QStringLiteral("Reschedule"); }
    QString todayShort() const override { return QStringLiteral("Tod"); }
    QString save() const override { return QStringLiteral("Save"); }
    QString activitiesTitle() const override { return QStringLiteral("Activities"); }
    QString daysShortSuffix() const override { return QStringLiteral("d."); }

    QString notificationTitleHabit(const QString &title) const override {
        return QStringLiteral("Habit: ") + title;
    }
    QString notificationTitleTask(const QString &title) const override {
        return QStringLiteral("Task: ") + title;
    }
    QString notificationTitleEvent(const QString &title) const override {
        return QStringLiteral("Event: ") + title;
    }
    QString notificationStartingNow() const override { return QStringLiteral("Starting now"); }
    QString notificationStartsInMinutes(int minutes) const override {
        return QStringLiteral("Starts in %1 min").arg(minutes);
    }
    QString notificationStartsInHours(int hours) const override {
        return QStringLiteral("Starts in %1 h").arg(hours);
    }

    QString today() const override { return QStringLiteral("Today"); }
    QString priorityBasic() const override { return QStringLiteral("Basic"); }
    QString priorityMedium() const override { return QStringLiteral("Medium"); }
    QString priorityHigh() const override { return QStringLiteral("High"); }
    QString priorityCritical() const override { return QStringLiteral("Critical"); }
    QString statusNotStarted() const override { return QStringLiteral("Not started"); }
    QString statusInProgress() const override { return QStringLiteral("In progress"); }
    QString statusCancelled() const override { return QStringLiteral("Cancelled"); }
    QString typeHabit() const override { return QStringLiteral("Habit"); }
    QString typeTask() const override { return QStringLiteral("Task"); }
    QString typeEvent() const override { return QStringLiteral("Event"); }
    QString periodicityNone() const override { return QStringLiteral("No recurrence"); }
    QString periodicityDaily() const override { return QStringLiteral("Daily"); }
    QString periodicityWeekdays() const override { return QStringLiteral("Weekdays"); }
    QString periodicityWeekends() const override { return QStringLiteral("Weekends"); }
    QString periodicityWeekly() const override { return QStringLiteral("Weekly"); }
    QString periodicityMonthly() const override { return QStringLiteral("Monthly"); }
    QString periodicityYearly() const override { return QStringLiteral("Yearly"); }
    QString periodicityCustom() const override { return QStringLiteral("Custom"); }
    QString changeTimeTitle() const override { return QStringLiteral("Change time?"); }
    QString changeTimeScopePrompt() const override {
        return QStringLiteral("Change time for this event only, or for this and all following?");
    }
    QString cancel() const override { return QStringLiteral("Cancel"); }
    QString onlyThis() const override { return QStringLiteral("Only this"); }
    QString thisAndFollowing() const override { return QStringLiteral("This and following"); }
    QString statisticsTitle() const override { return QStringLiteral("Statistics"); }
    QString statsSectionDay() const override { return QStringLiteral("Day"); }
    QString statsSectionLast7Days() const override { return QStringLiteral("Last 7 days"); }
    QString statsSectionThisMonth() const override { return QStringLiteral("This month"); }
    QString statsSectionThisYear() const override { return QStringLiteral("This year"); }
    QString statsSectionStreaks() const override { return QStringLiteral("Streaks"); }
    QString streakCurrent() const override { return QStringLiteral("Current"); }
    QString streakBest() const override { return QStringLiteral("Best"); }
    QStringList weekdayShortNames() const override {
        return {QStringLiteral("Mo"), QStringLiteral("Tu"), QStringLiteral("We"), QStringLiteral("Th"),
                QStringLiteral("Fr"), QStringLiteral("Sa"), QStringLiteral("Su")};
    }
    QString nothingPlanned() const override { return QStringLiteral("Nothing planned"); }
    QString nothingCompletedYet() const override { return QStringLiteral("Nothing completed yet"); }
    QString remaining() const override { return QStringLiteral("Remaining"); }
    QString fullStatistics() const override { return QStringLiteral("Full statistics"); }
    QString typeHabits() const override { return QStringLiteral("Habits"); }
    QString typeTasks() const override { return QStringLiteral("Tasks"); }
    QString typeEvents() const override { return QStringLiteral("Events"); }
    QString doneOfTotal(int done, int total) const override {
        return QStringLiteral("%1 of %2 done").arg(done).arg(total);
    }
};
