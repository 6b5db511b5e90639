#include "core/lan_sync/database_lan_snapshot.h"

#include "core/api/server_data_applier.h"
#include "core/api/wire_json_codec.h"
#include "core/async/worker.h"
#include "core/database/app_database.h"
#include "core/database/daos/activities_dao.h"
#include "core/database/daos/knowledge_dao.h"
#include "core/database/daos/tags_dao.h"
#include "core/database/db_write_notifier.h"
#include "core/lan_sync/lan_snapshot_packer.h"
#include "shared/utils/logger.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <type_traits>

namespace {

const Logger &snapshotLog() {
    static const Logger instance(QStringLiteral("DatabaseLanSnapshot"));
    return instance;
}

// Adds `rows` under `key` unless there are none; a table that cannot be read is left out, so
// that a peer never takes a partial read for deletions.
template <typename Model>
void addKind(nlohmann::ordered_json &snapshot, const char *key, const DbResult<QList<Model>> &rows,
             WireJson (*toJson)(const Model &)) {
    if (!rows) {
        snapshotLog().warning(u"Failed to read a table for LAN sync", rows.error().message);
        return;
    }
    if (rows->isEmpty()) return;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Model &row : *rows)
        list.push_back(toJson(row));
    snapshot[key] = std::move(list);
}

std::optional<LanRowKind> kindOfEntity(const QString &entityType) {
    if (entityType == u"tag") return LanRowKind::tag;
    if (entityType == u"activity") return LanRowKind::activity;
    if (entityType == u"knowledge") return LanRowKind::knowledge;
    if (entityType == u"activity_exception") return LanRowKind::exception;
    return std::nullopt;
}

// One row in the wire form, named as its user knows it.
LanRow rowOf(const WireJson &json, QString id, QString label) {
    return {WireJsonCodec::encode(json), std::move(id), std::move(label), lanRowStamp(json)};
}
LanRow rowOf(const TagModel &tag) {
    return rowOf(DataTransformer::tagToJson(tag), tag.id, tag.name);
}
LanRow rowOf(const ActivityModel &activity) {
    return rowOf(DataTransformer::activityToJson(activity), activity.id, activity.title);
}
LanRow rowOf(const KnowledgeItemModel &page) {
    return rowOf(DataTransformer::knowledgeToJson(page), page.id, page.title);
}
LanRow rowOf(const ActivityExceptionModel &exception) {
    return rowOf(DataTransformer::activityExceptionToJson(exception), exception.id,
                 exception.overrideTitle.value_or(QString()));
}

// A page of rows in their wire form.
struct Page {
    std::vector<LanRow> rows;
};

// About what a row's wire text takes: its texts and the members around them.
qsizetype textSizeOf(const TagModel &tag) {
    return tag.name.size();
}
qsizetype textSizeOf(const ActivityModel &activity) {
    return activity.title.size() + activity.description.size();
}
qsizetype textSizeOf(const KnowledgeItemModel &page) {
    return page.title.size() + page.content.size();
}
qsizetype textSizeOf(const ActivityExceptionModel &) {
    return 0;
}
constexpr qsizetype kRowMembersSize = 512;

// Rows as read from the store, a page's worth: full once their text reaches the page size.
template <typename Record>
struct Records {
    QList<Record> rows;
    qsizetype bytes = 0;
    bool isFull() const {
        return bytes >= DatabaseLanSnapshot::kPageBytes || rows.size() >= DatabaseLanSnapshot::kPageRows;
    }
    void add(Record record) {
        bytes += textSizeOf(record) + kRowMembersSize;
        rows.append(std::move(record));
    }
};

// Makes rows read on the database's thread into wire text on a worker: the store is not kept from
// writing a peer's rows while the megabytes of a page of pictures are encoded.
using Encoding = std::function<DbResult<Page>()>;

