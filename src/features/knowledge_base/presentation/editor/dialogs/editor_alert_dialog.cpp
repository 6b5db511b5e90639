/*
 * Lays out a heading, optional content and a row of buttons, and puts them into an overlay dialog
 * through the two static show overloads. A click emits closeRequested first and runs the button's
 * action second; show has wired that signal to close the surrounding FadeScaleDialog. The
 * constructor styles the heading and the destructive buttons with the look it has at that moment,
 * and environmentChanged styles them again when the look changes, telling them apart by object
 * name.
 */
#include "features/knowledge_base/presentation/editor/dialogs/editor_alert_dialog.h"

#include "shared/animations/fade_scale_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

EditorAlertDialog::EditorAlertDialog(const QString &title, QWidget *content, QList<Action> actions,
                                     QWidget *parent)
    : KitWidget(parent) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(ipx(24), ipx(22), ipx(24), ipx(16));
    column->setSpacing(ipx(14));
    auto *heading = new QLabel(title);
    heading->setObjectName(QStringLiteral("alertTitle"));
    heading->setWordWrap(true);
    heading->setFont(fontFor(theme().text.titleMedium.withWeight(700)));
    QPalette palette = heading->palette();
    palette.setColor(QPalette::WindowText, colors().textPrimary);
    heading->setPalette(palette);
    column->addWidget(heading);
    // The layout makes this widget the parent of content, so content is deleted together with the
    // alert.
    if (content) {
        column->addWidget(content);
    }
    auto *row = new QHBoxLayout;
    // The stretch takes the spare width, which pushes the buttons to the trailing end.
    row->addStretch(1);
    for (const Action &action : actions) {
        auto *button = new QPushButton(action.label);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        if (action.destructive) {
            button->setObjectName(QStringLiteral("destructive"));
            button->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(colors().error.name()));
        }
        connect(button, &QPushButton::clicked, this, [this, action] {
            QPointer self(this);
            emit closeRequested();
            if (action.run) action.run();
        });
        button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        m_buttons.append(button);
        row->addWidget(button);
    }
    column->addLayout(row);
    setMinimumWidth(ipx(340));
    setMaximumWidth(ipx(560));
}

void EditorAlertDialog::environmentChanged() {
    KitWidget::environmentChanged();
    // The search is recursive, so labels inside the content are restyled too: one not named
    // alertTitle gets the secondary colour and the body font.
    for (auto *label : findChildren<QLabel *>()) {
        const bool title = label->objectName() == QLatin1String("alertTitle");
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, title ? colors().textPrimary : colors().textSecondary);
        label->setPalette(palette);
        label->setFont(fontFor(title ? theme().text.titleMedium.withWeight(700) : theme().text.bodyMedium));
    }
    for (auto *button : m_buttons) {
        if (button->objectName() == QLatin1String("destructive"))
            button->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(colors().error.name()));
    }
}

// Settles the width first, because wrapped labels have a height only for a given width. When the
// layout wants 250 and the minimum is 340, the height is asked for 340; asking for 250 would count
// line breaks that do not happen at the real width.
QSize EditorAlertDialog::sizeHint() const {
    const QSize wanted = layout() ? layout()->sizeHint() : KitWidget::sizeHint();
    const int width = std::max(wanted.width(), minimumWidth());
    return {width,
            layout() && layout()->hasHeightForWidth() ? layout()->heightForWidth(width) : wanted.height()};
}

FadeScaleDialog *EditorAlertDialog::show(QWidget *context, const QString &title, QWidget *content,
                                         QList<Action> actions) {
    auto *alert = new EditorAlertDialog(title, content, std::move(actions));
    FadeScaleDialog *shown = NavigatorTransitions::showFadeScaleDialog(context, alert);
    // The guarded pointer covers a dialog already destroyed when the signal comes, and a null
    // result from showFadeScaleDialog.
    connect(alert, &EditorAlertDialog::closeRequested, alert, [shown = QPointer<FadeScaleDialog>(shown)] {
        if (shown) shown->close();
    });
    return shown;
}

FadeScaleDialog *EditorAlertDialog::show(QWidget *context, const QString &title, const QString &text,
                                         QList<Action> actions) {
    auto *body = new QLabel(text);
    body->setObjectName(QStringLiteral("alertText"));
    body->setWordWrap(true);
    return show(context, title, body, std::move(actions));
}
