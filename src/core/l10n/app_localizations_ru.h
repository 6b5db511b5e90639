#pragma once

#include "core/l10n/app_localizations.h"

class AppLocalizationsRu final : public AppLocalizations {
public:
    QString localeName() const override { return QStringLiteral("ru"); }

    QString navPlacementLeft() const override { return QStringLiteral("Слева"); }
    QString navPlacementBottom() const override { return QStringLiteral("Снизу"); }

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

    QString statusCompleted() const override { return QStringLiteral("Завершено"); }
    QString undoAction() const override { return QStringLiteral("ОТМЕНИТЬ"); }
    QString selectIconTitle() const override { return QStringLiteral("Выбрать иконку"); }
    QString linkPickerDone() const override { return QStringLiteral("Готово"); }
    QString tagsTitle() const override { return QStringLiteral("Теги"); }
    QString tagPickerSearchHint() const override { return QStringLiteral("Поиск тегов..."); }
    QString tagPickerNoResults() const override { return QStringLiteral("Тегов не найдено"); }
    QString tagPickerEmpty() const override { return QStringLiteral("Нет тегов"); }

    QString untitled() const override { return QStringLiteral("Без названия"); }
    QString gapMinutes(int minutes) const override {
        return QString::number(minutes) + QStringLiteral(" мин");
    }
    QString gapHours(int hours) const override { return QString::number(hours) + QStringLiteral("ч"); }
    QString gapHoursMinutes(int hours, int minutes) const override {
        return QString::number(hours) + QStringLiteral("ч ") + QString::number(minutes) +
               QStringLiteral("мин");
    }
    QString noTimedActivities() const override { return QStringLiteral("Нет активностей с временем"); }
    QString closeAction() const override { return QStringLiteral("Закрыть"); }
    QString pageNotFound() const override { return QStringLiteral("Страница не найдена"); }
    QString pageNotFoundHome() const override { return QStringLiteral("На главную"); }
    QString authGuestModeError() const override { return QStringLiteral("Не удалось включить режим гостя"); }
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
    QString loginLocalOnlyNote() const override {
        return QStringLiteral("Данные будут храниться только на этом устройстве");
    }
    QString registerTitle() const override { return QStringLiteral("Создать аккаунт"); }
    QString registerSubtitle() const override { return QStringLiteral("Заполните данные для регистрации"); }
    QString registerNameLabel() const override { return QStringLiteral("Имя"); }
    QString registerNameHint() const override { return QStringLiteral("Ваше имя"); }
    QString registerConfirmLabel() const override { return QStringLiteral("Подтвердите пароль"); }
    QString registerHaveAccount() const override { return QStringLiteral("Уже есть аккаунт? "); }
    QString loginSuccessful() const override { return QStringLiteral("Вход выполнен успешно"); }
    QString registrationSuccessful() const override { return QStringLiteral("Регистрация успешна"); }
    QString validationEnterEmail() const override { return QStringLiteral("Введите email"); }
    QString validationValidEmail() const override { return QStringLiteral("Введите корректный email"); }
    QString validationEnterPassword() const override { return QStringLiteral("Введите пароль"); }
    QString validationEnterName() const override { return QStringLiteral("Введите имя"); }
    QString validationPasswordLength() const override {
        return QStringLiteral("Пароль должен быть минимум 8 символов");
    }
    QString validationConfirmPassword() const override { return QStringLiteral("Подтвердите пароль"); }
    QString validationPasswordsMismatch() const override { return QStringLiteral("Пароли не совпадают"); }
    QString authShowPassword() const override { return QStringLiteral("Показать пароль"); }
    QString authHidePassword() const override { return QStringLiteral("Скрыть пароль"); }
    QString backAction() const override { return QStringLiteral("Назад"); }
    QString syncSettingsPageName() const override { return QStringLiteral("Настройки синхронизации"); }
    QString statisticsPageName() const override { return QStringLiteral("Статистика"); }
    QString activityDetailPageName() const override { return QStringLiteral("Активность"); }
    QString knowledgeEditorPageName() const override { return QStringLiteral("Страница знаний"); }
    QString tagDetailPageName() const override { return QStringLiteral("Тег"); }
    QString tagEditorName() const override { return QStringLiteral("Редактор тега"); }

    QString canvasDatabaseRows(int count) const override;

    QString cardDurationHours(int hours) const override { return QStringLiteral("(%1ч)").arg(hours); }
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
    QString daysShortSuffix() const override { return QStringLiteral("дн."); }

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
    QStringList weekdayShortNames() const override {
        return {QStringLiteral("Пн"), QStringLiteral("Вт"), QStringLiteral("Ср"), QStringLiteral("Чт"),
                QStringLiteral("Пт"), QStringLiteral("Сб"), QStringLiteral("Вс")};
    }
    QString nothingPlanned() const override { return QStringLiteral("Ничего не запланировано"); }
    QString nothingCompletedYet() const override { return QStringLiteral("Пока ничего не выполнено"); }
    QString remaining() const override { return QStringLiteral("Осталось"); }
    QString fullStatistics() const override { return QStringLiteral("Полная статистика"); }
    QString typeHabits() const override { return QStringLiteral("Привычки"); }
    QString typeTasks() const override { return QStringLiteral("Задачи"); }
    QString typeEvents() const override { return QStringLiteral("События"); }
    QString doneOfTotal(int done, int total) const override {
        return QStringLiteral("%1 из %2 выполнено").arg(done).arg(total);
    }
};
