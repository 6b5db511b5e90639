#pragma once

#include <QObject>
#include <QPointer>

#include <utility>

#include <qcoro/qcorotask.h>

// Counts the writes of the user's data that a state holder was handed and has not finished,
// so that quitting can wait for them. UI thread only.
class PendingWrites final : public QObject {
    Q_OBJECT
public:
    // Held for as long as one write runs; letting it go counts the write as finished. Outlives
    // its counter harmlessly.
    class Ticket {
    public:
        Ticket() = default;
        Ticket(Ticket &&other) noexcept : m_owner(std::exchange(other.m_owner, nullptr)) {}
        Ticket &operator=(Ticket &&other) noexcept;
        Ticket(const Ticket &) = delete;
        Ticket &operator=(const Ticket &) = delete;
        ~Ticket() { release(); }

    private:
        friend class PendingWrites;
        explicit Ticket(PendingWrites *owner) : m_owner(owner) {}
        void release();
        QPointer<PendingWrites> m_owner;
    };

    using QObject::QObject;

    Ticket begin();
    int count() const { return m_count; }
    // Ends at once when nothing runs, else once every write running or started meanwhile has
    // finished.
    QCoro::Task<> finished();

signals:
    void settled();

private:
    int m_count = 0;
};
