#include "features/activities/presentation/widgets/recurring_time_dialog.h"

#include "shared/animations/fade_scale_dialog.h"
#include "shared/utils/app_localizations_x.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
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
    auto answer = std::make_shared<std::optional<ActivitySeriesEditChoice>>();
    // Destroyed when the dialog answers or goes away unanswered; that is what the prompt awaits.
    auto *pending = new QObject;
    QPointer<QObject> guard(pending);
    FadeScaleDialog *dialog = NavigatorTransitions::showFadeScaleDialog(
        context, content, [answer, guard](std::optional<QVariant> value) {
            if (value) *answer = static_cast<ActivitySeriesEditChoice>(value->toInt());
            if (guard) guard->deleteLater();
        });
    pending->setParent(dialog);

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

    co_await qCoro(pending, &QObject::destroyed);
    co_return *answer;
}
