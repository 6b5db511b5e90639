/*
 * Collects the whole local data set on the first read, then hands out one list per call as a batch
 * of serialized rows. The base class serves readAll() this way and offers no incremental read.
 * Each row's stamp comes from the same JSON object as its text.
 */
#include "core/lan_sync/lan_snapshot_source.h"

#include "core/lan_sync/lan_snapshot_packer.h"

namespace {

using Json = nlohmann::ordered_json;

QString textMember(const Json &row, const char *name) {
    auto member = row.find(name);
    return member != row.end() && member->is_string() ? QString::fromStdString(member->get<std::string>())
                                                      : QString();
}

// The lists of one snapshot object, one batch each.
class WholeSnapshotReader final : public LanSnapshotReader {
public:
    // Keeps only a reference, so the source must outlive the reader.
    explicit WholeSnapshotReader(LanSnapshotSource &source) : m_source(source) {}

    QCoro::Task<Result<std::optional<LanRowBatch>>> next() override {
        if (!m_snapshot) {
            auto collecting = m_source.collectAllLocalData();
            m_snapshot = co_await collecting;
        }
        for (; m_kind < LanSnapshotPacker::kKinds.size(); ++m_kind) {
            const LanRowKind kind = LanSnapshotPacker::kKinds[m_kind];
            auto list = m_snapshot->find(LanSnapshotPacker::listName(kind));
            // Missing, non-array or empty lists are passed over, so a returned batch holds at
            // least one row.
            if (list == m_snapshot->end() || !list->is_array() || list->empty()) continue;
            LanRowBatch batch{.kind = kind, .rows = {}};
            for (const Json &row : *list)
                batch.rows.push_back(
                    LanRow{.json = QByteArray::fromStdString(row.dump()),
                           .id = textMember(row, "id"),
                           .label = textMember(row, kind == LanRowKind::tag ? "name" : "title"),
                           .stamp = lanRowStamp(row)});
            // The co_return below skips the loop's own increment; without this step the next call
            // would give the same list again.
            ++m_kind;
            co_return std::optional<LanRowBatch>(std::move(batch));
        }
        co_return std::optional<LanRowBatch>();
    }

private:
    LanSnapshotSource &m_source;
    std::optional<Json> m_snapshot;
    size_t m_kind = 0;
};

} // namespace

// The fixed member order makes the stamp independent of the row's key order. With no updated_at,
// version 3 and is_deleted false it is null|3|false|, the same as for an explicit null.
QByteArray lanRowStamp(const Json &row) {
    QByteArray stamp;
    for (const char *name : {"updated_at", "version", "is_deleted"}) {
        auto member = row.find(name);
        stamp += member == row.end() ? std::string("null") : member->dump();
        stamp += '|';
    }
    return stamp;
}

// The peer's stamps are ignored here, so rows it already holds are given too.
std::unique_ptr<LanSnapshotReader> LanSnapshotSource::readAll(LanHeldThere) {
    return std::make_unique<WholeSnapshotReader>(*this);
}

std::unique_ptr<LanSnapshotReader> LanSnapshotSource::readChangedSince(quint64, const LanRowIds &,
                                                                       LanHeldThere) {
    return nullptr;
}
