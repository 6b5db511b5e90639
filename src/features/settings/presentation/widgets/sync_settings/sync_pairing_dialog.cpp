/*
 * Shows a pairing code and turns what happens to the dialog into answers a coroutine can await.
 * The buttons, the closing of the dialog and settle all report through one shared Answers object.
 * It either wakes the waiter or keeps the first answer until answer() asks for it. A caller opens
 * the dialog, awaits the first answer and, after a match, calls showWaiting and awaits again.
 */
#include "features/settings/presentation/widgets/sync_settings/sync_pairing_dialog.h"

#include "core/platform/platform_call.h"
#include "features/settings/presentation/widgets/settings_page/components/settings_text.h"
#include "features/settings/presentation/widgets/settings_page/dialogs/settings_alert_dialog.h"
#include "shared/animations/fade_scale_dialog.h"

#include <QLabel>
#include <QVBoxLayout>

#include <utility>

void SyncPairingDialog::Answers::give(Answer answer) {
    // The waiter is taken out before it is called, so a coroutine that resumes inside the call can
    // register a new one without having it wiped afterwards.
    if (auto waiting = std::exchange(waiter, nullptr)) return waiting(answer);
    // The first answer of a step counts; the rest (a close after it) find it taken.
    if (!given) given = answer;
}

SyncPairingDialog::SyncPairingDialog(QString deviceName, QString code) : m_deviceName(std::move(deviceName)) {
    setObjectName(QStringLiteral("pairingDialog"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_prompt = new SettingsText(QString(), SettingsText::Role::muted);
    m_prompt->setWrap(true);
    m_prompt->setObjectName(QStringLiteral("codePrompt"));
    column->addWidget(m_prompt);
    m_codeLabel = new QLabel(code);
    m_codeLabel->setObjectName(QStringLiteral("pairingCode"));
    m_codeLabel->setTextFormat(Qt::PlainText);
    m_codeLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(m_codeLabel);
    retranslate();
    environmentChanged();
}

QPointer<SyncPairingDialog> SyncPairingDialog::open(KitWidget *context, QString deviceName, QString code) {
    auto *content = new SyncPairingDialog(std::move(deviceName), std::move(code));
    const auto text = context->l10n();
    // The callbacks capture this pointer and not the content, so they can still run once the
    // content is gone.
    const std::shared_ptr<Answers> answers = content->m_answers;
    // Closing it in any way refuses; "Match" keeps it open for the wait.
    content->m_dialog = SettingsAlertDialog::show(
        context, text->syncVerifyCode(), content,
        {{.label = text->syncNoMatch(), .run = {}},
         {.label = text->syncMatch(), .run = [answers] { answers->give(Answer::match); }, .keepsOpen = true}},
        [answers] { answers->give(Answer::refuse); });
    content->m_alert = qobject_cast<SettingsAlertDialog *>(content->m_dialog->dialog());
    // In its place now: the texts of the language shown there.
    content->retranslate();
    return content;
}

QCoro::Task<SyncPairingDialog::Answer> SyncPairingDialog::answer() {
    // Taking the answer out leaves the slot empty for the next step.
    if (m_answers->given) co_return *std::exchange(m_answers->given, std::nullopt);
    // There is room for one waiter, so a step has to be answered before the next one is awaited.
    // The lambda holds the shared answers, and nothing after the co_await touches the dialog,
    // which may be deleted in the meantime.
    auto asking = platformCall<Answer>([answers = m_answers](PlatformCallback<Answer> done) {
        answers->waiter = [done](Answer a) { done(a); };
    });
    auto answered = co_await asking;
    // A call that ends without a value counts as a refusal, not as a match.
    co_return answered ? *answered : Answer::refuse;
}

void SyncPairingDialog::showWaiting() {
    if (m_waiting || !m_alert) return;
    m_waiting = true;
    // Cancel has no action of its own; closing the dialog gives the refusal.
    m_alert->setActions({{.label = l10n()->cancel(), .run = {}}});
    retranslate();
}

void SyncPairingDialog::settle() {
    // Has to come before close(), whose callback gives a refusal: the step would otherwise end as
    // refused instead of settled.
    m_answers->give(Answer::settled);
    close();
}

void SyncPairingDialog::close() {
    if (m_dialog) m_dialog->close();
}

QString SyncPairingDialog::promptText() const {
    const auto text = l10n();
    return m_waiting ? text->syncWaitingForPeer(m_deviceName) : text->syncVerifyCodeText(m_deviceName);
}

void SyncPairingDialog::retranslate() {
    m_prompt->setText(promptText());
}

void SyncPairingDialog::environmentChanged() {
    m_codeLabel->setFont(fontFor(theme().text.displayLarge.withLetterSpacing(8)));
    QPalette look = m_codeLabel->palette();
    look.setColor(QPalette::WindowText, colors().textPrimary);
    m_codeLabel->setPalette(look);
    KitWidget::environmentChanged();
}
