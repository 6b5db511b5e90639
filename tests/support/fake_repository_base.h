#pragma once

#include "core/error/failure.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

#include <optional>

// Lets a test hold the answers of one operation until it releases them, so that it can change
// what happens while a caller waits.
class AnswerGate : public QObject {
    Q_OBJECT
public:
    void hold(const QString &operation) { m_held.insert(operation); }
    void release(const QString &operation) {
        m_held.remove(operation);
        emit released(operation);
    }
    bool isHeld(const QString &operation) const { return m_held.contains(operation); }

signals:
    void released(const QString &operation);

private:
    QSet<QString> m_held;
};

// QCoro's co_return of an lvalue whose type differs from the task's result moves from it, so
// fakes return copies of what they keep.
//
// What every in-memory fake shares: call counts per operation, failing the next call, and
// holding answers. Operations are named after the repository's functions ("addTag").
class FakeRepositoryBase {
public:
    // The next call of `operation` (of any operation when empty) answers `failure` and changes nothing.
    void failNext(Failure failure, const QString &operation = {}) { m_failures.insert(operation, failure); }
    int callCount(const QString &operation) const { return m_calls.value(operation); }
    int totalCalls() const {
        int total = 0;
        for (int count : m_calls)
            total += count;
        return total;
    }

    // Calls of `operation` wait until `release`; answers are computed when released.
    void hold(const QString &operation) { m_gate.hold(operation); }
    void release(const QString &operation) { m_gate.release(operation); }

protected:
    // Counts the call and takes the failure meant for it, if any.
    std::optional<Failure> beginCall(const QString &operation) {
        ++m_calls[operation];
        for (const QString &key : {operation, QString()}) {
            if (auto it = m_failures.find(key); it != m_failures.end()) {
                Failure failure = *it;
                m_failures.erase(it);
                return failure;
            }
        }
        return std::nullopt;
    }

    QCoro::Task<> waitIfHeld(QString operation) {
        while (m_gate.isHeld(operation))
            co_await qCoro(&m_gate, &AnswerGate::released);
    }

private:
    QHash<QString, int> m_calls;
    QHash<QString, Failure> m_failures;
    AnswerGate m_gate;
};
