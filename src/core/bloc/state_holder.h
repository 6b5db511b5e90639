#pragma once

#include <QObject>

// The signal half of every state holder; templates cannot carry Q_OBJECT, so listeners
// connect here and read the new state through `state()`.
class StateHolder : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // After closing, no state is emitted and no event is handled.
    void close() {
        if (m_closed) return;
        m_closed = true;
        onClose();
    }
    bool isClosed() const { return m_closed; }

signals:
    void stateChanged();

protected:
    // Where a holder drops the subscriptions that keep its long-running handlers alive.
    virtual void onClose() {}

private:
    bool m_closed = false;
};
