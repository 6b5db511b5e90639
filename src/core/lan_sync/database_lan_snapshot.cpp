#include "core/lan_sync/database_lan_snapshot.h"

#include "core/api/server_data_applier.h"
#include "core/api/wire_json_codec.h"
#include "core/database/app_database.h"
#include "core/database/daos/activities_dao.h"
#include "core/database/daos/knowledge_dao.h"
#include "core/database/daos/tags_dao.h"
#include "core/database/db_write_notifier.h"
#include "core/lan_sync/lan_snapshot_packer.h"
#include "shared/utils/logger.h"

#include <algorithm>
#include <exception>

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

// A page of rows: full once its text reaches the page size.
struct Page {
    std::vector<LanRow> rows;
    qsizetype bytes = 0;
    bool isFull() const {
        return bytes >= DatabaseLanSnapshot::kPageBytes || int(rows.size()) >= DatabaseLanSnapshot::kPageRows;
    }
    // Text that does not encode (never made by this program) fails the read rather than the thread.
    template <typename Record>
    DbResult<void> add(const Record &record) {
        try {
            LanRow row = rowOf(record);
            bytes += row.json.size();
            rows.push_back(std::move(row));
            return {};
        } catch (const std::exception &error) {
            return dbFail(QStringLiteral("Cannot write a row for LAN sync: ") +
                          QString::fromUtf8(error.what()));
        }
    }
};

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

// The rows of one table after a key, in key order, a page's worth. Database thread.
template <typename Record>
DbResult<Page> pageAfter(SqlConnection &sql, const SqlTable<Record> &table,
                         const std::optional<QString> &after) {
    auto statement = table.selectInKeyOrder(sql, after);
    if (!statement) return std::unexpected(statement.error());
    Page page;
    while (!page.isFull() && statement->next()) {
        auto record = table.readRow(*statement);
        if (!record) return std::unexpected(record.error());
        if (auto added = page.add(*record); !added) return std::unexpected(added.error());
    }
    if (statement->hasError()) return std::unexpected(statement->error());
    return page;
}

// The rows of the given ids from `first` on, a page's worth; ids no longer stored are passed over.
template <typename Record>
DbResult<std::pair<Page, qsizetype>> pageOfIds(SqlConnection &sql, const SqlTable<Record> &table,
                                               const QStringList &ids, qsizetype first) {
    Page page;
    qsizetype at = first;
    for (; at < ids.size() && !page.isFull(); ++at) {
        auto record = table.selectByKey(sql, ids[at]);
        if (!record) return std::unexpected(record.error());
        if (!*record) continue;
        if (auto added = page.add(**record); !added) return std::unexpected(added.error());
    }
    return std::pair{std::move(page), at};
}

Failure readFailure(const DbError &error) {
    return DatabaseFailure(QStringLiteral("Failed to read a table for LAN sync: ") + error.message);
}

// Every table in snapshot order, a page at a time.
class TablePagesReader final : public LanSnapshotReader {
public:
    explicit TablePagesReader(AppDatabase &database) : m_database(database) {}

    QCoro::Task<Result<std::optional<LanRowBatch>>> next() override {
        for (; m_kind < LanSnapshotPacker::kKinds.size(); ++m_kind, m_after.reset()) {
            const LanRowKind kind = LanSnapshotPacker::kKinds[m_kind];
            auto job = [&database = m_database, kind, after = m_after](DbSession &session) {
                return withTable(database, kind,
                                 [&](const auto &table) { return pageAfter(session.sql(), table, after); });
            };
            auto reading = m_database.run(std::move(job));
            auto page = co_await reading;
            if (!page) co_return std::unexpected(readFailure(page.error()));
            if (page->rows.empty()) continue;
            m_after = page->rows.back().id;
            co_return std::optional<LanRowBatch>(LanRowBatch{.kind = kind, .rows = std::move(page->rows)});
        }
        co_return std::optional<LanRowBatch>();
    }

private:
    AppDatabase &m_database;
    size_t m_kind = 0;
    std::optional<QString> m_after;
};

// The rows of given ids, kinds in snapshot order, a page at a time.
class ChangedRowsReader final : public LanSnapshotReader {
public:
    ChangedRowsReader(AppDatabase &database, LanRowIds ids) : m_database(database), m_ids(std::move(ids)) {}

    QCoro::Task<Result<std::optional<LanRowBatch>>> next() override {
        for (; m_kind < LanSnapshotPacker::kKinds.size(); ++m_kind, m_at = 0) {
            if (m_at >= m_ids[m_kind].size()) continue;
            const LanRowKind kind = LanSnapshotPacker::kKinds[m_kind];
            auto job = [&database = m_database, kind, ids = m_ids[m_kind], at = m_at](DbSession &session) {
                return withTable(database, kind,
                                 [&](const auto &table) { return pageOfIds(session.sql(), table, ids, at); });
            };
            auto reading = m_database.run(std::move(job));
            auto page = co_await reading;
            if (!page) co_return std::unexpected(readFailure(page.error()));
            m_at = page->second;
            if (page->first.rows.empty()) continue;
            co_return std::optional<LanRowBatch>(
                LanRowBatch{.kind = kind, .rows = std::move(page->first.rows)});
        }
        co_return std::optional<LanRowBatch>();
    }

private:
    AppDatabase &m_database;
    LanRowIds m_ids;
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

std::unique_ptr<LanSnapshotReader> DatabaseLanSnapshot::readAll() {
    return std::make_unique<TablePagesReader>(m_database);
}

std::unique_ptr<LanSnapshotReader> DatabaseLanSnapshot::readChangedSince(quint64 mark,
                                                                         const LanRowIds &also) {
    LanRowIds ids;
    for (size_t kind = 0; kind < m_changed.size(); ++kind) {
        for (auto entry = m_changed[kind].cbegin(); entry != m_changed[kind].cend(); ++entry)
            if (entry.value() > mark) ids[kind].append(entry.key());
        ids[kind].append(also[kind]);
        // Key order, as a full read gives them; each row once.
        std::ranges::sort(ids[kind]);
        ids[kind].erase(std::unique(ids[kind].begin(), ids[kind].end()), ids[kind].end());
    }
    return std::make_unique<ChangedRowsReader>(m_database, std::move(ids));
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