template <typename Record>
Encoding encodingOf(QList<Record> records) {
    return [records = std::move(records)]() -> DbResult<Page> {
        Page page;
        page.rows.reserve(size_t(records.size()));
        // Text that does not encode (never made by this program) fails the read, not the thread.
        try {
            for (const Record &record : records)
                page.rows.push_back(rowOf(record));
        } catch (const std::exception &error) {
            return dbFail(QStringLiteral("Cannot write a row for LAN sync: ") +
                          QString::fromUtf8(error.what()));
        }
        return page;
    };
}

// Calls `read` with the table of the kind.
template <typename Read>
auto withTable(const AppDatabase &database, LanRowKind kind, Read &&read) {
    switch (kind) {
    case LanRowKind::tag:
        return read(database.tags());
    case LanRowKind::activity:
        return read(database.activities());
    case LanRowKind::knowledge:
        return read(database.knowledgeItems());
    case LanRowKind::exception:
        break;
    }
    return read(database.activityExceptions());
}

// The rows a peer sent come back in the next update's changes, and in a whole snapshot read while
// they arrive: a page the peer holds as stored here (by its stamp, read without the page's text)
// is not decoded and encoded only to be left out.
constexpr const char *kPageText = "content";

bool heldAsStored(const KnowledgeItemModel &withoutText, const QHash<QString, QByteArray> &heldThere) {
    const auto held = heldThere.constFind(withoutText.id);
    return held != heldThere.cend() && lanRowStamp(DataTransformer::knowledgeToJson(withoutText)) == *held;
}

// The stamps of the copies of `kind` the peer holds now, for a read on the database's thread.
QHash<QString, QByteArray> heldThere(const LanHeldThere &stamps, LanRowKind kind) {
    return stamps ? stamps()[size_t(kind)] : QHash<QString, QByteArray>();
}

// What a read of a page's worth gives: the rows to encode, and the key of the last row it looked
// at (none once the table is read through).
struct PageRead {
    Encoding encoding;
    std::optional<QString> lastKey;
};

// The rows of one table after a key, in key order, a page's worth, but pages held there as stored.
// Database thread.
template <typename Record>
DbResult<PageRead> pageAfter(SqlConnection &sql, const SqlTable<Record> &table,
                             const std::optional<QString> &after,
                             const QHash<QString, QByteArray> &heldThere) {
    constexpr bool pages = std::is_same_v<Record, KnowledgeItemModel>;
    const bool leavingOut = pages && !heldThere.isEmpty();
    auto statement = leavingOut ? table.selectInKeyOrderWithout(sql, after, kPageText)
                                : table.selectInKeyOrder(sql, after);
    if (!statement) return std::unexpected(statement.error());
    Records<Record> page;
    std::optional<QString> lastKey;
    while (!page.isFull() && statement->next()) {
        auto record = table.readRow(*statement);
        if (!record) return std::unexpected(record.error());
        lastKey = table.keyOf(*record);
        if constexpr (pages) {
            if (leavingOut) {
                if (heldAsStored(*record, heldThere)) continue;
                auto whole = table.selectByKey(sql, *lastKey);
                if (!whole) return std::unexpected(whole.error());
                if (!*whole) continue;
                *record = std::move(**whole);
            }
        }
        page.add(std::move(*record));
    }
    if (statement->hasError()) return std::unexpected(statement->error());
    return PageRead{encodingOf(std::move(page.rows)), std::move(lastKey)};
}

// Whether the page `id` is stored as `heldThere` says the peer holds it.
DbResult<bool> pageHeldAsStored(SqlConnection &sql, const SqlTable<KnowledgeItemModel> &table,
                                const QString &id, const QHash<QString, QByteArray> &heldThere) {
    if (!heldThere.contains(id)) return false;
    auto stored = table.selectByKeyWithout(sql, id, kPageText);
    if (!stored) return std::unexpected(stored.error());
    return *stored && heldAsStored(**stored, heldThere);
}

