/*
 * Shows a small dialog with a title, a text and a row of buttons, and hands back the answer of the
 * button clicked, or none. `show` builds the card, puts it in a fade-scale dialog and answers
 * through a callback; `ask` wraps it for coroutines and waits on a PromptReply. Closing and
 * destruction may both try to answer, so `show` lets just the first one through.
 */
#include "features/activities/presentation/widgets/activity_prompt.h"

#include "features/activities/presentation/widgets/prompt_reply.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/widgets/kit_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <memory>
#include <utility>

namespace {

// Built before it joins the window, so its type, ink and room are taken again once it sits on
// the host, and whenever the look or the scale changes there.
class PromptCard final : public KitWidget {
public:
    PromptCard(const QString &title, const QString &text) {
        m_column = new QVBoxLayout(this);
        m_title = new QLabel(title, this);
        m_title->setObjectName(QStringLiteral("promptTitle"));
        m_title->setWordWrap(true);
        m_text = new QLabel(text, this);
        m_text->setObjectName(QStringLiteral("prompt"));
        m_text->setWordWrap(true);
        m_column->addWidget(m_title);
        m_column->addWidget(m_text);
        // An empty spacer that applyLook sizes later. It finds it as item 2 of the column, so
        // title, text and spacer must keep this order.
        m_column->addSpacing(0);
        m_buttons = new QHBoxLayout;
        m_buttons->addStretch(1);
        m_column->addLayout(m_buttons);
        applyLook();
    }

    void addButton(QPushButton *button, bool destructive) {
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        // Kept on the button so that styleButton can find it again at each change of look; it has
        // to be set before the call below.
        button->setProperty("destructive", destructive);
        m_buttons->addWidget(button);
        styleButton(button);
    }

protected:
    void environmentChanged() override {
        applyLook();
        KitWidget::environmentChanged();
    }

private:
    void applyLook() {
        m_column->setContentsMargins(ipx(24), ipx(20), ipx(24), ipx(16));
        m_column->setSpacing(ipx(8));
        // The gap above the buttons.
        if (auto *gap = m_column->itemAt(2)->spacerItem()) {
            gap->changeSize(0, ipx(8), QSizePolicy::Minimum, QSizePolicy::Fixed);
            // changeSize does not make the layout measure again, so the old gap would stay without
            // this.
            m_column->invalidate();
        }
        m_text->setMinimumWidth(ipx(300));
        paint(m_title, theme().text.titleMedium.withWeight(700), colors().textPrimary);
        paint(m_text, theme().text.bodyMedium, colors().textSecondary);
        for (auto *button : findChildren<QPushButton *>())
            styleButton(button);
    }

    void paint(QLabel *label, const TextStyle &style, const QColor &ink) const {
        label->setFont(fontFor(style));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, ink);
        label->setPalette(palette);
    }

    void styleButton(QPushButton *button) const {
        // The colour is written into the style sheet as a fixed value, so it must be set anew when
        // the theme changes. Other buttons get an empty sheet and keep the normal style.
        button->setStyleSheet(button->property("destructive").toBool()
                                  ? QStringLiteral("QPushButton { color: %1; }").arg(colors().error.name())
                                  : QString());
    }

    QVBoxLayout *m_column;
    QHBoxLayout *m_buttons;
    QLabel *m_title;
    QLabel *m_text;
};

} // namespace

namespace ActivityPrompt {

// Returns null if there is no context or no dialog came up. Without a context `done` is not
// called, so callers must check the result.
FadeScaleDialog *show(QWidget *context, QString title, QString text, QList<Action> actions,
                      QString objectName, std::function<void(std::optional<QVariant>)> done) {
    if (!context) return nullptr;
    auto *card = new PromptCard(title, text);
    card->setObjectName(objectName);
    // Answered once, whichever way the prompt closes.
    auto answer = std::make_shared<std::function<void(std::optional<QVariant>)>>(std::move(done));
    auto reply = [answer](std::optional<QVariant> value) {
        // The callback is taken out before it runs, so a second answer, even one made from inside
        // the callback, finds nothing to call.
        if (auto callback = std::exchange(*answer, {})) callback(std::move(value));
    };
    FadeScaleDialog *dialog = NavigatorTransitions::showFadeScaleDialog(context, card, reply);
    if (!dialog) {
        // No dialog has taken the card over, so it is deleted here.
        delete card;
        return nullptr;
    }
    // Covers a dialog destroyed without an answer. With `context` as receiver, the connection ends
    // if the context is destroyed first, and `ask` adds its own connection for that case.
    QObject::connect(dialog, &QObject::destroyed, context, [reply] { reply(std::nullopt); });
    for (const Action &action : actions) {
        auto *button = new QPushButton(action.text, card);
        button->setObjectName(!action.objectName.isEmpty() ? action.objectName
                              : action.destructive         ? QStringLiteral("destructive")
                                                           : QString());
        card->addButton(button, action.destructive);
        // The answer is copied into the handler, because `actions` is gone by the time of a click.
        QObject::connect(button, &QPushButton::clicked, dialog,
                         [dialog, answer = action.answer] { dialog->close(answer); });
    }
    return dialog;
}

// The arguments are taken by value because the coroutine goes on after the caller's own may be
// gone.
QCoro::Task<std::optional<QVariant>> ask(QWidget *context, QString title, QString text, QList<Action> actions,
                                         QString objectName) {
    // Shared by this coroutine and the callback, so the reply lives as long as either of them.
    auto reply = std::make_shared<PromptReply>();
    FadeScaleDialog *dialog =
        show(context, std::move(title), std::move(text), std::move(actions), std::move(objectName),
             [reply](std::optional<QVariant> value) { reply->answer(std::move(value)); });
    if (!dialog) co_return std::nullopt;
    // Also when the view it was asked over went first.
    QObject::connect(dialog, &QObject::destroyed, reply.get(),
                     [reply = reply.get()] { reply->answer(std::nullopt); });
    // An answer given before this point has already sent its signal, and waiting for it then would
    // never end.
    if (!reply->isAnswered()) co_await qCoro(reply.get(), &PromptReply::answered);
    co_return reply->value();
}

} // namespace ActivityPrompt
