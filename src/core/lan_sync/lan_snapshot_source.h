#pragma once

#include "core/error/failure.h"

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

// What LAN sync exchanges with the local store: the whole local data set as a snapshot of sync
// entity JSON ("tags", "activities", "knowledge", "activity_exceptions", each only when not
// empty, soft-deleted rows included), and the writing of a peer's snapshot under the conflict
// rules of the LAN applier.
class LanSnapshotSource {
public:
    virtual ~LanSnapshotSource() = default;

    // An empty object when there is nothing to send.
    virtual QCoro::Task<nlohmann::ordered_json> collectAllLocalData() = 0;
    virtual QCoro::Task<Result<void>> applyPeerData(nlohmann::ordered_json snapshot) = 0;
};
