#include "features/activities/presentation/widgets/activity_prompt.h"

#include "features/activities/presentation/widgets/prompt_reply.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/widgets/ui_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <memory>

namespace ActivityPrompt {

QCoro::Task<std::optional<QVariant>> ask(QWidget *context, QString title, QString text, QList<Action> actions,
                                         QString objectName) {
    if (!context) co_return std::nullopt;
    const AppTheme &theme = UiScope::themeFor(context);
    auto *content = new QWidget;
    content->setObjectName(objectName);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(8);
    auto *heading = new QLabel(title);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    heading->setFont(bold);
    auto *body = new QLabel(text);
    body->setWordWrap(true);
    body->setMinimumWidth(300);
    column->addWidget(heading);
    column->addWidget(body);
    column->addSpacing(8);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    column->addLayout(buttons);

    auto reply = std::make_shared<PromptReply>();
    FadeScaleDialog *dialog = NavigatorTransitions::showFadeScaleDialog(
        context, content, [reply](std::optional<QVariant> value) { reply->answer(std::move(value)); });
    if (!dialog) {
        delete content;
        co_return std::nullopt;
    }
    QObject::connect(dialog, &QObject::destroyed, reply.get(),
                     [reply = reply.get()] { reply->answer(std::nullopt); });
    for (const Action &action : actions) {
        auto *button = new QPushButton(action.text, content);
        button->setFlat(true);
        button->setObjectName(action.destructive ? QStringLiteral("destructive") : QString());
        if (action.destructive)
            button->setStyleSheet(
                QStringLiteral("QPushButton { color: %1; }").arg(theme.colors.error.name()));
        QObject::connect(button, &QPushButton::clicked, dialog,
                         [dialog, answer = action.answer] { dialog->close(answer); });
        buttons->addWidget(button);
    }
    if (!reply->isAnswered()) co_await qCoro(reply.get(), &PromptReply::answered);
    co_return reply->value();
}

} // namespace ActivityPrompt
