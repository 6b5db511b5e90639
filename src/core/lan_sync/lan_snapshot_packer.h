#pragma once

#include "core/lan_sync/lan_snapshot_source.h"

#include <QByteArray>

#include <array>
#include <optional>
#include <string_view>

// Packs snapshot rows into the plaintexts of sealed messages, {"t": type, "d": {lists}}, written
// as the JSON library writes them: each at most `target` bytes, unless one row alone is larger,
// which then goes alone. Rows come in snapshot order (tags, activities, knowledge, exceptions);
// a receiver applies each message as it arrives, so a snapshot may span any number of them.
class LanSnapshotPacker {
public:
    static constexpr std::array<LanRowKind, 4> kKinds{LanRowKind::tag, LanRowKind::activity,
                                                      LanRowKind::knowledge, LanRowKind::exception};
    // The member of a snapshot that holds rows of this kind.
    static const char *listName(LanRowKind kind);

    LanSnapshotPacker(std::string_view type, qsizetype target);

    // The size of a message that holds this row alone.
    qsizetype soleRowSize(LanRowKind kind, qsizetype rowBytes) const;
    // Adds a row; gives the message that was complete already when the row did not fit into it.
    std::optional<QByteArray> add(LanRowKind kind, QByteArrayView row);
    // The last message, or none when no row waits.
    std::optional<QByteArray> finish();

private:
    static qsizetype openingSize(LanRowKind kind, bool first);
    void start();

    QByteArray m_prefix;
    qsizetype m_target;
    QByteArray m_text;
    std::optional<LanRowKind> m_kind;
};
