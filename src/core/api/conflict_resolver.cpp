#include "core/api/conflict_resolver.h"

#include "core/utils/json_field.h"

WireResult<SyncConflict> SyncConflict::fromJson(const WireJson &object) {
    const auto text = [&](const char *key) -> std::optional<QString> {
        const auto found = object.find(key);
        if (found == object.end() || !found->is_string()) return std::nullopt;
        return QString::fromStdString(found->get<std::string>());
    };
    if (!object.is_object()) return std::unexpected(QStringLiteral("conflict must be an object"));
    const auto type = text("type"), id = text("id"), reason = text("reason");
    const auto local = object.find("local"), server = object.find("server");
    if (!type || !id || !reason || local == object.end() || !local->is_object() || server == object.end() ||
        !server->is_object()) {
        return std::unexpected(QStringLiteral("conflict record is incomplete"));
    }
    return SyncConflict{*type, *id, *local, *server, *reason};
}

WireResult<bool> ConflictResolver::shouldSkipServerData(std::optional<qint64> localVersion,
                                                        const WireJson &incoming, bool localDeleted,
                                                        const std::optional<QDateTime> &localUpdatedAt) {
    const auto valueOf = [&](const char *key) -> const WireJson * {
        const auto found = incoming.find(key);
        return found == incoming.end() || found->is_null() ? nullptr : &*found;
    };
    if (const WireJson *deleted = valueOf("is_deleted");
        deleted && deleted->is_boolean() && deleted->get<bool>())
        return false;
    if (localDeleted) return true;
    if (!localVersion || *localVersion == 0) return false;
    if (const WireJson *version = valueOf("version")) {
        if (!version->is_number()) return std::unexpected(QStringLiteral("\"version\" must be a number"));
        // Compared as whole numbers, exactly; one beyond 64 bits lies beyond every local version.
        const auto remote = json_field::toInteger<qint64>(*version, json_field::Numbers::truncated,
                                                          json_field::Beyond::refused);
        if (!remote) return version->get<double>() < 0;
        if (*remote > *localVersion) return false;
        if (*remote < *localVersion) return true;
    }
    const WireJson *updated = valueOf("updated_at");
    if (!updated || !localUpdatedAt) return false;
    if (!updated->is_string()) return std::unexpected(QStringLiteral("\"updated_at\" must be text"));
    const auto remoteTime = DataTransformer::parseDate(updated);
    if (!remoteTime) return false;
    return *localUpdatedAt > *remoteTime;
}

WireResult<QList<SyncConflict>> ConflictResolver::detectConflicts(const WireJson &response) {
    QList<SyncConflict> conflicts;
    if (!response.is_object()) return conflicts;
    const auto found = response.find("conflicts");
    if (found == response.end() || found->is_null()) return conflicts;
    if (!found->is_array()) return std::unexpected(QStringLiteral("\"conflicts\" must be a list"));
    for (const auto &record : *found) {
        auto conflict = SyncConflict::fromJson(record);
        if (!conflict) return std::unexpected(conflict.error());
        conflicts.append(std::move(*conflict));
    }
    return conflicts;
}
