/*
 * Shows an alert around a single line edit and turns its possible endings into at most one call of
 * done. Both buttons, Enter, a failed show and the destruction of the dialog go through the same
 * shared reply, and whichever comes first takes the callback.
 */
#include "features/knowledge_base/presentation/editor/dialogs/link_dialog.h"

#include "features/knowledge_base/presentation/editor/dialogs/editor_alert_dialog.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/utils/app_localizations_x.h"

#include <QLineEdit>
#include <QPointer>

#include <memory>

namespace LinkDialog {

FadeScaleDialog *show(QWidget *context, const QString &initial,
                      std::function<void(std::optional<QString>)> done) {
    const auto texts = AppLocalizationsX::l10n(context->locale());
    auto *field = new QLineEdit(initial);
    field->setObjectName(QStringLiteral("linkField"));
    field->setPlaceholderText(QStringLiteral("https://example.com"));
    field->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    // Answered once, whichever way the dialog closes.
    auto answer = std::make_shared<std::function<void(std::optional<QString>)>>(std::move(done));
    auto reply = [answer](std::optional<QString> value) {
        // The exchange empties the shared function before the call, so a second reply, even one
        // made from inside the callback, finds nothing to call.
        if (auto callback = std::exchange(*answer, {})) callback(std::move(value));
    };
    QPointer<QLineEdit> guard(field);
    FadeScaleDialog *dialog =
        EditorAlertDialog::show(context, texts->knowledgeAddLink(), field,
                                {EditorAlertDialog::Action{texts->cancel(), [reply] { reply(std::nullopt); }},
                                 EditorAlertDialog::Action{texts->save(), [reply, guard] {
                                                               reply(guard ? guard->text() : QString());
                                                           }}});
    // Without a dialog no signal would ever come, so the caller is answered here.
    if (!dialog) {
        reply(std::nullopt);
        return nullptr;
    }
    // Escape and a click beside the dialog close it without a button.
    QObject::connect(dialog, &QObject::destroyed, context, [reply] { reply(std::nullopt); });
    // The text is answered before the dialog closes; the other way round, its destruction could
    // answer none first.
    QObject::connect(field, &QLineEdit::returnPressed, field, [reply, guard, dialog = QPointer(dialog)] {
        if (guard) reply(guard->text());
        if (dialog) dialog->close();
    });
    field->setFocus(Qt::OtherFocusReason);
    return dialog;
}

} // namespace LinkDialog
