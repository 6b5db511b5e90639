#pragma once

#include "shared/widgets/kit_widget.h"

#include <qcoro/qcorotask.h>

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class FadeScaleDialog;
class QLabel;
class SettingsAlertDialog;
class SettingsText;

// The code dialog of one pairing, as its content. It shows the code with "Don't match" and
// "Match" until this user answers; after "Match", the code with a wait for the other device and
// "Cancel". Each step is answered once: by this user, or by `settle` when the pairing ended
// elsewhere, which closes the dialog. Escape and a click beside it refuse.
class SyncPairingDialog final : public KitWidget {
    Q_OBJECT
public:
    enum class Answer { match, refuse, settled };

    // Shows it over `context`; it goes when the dialog closes.
    static QPointer<SyncPairingDialog> open(KitWidget *context, QString deviceName, QString code);

    // The answer to the step shown now; one given before it was asked for is kept for it.
    QCoro::Task<Answer> answer();
    // After "Match": the wait for the other device.
    void showWaiting();
    // The pairing ended: the step's answer is `settled`, and the dialog closes.
    void settle();
    void close();

protected:
    void retranslate() override;
    void environmentChanged() override;

private:
    // Shared with the dialog's callbacks, which may outlive this content.
    struct Answers {
        std::optional<Answer> given;
        std::function<void(Answer)> waiter;
        void give(Answer answer);
    };

    SyncPairingDialog(QString deviceName, QString code);
    QString promptText() const;

    QString m_deviceName;
    bool m_waiting = false;
    SettingsText *m_prompt;
    QLabel *m_codeLabel;
    std::shared_ptr<Answers> m_answers = std::make_shared<Answers>();
    QPointer<FadeScaleDialog> m_dialog;
    QPointer<SettingsAlertDialog> m_alert;
};
