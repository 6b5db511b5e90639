#pragma once

#include <QObject>
#include <QVariant>

#include <optional>

// The one answer of a prompt shown on the overlay host, for a coroutine to await: the dialog's
// callback answers, and so does the dialog going away unanswered (with none).
class PromptReply final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void answer(std::optional<QVariant> value) {
        if (m_answered) return;
        m_answered = true;
        m_value = std::move(value);
        emit answered();
    }
    bool isAnswered() const { return m_answered; }
    const std::optional<QVariant> &value() const { return m_value; }

signals:
    void answered();

private:
    bool m_answered = false;
    std::optional<QVariant> m_value;
};
