/*
 * Puts the scope question of a series to the user through ActivityPrompt and turns the chosen
 * button, carried as an int in a QVariant, back into an ActivitySeriesEditChoice.
 */
#include "features/activities/presentation/widgets/recurring_time_dialog.h"

#include "features/activities/presentation/widgets/activity_prompt.h"
#include "shared/utils/app_localizations_x.h"

#include <QWidget>

QCoro::Task<std::optional<ActivitySeriesEditChoice>> showRecurringTimeDialog(QWidget *context) {
    if (!context) co_return std::nullopt;
    const auto texts = AppLocalizationsX::l10n(context->locale());
    auto asked = ActivityPrompt::ask(
        context, texts->changeTimeTitle(), texts->changeTimeScopePrompt(),
        {{texts->cancel(), std::nullopt},
         {texts->onlyThis(), QVariant(int(ActivitySeriesEditChoice::thisOnly))},
         {texts->thisAndFollowing(), QVariant(int(ActivitySeriesEditChoice::thisAndFuture))}},
        QStringLiteral("RecurringTimeDialog"));
    const std::optional<QVariant> answer = co_await asked;
    // Cancel's action carries no answer, so it ends here just as a dismissal does.
    if (!answer) co_return std::nullopt;
    co_return static_cast<ActivitySeriesEditChoice>(answer->toInt());
}
