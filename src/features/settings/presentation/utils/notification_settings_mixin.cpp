/*
 * Runs the notification actions of the settings screens: asking for permission, planning again,
 * sending tests and listing what is pending. Each action is a coroutine that returns at once when
 * a service it needs is null, waits for the service, then reports on the widget it was started
 * from. That widget may close during a wait, so it is held through a QPointer and tested again
 * before anything is shown on it.
 */
#include "features/settings/presentation/utils/notification_settings_mixin.h"

#include "core/services/notification/notification_service.h"
#include "core/services/notification/notification_service_debug.h"
#include "features/activities/domain/usecases/get_activities.h"
#include "features/settings/presentation/widgets/settings_page/components/settings_text.h"
#include "features/settings/presentation/widgets/settings_page/dialogs/settings_alert_dialog.h"
#include "shared/utils/app_localizations_x.h"
#include "shared/widgets/scroll/fitted_scroll_area.h"
#include "shared/widgets/snackbar_utils.h"

#include <QPointer>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

// Looks the texts up from the widget's locale at the moment of the call, so a message shown after
// a wait follows the language the widget has by then.
std::shared_ptr<const AppLocalizations> textsOf(const QWidget *context) {
    return AppLocalizationsX::l10n(context->locale());
}

} // namespace

QCoro::Task<> NotificationSettingsMixin::requestNotificationPermissions(QWidget *context, Services services) {
    if (!services.notifications) co_return;
    QPointer<QWidget> owner(context);
    auto checking = services.notifications->checkPermissions();
    const bool granted = co_await std::move(checking);
    // A permission already held ends here, so the request below is made only when the check said
    // no.
    if (granted) {
        if (owner) SnackbarUtils::showSuccess(owner, textsOf(owner)->devPermissionsAlreadyGranted());
        co_return;
    }
    // Nobody is left to tell the answer to, so nobody is asked.
    if (!owner) co_return;
    auto requesting = services.notifications->requestPermissions();
    const bool allowed = co_await std::move(requesting);
    if (!owner) co_return;
    if (allowed)
        SnackbarUtils::showSuccess(owner, textsOf(owner)->devPermissionsGranted());
    else
        SnackbarUtils::showError(owner, textsOf(owner)->devPermissionsDenied());
}

QCoro::Task<> NotificationSettingsMixin::rescheduleAllNotifications(QWidget *context, Services services) {
    if (!services.notifications || !services.getActivities) co_return;
    QPointer<QWidget> owner(context);
    if (owner) SnackbarUtils::showInfo(owner, textsOf(owner)->devRescheduling());
    auto loading = services.getActivities->call(NoParams{});
    const auto activities = co_await std::move(loading);
    // The loaded activities serve only as a gate: when loading fails, reconcile is not reached and
    // the existing plan is left as it is. The list itself is not handed on.
    if (!activities) {
        if (owner) SnackbarUtils::showError(owner, textsOf(owner)->devLoadActivitiesFailed());
        co_return;
    }
    // This runs even if the widget has closed meanwhile; only the closing message depends on the
    // owner.
    auto planning = services.notifications->reconcile(false);
    co_await std::move(planning);
    if (owner) SnackbarUtils::showSuccess(owner, textsOf(owner)->devRescheduled());
}

QCoro::Task<> NotificationSettingsMixin::testImmediateNotification(QWidget *context, Services services) {
    if (!services.notifications) co_return;
    QPointer<QWidget> owner(context);
    // As a local of the coroutine, debug stays alive across the wait below, until the task ends.
    NotificationServiceDebug debug(*services.notifications);
    auto showing = debug.showImmediateNotification();
    co_await std::move(showing);
    if (owner) SnackbarUtils::showSuccess(owner, textsOf(owner)->devImmediateSent());
}

QCoro::Task<> NotificationSettingsMixin::testScheduledNotification(QWidget *context, Services services) {
    if (!services.notifications) co_return;
    QPointer<QWidget> owner(context);
    NotificationServiceDebug debug(*services.notifications);
    auto scheduling = debug.scheduleTestNotification();
    co_await std::move(scheduling);
    // The message gets its own display time of 3000 ms.
    if (owner) SnackbarUtils::showSuccessFor(owner, textsOf(owner)->devScheduledIn10Seconds(), 3000ms);
}

QCoro::Task<> NotificationSettingsMixin::showPendingNotifications(QWidget *context, Services services) {
    if (!services.notifications) co_return;
    QPointer<QWidget> owner(context);
    NotificationServiceDebug debug(*services.notifications);
    auto reading = debug.getPendingNotifications();
    const QStringList lines = co_await std::move(reading);
    // Leaving before any widget is built matters, because the content below has no parent until
    // the dialog receives it and would otherwise leak.
    if (!owner) co_return;
    const auto text = textsOf(owner);
    QWidget *content = nullptr;
    if (lines.isEmpty()) {
        content = new SettingsText(text->devNoScheduled(), SettingsText::Role::muted);
    } else {
        auto *list = new QWidget;
        auto *column = new QVBoxLayout(list);
        column->setContentsMargins(0, 0, 0, 0);
        // One wrapped row per pending entry, so a long line grows in height instead of widening
        // the dialog.
        for (const QString &line : lines) {
            auto *row = new SettingsText(line, SettingsText::Role::small);
            row->setWrap(true);
            column->addWidget(row);
        }
        // Up to 64 lines: the list scrolls where the window is short, so "Close" stays in view.
        content = new FittedScrollArea(list);
    }
    // Both forms of the content, the muted note and the scrolling list, carry the same object
    // name, so a lookup by name finds either.
    content->setObjectName(QStringLiteral("pendingList"));
    SettingsAlertDialog::show(owner, text->devScheduledTitle(), content, {{.label = text->closeAction()}});
}
