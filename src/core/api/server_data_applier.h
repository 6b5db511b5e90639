#pragma once

#include "core/api/data_transformer.h"
#include "core/async/lifetime.h"

#include <qcoro/qcorotask.h>

#include <memory>

class AppDatabase;
class Clock;
class ServerWriteRegistry;

// Writes a change set that came from the server or a paired device into the local tables under
// the conflict rules. For each kind the lookups, the rules and the write run in one transaction
// on the database thread, so a local edit made meanwhile is never overwritten by an older remote
// row. Local columns that the wire does not carry are kept. UI thread only.
class ServerDataApplier {
public:
    ServerDataApplier(AppDatabase &database, ServerWriteRegistry &registry, const Clock &clock)
        : m_database(database), m_registry(registry), m_clock(clock) {}
    ~ServerDataApplier() { m_lifetime.end(); }

    // Kinds in the order tags, activities, knowledge, exceptions; stops at the first error,
    // keeping the kinds already written and writing nothing of the failed one. Each element of
    // `data` is let go once read, so a large change set is not held twice.
    QCoro::Task<WireResult<void>> applyServerData(WireJson data);

private:
    template <typename Record>
    QCoro::Task<WireResult<void>> applyKind(WireJson &list);

    AppDatabase &m_database;
    ServerWriteRegistry &m_registry;
    const Clock &m_clock;
    // An apply can outlive its owner: the database answers on the event loop.
    Lifetime m_lifetime;
};