// The rows of the given ids from `first` on, a page's worth; ids no longer stored are passed over,
// and so are pages stored as `heldThere` says the peer holds them.
template <typename Record>
DbResult<std::pair<Encoding, qsizetype>> pageOfIds(SqlConnection &sql, const SqlTable<Record> &table,
                                                   const QStringList &ids, qsizetype first,
                                                   const QHash<QString, QByteArray> &heldThere) {
    Records<Record> page;
    qsizetype at = first;
    for (; at < ids.size() && !page.isFull(); ++at) {
        if constexpr (std::is_same_v<Record, KnowledgeItemModel>) {
            auto held = pageHeldAsStored(sql, table, ids[at], heldThere);
            if (!held) return std::unexpected(held.error());
            if (*held) continue;
        }
        auto record = table.selectByKey(sql, ids[at]);
        if (!record) return std::unexpected(record.error());
        if (!*record) continue;
        page.add(std::move(**record));
    }
    return std::pair{encodingOf(std::move(page.rows)), at};
}

Failure readFailure(const DbError &error) {
    return DatabaseFailure(QStringLiteral("Failed to read a table for LAN sync: ") + error.message);
}

// Every table in snapshot order, a page at a time.
class TablePagesReader final : public LanSnapshotReader {
public:
    TablePagesReader(AppDatabase &database, LanHeldThere heldThere)
        : m_database(database), m_heldThere(std::move(heldThere)) {}

    QCoro::Task<Result<std::optional<LanRowBatch>>> next() override {
        while (m_kind < LanSnapshotPacker::kKinds.size()) {
            const LanRowKind kind = LanSnapshotPacker::kKinds[m_kind];
            auto job = [&database = m_database, kind, after = m_after,
                        held = heldThere(m_heldThere, kind)](DbSession &session) {
                return withTable(database, kind, [&](const auto &table) {
                    return pageAfter(session.sql(), table, after, held);
                });
            };
            auto reading = m_database.run(std::move(job));
            auto read = co_await reading;
            if (!read) co_return std::unexpected(readFailure(read.error()));
            if (!read->lastKey) {
                ++m_kind;
                m_after.reset();
                continue;
            }
            m_after = std::move(read->lastKey);
            auto encoding = runInWorker(std::move(read->encoding));
            auto page = co_await encoding;
            if (!page) co_return std::unexpected(readFailure(page.error()));
            if (page->rows.empty()) continue;
            co_return std::optional<LanRowBatch>(LanRowBatch{.kind = kind, .rows = std::move(page->rows)});
        }
        co_return std::optional<LanRowBatch>();
    }

private:
    AppDatabase &m_database;
    LanHeldThere m_heldThere;
    size_t m_kind = 0;
    std::optional<QString> m_after;
};

// The rows of given ids, kinds in snapshot order, a page at a time.
class ChangedRowsReader final : public LanSnapshotReader {
public:
    ChangedRowsReader(AppDatabase &database, LanRowIds ids, LanHeldThere heldThere)
        : m_database(database), m_ids(std::move(ids)), m_heldThere(std::move(heldThere)) {}

    QCoro::Task<Result<std::optional<LanRowBatch>>> next() override {
        for (; m_kind < LanSnapshotPacker::kKinds.size(); ++m_kind, m_at = 0) {
            if (m_at >= m_ids[m_kind].size()) continue;
            const LanRowKind kind = LanSnapshotPacker::kKinds[m_kind];
            auto job = [&database = m_database, kind, ids = m_ids[m_kind], at = m_at,
                        held = heldThere(m_heldThere, kind)](DbSession &session) {
                return withTable(database, kind, [&](const auto &table) {
                    return pageOfIds(session.sql(), table, ids, at, held);
                });
            };
            auto reading = m_database.run(std::move(job));
            auto read = co_await reading;
            if (!read) co_return std::unexpected(readFailure(read.error()));
            m_at = read->second;
            auto encoding = runInWorker(std::move(read->first));
            auto page = co_await encoding;
            if (!page) co_return std::unexpected(readFailure(page.error()));
            if (page->rows.empty()) continue;
            co_return std::optional<LanRowBatch>(LanRowBatch{.kind = kind, .rows = std::move(page->rows)});
        }
        co_return std::optional<LanRowBatch>();
    }

private:
    AppDatabase &m_database;
    LanRowIds m_ids;
    LanHeldThere m_heldThere;
    size_t m_kind = 0;
    qsizetype m_at = 0;
};

} // namespace

