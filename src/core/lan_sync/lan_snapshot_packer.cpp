/*
 * Builds each message by appending text and counting bytes, so rows that are already serialized
 * are never parsed again. An open message still lacks its closing brackets, which the size checks
 * count in advance. Rows go through add() in ascending kind order, and a last finish() releases
 * what is still open.
 */
#include "core/lan_sync/lan_snapshot_packer.h"

namespace {
// Closes the open list, the snapshot and the message.
constexpr std::string_view kClosing = "]}}";
} // namespace

const char *LanSnapshotPacker::listName(LanRowKind kind) {
    switch (kind) {
    case LanRowKind::tag:
        return "tags";
    case LanRowKind::activity:
        return "activities";
    case LanRowKind::knowledge:
        return "knowledge";
    case LanRowKind::exception:
        return "activity_exceptions";
    }
    return "";
}

LanSnapshotPacker::LanSnapshotPacker(std::string_view type, qsizetype target)
    : m_prefix(QByteArray("{\"t\":\"").append(type.data(), qsizetype(type.size())).append("\",\"d\":{")),
      m_target(target) {}

// The 4 counts two quotes, the colon and the bracket: tags opens in 8 bytes, or 9 with the leading
// comma.
qsizetype LanSnapshotPacker::openingSize(LanRowKind kind, bool first) {
    // ,"name":[
    return (first ? 0 : 1) + qsizetype(std::string_view(listName(kind)).size()) + 4;
}

qsizetype LanSnapshotPacker::soleRowSize(LanRowKind kind, qsizetype rowBytes) const {
    return m_prefix.size() + openingSize(kind, true) + rowBytes + qsizetype(kClosing.size());
}

void LanSnapshotPacker::start() {
    m_text = m_prefix;
    m_kind.reset();
}

std::optional<QByteArray> LanSnapshotPacker::add(LanRowKind kind, QByteArrayView row) {
    Q_ASSERT(!m_kind || *m_kind <= kind);
    std::optional<QByteArray> complete;
    const qsizetype rowBytes = qsizetype(row.size());
    if (m_kind) {
        // A row of the same kind costs one comma; a new kind costs the bracket closing the old
        // list plus its own opening.
        const qsizetype grown = m_text.size() + (kind == *m_kind ? 1 : 1 + openingSize(kind, false)) +
                                rowBytes + qsizetype(kClosing.size());
        if (grown > m_target) complete = finish();
    }
    // finish() resets m_kind, so a row that did not fit starts a new message here, whatever its
    // size.
    if (!m_kind) {
        start();
        m_text.reserve(soleRowSize(kind, rowBytes));
    } else if (kind == *m_kind) {
        m_text += ',';
    } else {
        m_text += "],";
    }
    if (m_kind != kind) {
        m_text += '"';
        m_text += listName(kind);
        m_text += "\":[";
        m_kind = kind;
    }
    m_text.append(row);
    return complete;
}

std::optional<QByteArray> LanSnapshotPacker::finish() {
    if (!m_kind) return std::nullopt;
    m_text.append(kClosing.data(), qsizetype(kClosing.size()));
    m_kind.reset();
    return std::exchange(m_text, QByteArray());
}
