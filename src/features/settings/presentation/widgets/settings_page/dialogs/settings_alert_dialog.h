#pragma once

#include "shared/widgets/kit_widget.h"

#include <QList>

#include <functional>

class FadeScaleDialog;
class QHBoxLayout;
class QPushButton;

// A small alert: the title, a text or any content, and a row of actions at its foot. An action
// closes the alert first unless it is told to keep it open. Escape and a click beside it close it.
class SettingsAlertDialog final : public KitWidget {
    Q_OBJECT
public:
    struct Action {
        QString label;
        std::function<void()> run;
        bool destructive = false;
        bool keepsOpen = false;
    };

    SettingsAlertDialog(const QString &title, QWidget *content, QList<Action> actions,
                        QWidget *parent = nullptr);

    // `closed` is told as soon as the alert starts to close, however it was closed.
    static FadeScaleDialog *show(QWidget *context, const QString &title, QWidget *content,
                                 QList<Action> actions, std::function<void()> closed = {});
    static FadeScaleDialog *show(QWidget *context, const QString &title, const QString &text,
                                 QList<Action> actions);

    QList<QPushButton *> buttons() const { return m_buttons; }
    // Replaces the row of actions, e.g. when the alert moves on to another step; the last one
    // takes the focus.
    void setActions(QList<Action> actions);

signals:
    void closeRequested();

protected:
    void environmentChanged() override;

private:
    // Text buttons in the accent, a destructive one in the look's error colour.
    void styleButtons();

    QHBoxLayout *m_actionRow;
    QList<QPushButton *> m_buttons;
    QList<bool> m_destructive;
};
