#pragma once

#include "core/api/data_transformer.h"
#include "core/async/lifetime.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <memory>
#include <utility>

class AppDatabase;
class Clock;
class ServerWriteRegistry;

// What an applied change set left standing here against it.
struct AppliedChanges {
    // Incoming rows that lost to the local row, as "entity type word" and id: the local row was
    // newer, or deleted while the incoming one was live. Rows found alike are not among them.
    QList<std::pair<QString, QString>> keptHere;
};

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
    QCoro::Task<WireResult<AppliedChanges>> applyServerData(WireJson data);

private:
    template <typename Record>
    QCoro::Task<WireResult<void>> applyKind(WireJson &list, AppliedChanges &applied);

    AppDatabase &m_database;
    ServerWriteRegistry &m_registry;
    const Clock &m_clock;
    // An apply can outlive its owner: the database answers on the event loop.
    Lifetime m_lifetime;
};
