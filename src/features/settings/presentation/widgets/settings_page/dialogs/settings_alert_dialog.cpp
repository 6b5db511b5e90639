/*
 * Lays out a titled alert with replaceable action buttons and shows it in a fade-scale dialog. The
 * alert does not close itself: a click emits closeRequested(), which show() connects to the
 * dialog's close, and then runs the action. setActions() rebuilds the buttons and styleButtons()
 * colours them, using two lists that must stay in step by index.
 */
#include "features/settings/presentation/widgets/settings_page/dialogs/settings_alert_dialog.h"

#include "features/settings/presentation/utils/settings_style.h"
#include "features/settings/presentation/widgets/settings_page/components/settings_text.h"
#include "shared/animations/fade_scale_dialog.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

SettingsAlertDialog::SettingsAlertDialog(const QString &title, QWidget *content, QList<Action> actions,
                                         QWidget *parent)
    : KitWidget(parent) {
    setObjectName(QStringLiteral("settingsAlert"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(ipx(24), ipx(22), ipx(24), ipx(16));
    column->setSpacing(ipx(14));
    auto *heading = new SettingsText(title, SettingsText::Role::title);
    heading->setObjectName(QStringLiteral("alertTitle"));
    heading->setWeight(700);
    heading->setWrap(true);
    column->addWidget(heading);
    column->addWidget(content);
    m_actionRow = new QHBoxLayout;
    // The leading stretch pushes the buttons to the right. setActions() removes only buttons, so
    // the stretch survives each replacement.
    m_actionRow->addStretch(1);
    column->addLayout(m_actionRow);
    setMinimumWidth(ipx(360));
    setMaximumWidth(ipx(640));
    setActions(std::move(actions));
}

void SettingsAlertDialog::setActions(QList<Action> actions) {
    // Read before the old buttons are hidden, because hiding a focused button takes its focus
    // away. On the first call there are no buttons, so this is false and show() sets the initial
    // focus.
    const bool hadFocus =
        std::ranges::any_of(m_buttons, [](QPushButton *button) { return button->hasFocus(); });
    // A button may be the one whose click asked for this: it goes once that click is handled.
    for (QPushButton *button : std::exchange(m_buttons, {})) {
        button->hide();
        m_actionRow->removeWidget(button);
        button->deleteLater();
    }
    m_destructive.clear();
    for (const Action &action : actions) {
        auto *button = new QPushButton(action.label);
        button->setCursor(Qt::PointingHandCursor);
        // Appended in the same pass as the button, so styleButtons() can read both lists with one
        // index.
        m_destructive.append(action.destructive);
        // The action is captured by value, since the list it comes from is gone by the time of the
        // click. The close request goes out first, so whatever the action opens comes after it.
        connect(button, &QPushButton::clicked, this, [this, action] {
            if (!action.keepsOpen) emit closeRequested();
            if (action.run) action.run();
        });
        // Labels are never cut; the alert grows to hold them.
        button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        m_buttons.append(button);
        m_actionRow->addWidget(button);
    }
    styleButtons();
    if (hadFocus && !m_buttons.isEmpty()) m_buttons.last()->setFocus(Qt::OtherFocusReason);
}

void SettingsAlertDialog::environmentChanged() {
    // The style sheets hold fixed colours and pixel sizes, so they must be written again when the
    // theme or scale changes.
    styleButtons();
    KitWidget::environmentChanged();
}

void SettingsAlertDialog::styleButtons() {
    const QColor accent = SettingsStyle::accent();
    for (qsizetype i = 0; i < m_buttons.size(); ++i) {
        // The text colour also tints the hover and focus background. For #d32f2f that gives
        // rgba(211, 47, 47, 30), where 30 out of 255 is about 12 % opacity.
        const QColor text = m_destructive[i] ? theme().errorColor : accent;
        m_buttons[i]->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; background: transparent; border: none; font-weight: 600;"
                           " padding: %2px %3px; border-radius: %4px; }"
                           " QPushButton:hover, QPushButton:focus { background: rgba(%5, %6, %7, 30); }")
                .arg(text.name())
                .arg(ipx(8))
                .arg(ipx(14))
                .arg(ipx(10))
                .arg(text.red())
                .arg(text.green())
                .arg(text.blue()));
    }
}

FadeScaleDialog *SettingsAlertDialog::show(QWidget *context, const QString &title, QWidget *content,
                                           QList<Action> actions, std::function<void()> closed) {
    auto *alert = new SettingsAlertDialog(title, content, std::move(actions));
    FadeScaleDialog *shown = NavigatorTransitions::showFadeScaleDialog(
        context, alert, [closed = std::move(closed)](const std::optional<QVariant> &) {
            if (closed) closed();
        });
    // The dialog is tracked, so a late request after its destruction does nothing.
    connect(alert, &SettingsAlertDialog::closeRequested, alert, [shown = QPointer<FadeScaleDialog>(shown)] {
        if (shown) shown->close();
    });
    if (!alert->buttons().isEmpty()) alert->buttons().last()->setFocus(Qt::OtherFocusReason);
    return shown;
}

FadeScaleDialog *SettingsAlertDialog::show(QWidget *context, const QString &title, const QString &text,
                                           QList<Action> actions) {
    auto *body = new SettingsText(text, SettingsText::Role::muted);
    body->setObjectName(QStringLiteral("alertText"));
    body->setWrap(true);
    return show(context, title, body, std::move(actions));
}
