#pragma once

#include "core/async/subscription.h"
#include "core/lan_sync/lan_snapshot_source.h"

#include <QHash>
#include <QObject>

#include <array>

class AppDatabase;
class ServerDataApplier;

// The local tables as LAN sync exchanges them: every row, soft-deleted ones included, in the sync
// wire form, read a page at a time in key order and made into wire text on a worker;
// a peer's snapshot is written through the applier under its conflict rules. Keeps a journal of
// the rows written since it was made (one entry a row, the latest), so that a peer that has
// everything up to a mark is sent only what changed after it. UI thread.
class DatabaseLanSnapshot final : public LanSnapshotSource {
public:
    // A page of rows ends once its wire text reaches this many bytes.
    static constexpr qsizetype kPageBytes = 1024 * 1024;
    static constexpr int kPageRows = 2000;

    DatabaseLanSnapshot(AppDatabase &database, ServerDataApplier &applier);
    ~DatabaseLanSnapshot() override;

    QCoro::Task<nlohmann::ordered_json> collectAllLocalData() override;
    QCoro::Task<Result<LanApplied>> applyPeerData(nlohmann::ordered_json snapshot) override;

    std::unique_ptr<LanSnapshotReader> readAll(LanHeldThere heldThere = {}) override;
    std::unique_ptr<LanSnapshotReader> readChangedSince(quint64 mark, const LanRowIds &also,
                                                        LanHeldThere heldThere) override;
    quint64 changeMark() const override { return m_mark; }
    void forgetChangesThrough(quint64 mark) override;

    // Rows the journal holds, for tests.
    qsizetype journalSize() const;

private:
    AppDatabase &m_database;
    ServerDataApplier &m_applier;
    QObject m_context;
    Subscription m_writes;
    quint64 m_mark = 0;
    // Per kind, in snapshot order: row id to the mark of its latest write.
    std::array<QHash<QString, quint64>, 4> m_changed;
};
