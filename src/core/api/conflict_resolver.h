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

// Decides whether a remote row replaces the local one: a remote deletion always wins, a local
// deletion is never undone, then the higher version, then the later update time.
class ConflictResolver {
public:
    // Fails when the incoming "version" is not a number or its "updated_at" is not text.
    static WireResult<bool> shouldSkipServerData(std::optional<qint64> localVersion, const WireJson &incoming,
                                                 bool localDeleted,
                                                 const std::optional<QDateTime> &localUpdatedAt);
    static WireResult<QList<SyncConflict>> detectConflicts(const WireJson &response);
};
