#pragma once

#include "core/lan_sync/lan_snapshot_source.h"

class AppDatabase;
class ServerDataApplier;

// The local tables as LAN sync exchanges them: every row, soft-deleted ones included, in the sync
// wire form; a peer's snapshot is written through the applier under its conflict rules.
class DatabaseLanSnapshot final : public LanSnapshotSource {
public:
    DatabaseLanSnapshot(AppDatabase &database, ServerDataApplier &applier)
        : m_database(database), m_applier(applier) {}

    QCoro::Task<nlohmann::ordered_json> collectAllLocalData() override;
    QCoro::Task<Result<void>> applyPeerData(nlohmann::ordered_json snapshot) override;

private:
    AppDatabase &m_database;
    ServerDataApplier &m_applier;
};
