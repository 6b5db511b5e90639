#pragma once

#include "core/error/failure.h"

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The four lists of a snapshot, in the order a receiver applies them.
enum class LanRowKind { tag, activity, knowledge, exception };

// One row of a snapshot in its wire form (compact JSON), with what a user calls it, so that a
// row too large to send can be named.
struct LanRow {
    QByteArray json;
    QString id;
    QString label;
    // Which write of the row this is (lanRowStamp), so that a row is not sent back to the peer
    // it came from.
    QByteArray stamp;
};

// What tells one write of a row from another: its update time, version and deletion as written.
QByteArray lanRowStamp(const nlohmann::ordered_json &row);

// Row ids per kind, in snapshot order (indexed by LanRowKind).
using LanRowIds = std::array<QStringList, 4>;
// The stamp (lanRowStamp) of a peer's copy of each row, by id, per kind (indexed by LanRowKind).
using LanRowStamps = std::array<QHash<QString, QByteArray>, 4>;
// Gives the stamps of the copies a peer holds as they stand when asked. UI thread.
using LanHeldThere = std::function<LanRowStamps()>;

// What writing a peer's rows left this device owing that peer: the rows whose copy here won
// against the one it sent (newer here, or deleted here while the peer's was live).
struct LanApplied {
    LanRowIds keptHere;
};

// Rows of one kind, in snapshot order.
struct LanRowBatch {
    LanRowKind kind = LanRowKind::tag;
    std::vector<LanRow> rows;
};

// Gives a snapshot's rows a part at a time, so that neither the store nor its wire text is ever
// held whole. UI thread.
class LanSnapshotReader {
public:
    virtual ~LanSnapshotReader() = default;
    // The next rows, kinds in snapshot order; none once every row was given. A failure ends the
    // read: rows given before it stand, as a receiver merges what it gets.
    virtual QCoro::Task<Result<std::optional<LanRowBatch>>> next() = 0;
};

// What LAN sync exchanges with the local store: the local rows in the sync entity JSON of the
// wire ("tags", "activities", "knowledge", "activity_exceptions", soft-deleted rows included),
// all of them or those changed since a mark, and the writing of a peer's snapshot under the
// conflict rules of the LAN applier.
class LanSnapshotSource {
public:
    virtual ~LanSnapshotSource() = default;

    // The whole local data set as one object; an empty object when there is nothing to send.
    virtual QCoro::Task<nlohmann::ordered_json> collectAllLocalData() = 0;
    // Writes a peer's rows under the conflict rules; says which rows the peer lacks since.
    virtual QCoro::Task<Result<LanApplied>> applyPeerData(nlohmann::ordered_json snapshot) = 0;

    // Every row, a part at a time, but perhaps rows stored with the stamp `heldThere` gives them
    // (see readChangedSince()). By default the parts of collectAllLocalData().
    virtual std::unique_ptr<LanSnapshotReader> readAll(LanHeldThere heldThere = {});
    // The rows written after `mark` (a value of changeMark()), deletions included, and the rows
    // of `also` as stored now; null when the source cannot tell, and the caller then sends every
    // row. A row stored with the stamp `heldThere` gives it, asked as each part is read, may be
    // left out: the peer has that very write.
    virtual std::unique_ptr<LanSnapshotReader> readChangedSince(quint64 mark, const LanRowIds &also,
                                                                LanHeldThere heldThere);
    // Rises with every row written; a read started now holds every change up to it.
    virtual quint64 changeMark() const { return 0; }
    // No reader will ask for changes at or before `mark` any more.
    virtual void forgetChangesThrough(quint64 mark) { Q_UNUSED(mark); }
};
