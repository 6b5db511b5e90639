/*
 * Asks the user to confirm a change or deletion of an activity and returns the answer from a
 * coroutine. Each function shows a prompt whose buttons carry QVariant values, waits for it, and
 * turns the value back into its own result type; a null `context` gives none without asking.
 */
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_dialogs.h"

#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_texts.h"
#include "features/activities/presentation/widgets/activity_prompt.h"

#include <QWidget>

namespace ActivityDetailDialogs {

// Cancel carries no value, so it cannot be told from a prompt closed without an answer: both give
// none. The choice travels as an int and is cast back.
QCoro::Task<std::optional<ActivitySeriesEditChoice>> showSeriesEditDialog(QWidget *context) {
    if (!context) co_return std::nullopt;
    const ActivityDetailTexts &texts = ActivityDetailTexts::forLocale(context->locale().name());
    auto asked = ActivityPrompt::ask(
        context, texts.applyChangeTitle, texts.applyChangeText,
        {{texts.cancel, std::nullopt},
         {texts.onlyThis, QVariant(int(ActivitySeriesEditChoice::thisOnly))},
         {texts.thisAndFollowing, QVariant(int(ActivitySeriesEditChoice::thisAndFuture))}},
        QStringLiteral("SeriesEditDialog"));
    // Nothing after this wait touches `context`, which may be gone when the answer comes.
    const std::optional<QVariant> answer = co_await asked;
    if (!answer) co_return std::nullopt;
    co_return static_cast<ActivitySeriesEditChoice>(answer->toInt());
}

QCoro::Task<std::optional<ActivityRecurringDeleteChoice>>
showDeleteRecurringActivityDialog(QWidget *context) {
    if (!context) co_return std::nullopt;
    const ActivityDetailTexts &texts = ActivityDetailTexts::forLocale(context->locale().name());
    auto asked = ActivityPrompt::ask(
        context, texts.deleteRecurringTitle, texts.deleteRecurringText,
        {{texts.cancel, std::nullopt},
         {texts.onlyThis, QVariant(int(ActivityRecurringDeleteChoice::thisOnly))},
         {texts.thisAndFollowing, QVariant(int(ActivityRecurringDeleteChoice::thisAndFuture)), true}},
        QStringLiteral("DeleteRecurringDialog"));
    const std::optional<QVariant> answer = co_await asked;
    if (!answer) co_return std::nullopt;
    co_return static_cast<ActivityRecurringDeleteChoice>(answer->toInt());
}

// Unlike the two above, Cancel answers false here, and none is left for a null `context` or a
// prompt closed without an answer. Callers must therefore test the value itself: an optional
// holding false still counts as set.
QCoro::Task<std::optional<bool>> showDeleteSimpleActivityDialog(QWidget *context) {
    if (!context) co_return std::nullopt;
    const ActivityDetailTexts &texts = ActivityDetailTexts::forLocale(context->locale().name());
    auto asked =
        ActivityPrompt::ask(context, texts.deleteSimpleTitle, texts.deleteSimpleText,
                            {{texts.cancel, QVariant(false)}, {texts.deleteAction, QVariant(true), true}},
                            QStringLiteral("DeleteSimpleDialog"));
    const std::optional<QVariant> answer = co_await asked;
    if (!answer) co_return std::nullopt;
    co_return answer->toBool();
}

} // namespace ActivityDetailDialogs
