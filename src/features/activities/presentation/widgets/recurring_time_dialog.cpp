#include "features/activities/presentation/widgets/recurring_time_dialog.h"

#include "features/activities/presentation/widgets/prompt_reply.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/utils/app_localizations_x.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <memory>

namespace {

QWidget *promptContent(const AppLocalizations &texts) {
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("RecurringTimeDialog"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(8);
    auto *title = new QLabel(texts.changeTimeTitle());
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    title->setFont(bold);
    auto *prompt = new QLabel(texts.changeTimeScopePrompt());
    prompt->setWordWrap(true);
    prompt->setMinimumWidth(300);
    column->addWidget(title);
    column->addWidget(prompt);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    column->addSpacing(8);
    column->addLayout(buttons);
    return content;
}

} // namespace

QCoro::Task<std::optional<ActivitySeriesEditChoice>> showRecurringTimeDialog(QWidget *context) {
    const auto texts = AppLocalizationsX::l10n(context->locale());
    QWidget *content = promptContent(*texts);
    auto reply = std::make_shared<PromptReply>();
    FadeScaleDialog *dialog = NavigatorTransitions::showFadeScaleDialog(
        context, content, [reply](std::optional<QVariant> value) { reply->answer(std::move(value)); });
    QObject::connect(dialog, &QObject::destroyed, reply.get(),
                     [reply = reply.get()] { reply->answer(std::nullopt); });

    auto *row =
        static_cast<QHBoxLayout *>(content->layout()->itemAt(content->layout()->count() - 1)->layout());
    const auto addButton = [&](const QString &text, std::optional<ActivitySeriesEditChoice> choice) {
        auto *button = new QPushButton(text, content);
        button->setFlat(true);
        QObject::connect(button, &QPushButton::clicked, dialog, [dialog, choice] {
            dialog->close(choice ? std::optional(QVariant(int(*choice))) : std::nullopt);
        });
        row->addWidget(button);
    };
    addButton(texts->cancel(), std::nullopt);
    addButton(texts->onlyThis(), ActivitySeriesEditChoice::thisOnly);
    addButton(texts->thisAndFollowing(), ActivitySeriesEditChoice::thisAndFuture);

    if (!reply->isAnswered()) co_await qCoro(reply.get(), &PromptReply::answered);
    if (!reply->value()) co_return std::nullopt;
    co_return static_cast<ActivitySeriesEditChoice>(reply->value()->toInt());
}
