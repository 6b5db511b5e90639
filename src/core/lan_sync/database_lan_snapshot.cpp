#include "core/lan_sync/database_lan_snapshot.h"

#include "core/api/server_data_applier.h"
#include "core/database/app_database.h"
#include "core/database/daos/activities_dao.h"
#include "core/database/daos/knowledge_dao.h"
#include "core/database/daos/tags_dao.h"
#include "shared/utils/logger.h"

namespace {

// Adds `rows` under `key` unless there are none; a table that cannot be read is left out, so
// that a peer never takes a partial read for deletions.
template <typename Model>
void addKind(nlohmann::ordered_json &snapshot, const char *key, const DbResult<QList<Model>> &rows,
             WireJson (*toJson)(const Model &)) {
    if (!rows) {
        Logger(QStringLiteral("DatabaseLanSnapshot"))
            .warning(u"Failed to read a table for LAN sync", rows.error().message);
        return;
    }
    if (rows->isEmpty()) return;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Model &row : *rows)
        list.push_back(toJson(row));
    snapshot[key] = std::move(list);
}

} // namespace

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

QCoro::Task<Result<void>> DatabaseLanSnapshot::applyPeerData(nlohmann::ordered_json snapshot) {
    auto applying = m_applier.applyServerData(std::move(snapshot));
    const WireResult<void> applied = co_await applying;
    if (!applied) co_return std::unexpected(Failure(DatabaseFailure(applied.error())));
    co_return Result<void>();
}
