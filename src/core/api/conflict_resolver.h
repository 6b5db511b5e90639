#pragma once

#include "core/api/data_transformer.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// One conflict that the server reports for a row both sides changed.
struct SyncConflict {
    QString type;
    QString id;
    WireJson local;
    WireJson server;
    QString reason;

    static WireResult<SyncConflict> fromJson(const WireJson &object);
};

// What becomes of a row that arrives for one held here.
enum class RowResolution {
    // The incoming row replaces the local one.
    takeIncoming,
    // Neither is newer (same version and update time, or both deleted): the local row stays.
    keepLocal,
    // The local row is newer, or deleted while the incoming one is live: it stays, and the sender
    // lacks it.
    keepNewerLocal,
};

// Decides whether a remote row replaces the local one. A deletion wins over a live row; of two
// live rows the higher version wins, a missing version counting as `missingVersion` on both sides
// alike, then the later update time, a missing time counting as earlier than any. The rule gives
// both devices of a pair the same answer, so two devices holding each other's rows never swap
// them.
class ConflictResolver {
public:
    // What a missing version counts as: 0, but 1 for an occurrence exception, which this program
    // writes to the wire as 1 when it has none.
    static constexpr qint64 kMissingVersion = 0;
    static constexpr qint64 kMissingExceptionVersion = 1;

    // Fails when the incoming "version" is not a number or its "updated_at" is not text.
    static WireResult<RowResolution> resolve(std::optional<qint64> localVersion, const WireJson &incoming,
                                             bool localDeleted,
                                             const std::optional<QDateTime> &localUpdatedAt,
                                             qint64 missingVersion = kMissingVersion);
    // True when the incoming row must not replace the local one.
    static WireResult<bool> shouldSkipServerData(std::optional<qint64> localVersion, const WireJson &incoming,
                                                 bool localDeleted,
                                                 const std::optional<QDateTime> &localUpdatedAt,
                                                 qint64 missingVersion = kMissingVersion);
    static WireResult<QList<SyncConflict>> detectConflicts(const WireJson &response);
};