DatabaseLanSnapshot::DatabaseLanSnapshot(AppDatabase &database, ServerDataApplier &applier)
    : m_database(database), m_applier(applier) {
    m_writes = database.writeNotifier().events().listen(&m_context, [this](const DbWriteEvent &event) {
        const auto kind = kindOfEntity(event.entityType);
        if (!kind) return;
        m_changed[size_t(*kind)].insert(event.id, ++m_mark);
    });
}

DatabaseLanSnapshot::~DatabaseLanSnapshot() = default;

QCoro::Task<nlohmann::ordered_json> DatabaseLanSnapshot::collectAllLocalData() {
    auto readingTags = m_database.tagsDao().getAll();
    const auto tags = co_await readingTags;
    auto readingActivities = m_database.activitiesDao().getAllActivities();
    const auto activities = co_await readingActivities;
    auto readingKnowledge = m_database.knowledgeDao().getAll();
    const auto knowledge = co_await readingKnowledge;
    auto readingExceptions = m_database.activitiesDao().getAllExceptions();
    const auto exceptions = co_await readingExceptions;

    nlohmann::ordered_json snapshot = nlohmann::ordered_json::object();
    addKind(snapshot, "tags", tags, &DataTransformer::tagToJson);
    addKind(snapshot, "activities", activities, &DataTransformer::activityToJson);
    addKind(snapshot, "knowledge", knowledge, &DataTransformer::knowledgeToJson);
    addKind(snapshot, "activity_exceptions", exceptions, &DataTransformer::activityExceptionToJson);
    co_return snapshot;
}

QCoro::Task<Result<LanApplied>> DatabaseLanSnapshot::applyPeerData(nlohmann::ordered_json snapshot) {
    auto applying = m_applier.applyServerData(std::move(snapshot));
    const WireResult<AppliedChanges> applied = co_await applying;
    if (!applied) co_return std::unexpected(Failure(DatabaseFailure(applied.error())));
    LanApplied outcome;
    for (const auto &[entityType, id] : applied->keptHere)
        if (const auto kind = kindOfEntity(entityType)) outcome.keptHere[size_t(*kind)].append(id);
    co_return outcome;
}

std::unique_ptr<LanSnapshotReader> DatabaseLanSnapshot::readAll(LanHeldThere heldThere) {
    return std::make_unique<TablePagesReader>(m_database, std::move(heldThere));
}

std::unique_ptr<LanSnapshotReader> DatabaseLanSnapshot::readChangedSince(quint64 mark, const LanRowIds &also,
                                                                         LanHeldThere heldThere) {
    LanRowIds ids;
    for (size_t kind = 0; kind < m_changed.size(); ++kind) {
        for (auto entry = m_changed[kind].cbegin(); entry != m_changed[kind].cend(); ++entry)
            if (entry.value() > mark) ids[kind].append(entry.key());
        ids[kind].append(also[kind]);
        // Key order, as a full read gives them; each row once.
        std::ranges::sort(ids[kind]);
        ids[kind].erase(std::unique(ids[kind].begin(), ids[kind].end()), ids[kind].end());
    }
    return std::make_unique<ChangedRowsReader>(m_database, std::move(ids), std::move(heldThere));
}

void DatabaseLanSnapshot::forgetChangesThrough(quint64 mark) {
    for (auto &changed : m_changed)
        changed.removeIf([mark](const auto &entry) { return entry.value() <= mark; });
}

qsizetype DatabaseLanSnapshot::journalSize() const {
    qsizetype rows = 0;
    for (const auto &changed : m_changed)
        rows += changed.size();
    return rows;
}
