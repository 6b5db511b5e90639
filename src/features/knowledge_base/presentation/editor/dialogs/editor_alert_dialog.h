#pragma once

#include "shared/widgets/kit_widget.h"

#include <QList>

#include <functional>

class FadeScaleDialog;
class QPushButton;

// The editor's small alert: a title, a text or any content, and text buttons at the foot. Every
// button closes the alert, then runs its action.
class EditorAlertDialog final : public KitWidget {
    Q_OBJECT
public:
    struct Action {
        QString label;
        std::function<void()> run;
        bool destructive = false;
    };

    EditorAlertDialog(const QString &title, QWidget *content, QList<Action> actions,
                      QWidget *parent = nullptr);

    // On the overlay host of `context`'s window; `content` may be null.
    static FadeScaleDialog *show(QWidget *context, const QString &title, QWidget *content,
                                 QList<Action> actions);
    static FadeScaleDialog *show(QWidget *context, const QString &title, const QString &text,
                                 QList<Action> actions);

    QList<QPushButton *> buttons() const { return m_buttons; }
    // Never narrower than its minimum: the dialog's surface is sized from this.
    QSize sizeHint() const override;

signals:
    void closeRequested();

protected:
    // The look is known only once the dialog sits in the window's overlay.
    void environmentChanged() override;

private:
    QList<QPushButton *> m_buttons;
};
