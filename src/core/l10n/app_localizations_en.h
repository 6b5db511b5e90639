#pragma once

#include "core/l10n/app_localizations.h"

class AppLocalizationsEn final : public AppLocalizations {
public:
    QString localeName() const override { return QStringLiteral("en"); }

    QString navPlacementLeft() const override { return QStringLiteral("Left"); }
    QString navPlacementBottom() const override { return QStringLiteral("Bottom"); }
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
};
