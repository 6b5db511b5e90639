#pragma once

#include "core/l10n/app_localizations.h"

class AppLocalizationsRu final : public AppLocalizations {
public:
    QString localeName() const override { return QStringLiteral("ru"); }

    QString navPlacementLeft() const override { return QStringLiteral("Слева"); }
    QString navPlacementBottom() const override { return QStringLiteral("Снизу"); }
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
    QString notificationStartsInMinutes(int minutes) const override {
        return QStringLiteral("Начинается через %1 мин").arg(minutes);
    }
    QString notificationStartsInHours(int hours) const override {
        return QStringLiteral("Начинается через %1 ч").arg(hours);
    }
};
