#include "features/settings/presentation/widgets/settings_page/dialogs/settings_alert_dialog.h"

#include "features/settings/presentation/widgets/settings_page/components/settings_text.h"
#include "shared/animations/fade_scale_dialog.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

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
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    for (const Action &action : actions) {
        auto *button = new QPushButton(action.label);
        button->setCursor(Qt::PointingHandCursor);
        if (action.destructive)
            button->setStyleSheet(
                QStringLiteral("QPushButton { color: %1; }").arg(theme().errorColor.name()));
        connect(button, &QPushButton::clicked, this, [this, action] {
            if (!action.keepsOpen) emit closeRequested();
            if (action.run) action.run();
        });
        // Labels are never cut; the alert grows to hold them.
        button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        m_buttons.append(button);
        row->addWidget(button);
    }
    column->addLayout(row);
    setMinimumWidth(ipx(360));
    setMaximumWidth(ipx(640));
}

FadeScaleDialog *SettingsAlertDialog::show(QWidget *context, const QString &title, QWidget *content,
                                           QList<Action> actions) {
    auto *alert = new SettingsAlertDialog(title, content, std::move(actions));
    FadeScaleDialog *shown = NavigatorTransitions::showFadeScaleDialog(context, alert);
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
