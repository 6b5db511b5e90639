/*
 * Each ticket adds one to a count and takes it off on release; reaching zero emits `settled`,
 * which wakes `finished`.
 */
#include "core/async/pending_writes.h"

#include <qcoro/qcorosignal.h>

PendingWrites::Ticket &PendingWrites::Ticket::operator=(Ticket &&other) noexcept {
    if (this != &other) {
        release();
        m_owner = std::exchange(other.m_owner, nullptr);
    }
    return *this;
}

void PendingWrites::Ticket::release() {
    if (!m_owner) return;
    PendingWrites *owner = std::exchange(m_owner, nullptr);
    if (--owner->m_count == 0) emit owner->settled();
}

PendingWrites::Ticket PendingWrites::begin() {
    ++m_count;
    return Ticket(this);
}

QCoro::Task<> PendingWrites::finished() {
    QPointer<PendingWrites> self(this);
    // Tested again after each wake, as a new write may have begun; `self` comes first because the
    // counter may be gone.
    while (self && self->m_count > 0)
        co_await qCoro(self.data(), &PendingWrites::settled);
}
