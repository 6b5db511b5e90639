/*
 * Decides which of two copies of a row stays when a remote one arrives, and reads the conflicts a
 * server reports. resolve goes through deletion, version and update time in that order, and the
 * first that differs settles it; shouldSkipServerData reduces its answer to yes or no. Nothing is
 * kept between calls, and malformed input comes back as an error value.
 */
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
    // The two rows are copied, so the conflict stays valid after the response it came from is
    // gone.
    return SyncConflict{*type, *id, *local, *server, *reason};
}

WireResult<RowResolution> ConflictResolver::resolve(std::optional<qint64> localVersion,
                                                    const WireJson &incoming, bool localDeleted,
                                                    const std::optional<QDateTime> &localUpdatedAt,
                                                    qint64 missingVersion) {
    // Points into `incoming` and treats null like an absent key.
    const auto valueOf = [&](const char *key) -> const WireJson * {
        const auto found = incoming.find(key);
        return found == incoming.end() || found->is_null() ? nullptr : &*found;
    };
    const WireJson *deleted = valueOf("is_deleted");
    // Anything but a boolean true, the number 1 included, counts as a live row.
    const bool incomingDeleted = deleted && deleted->is_boolean() && deleted->get<bool>();
    // A deletion is never undone, and wins over a live row whatever their stamps.
    if (localDeleted) return incomingDeleted ? RowResolution::keepLocal : RowResolution::keepNewerLocal;
    if (incomingDeleted) return RowResolution::takeIncoming;

    // Rows made without a server account have no version: both sides count that alike, so that
    // the time decides between two such rows on either device alike.
    const qint64 local = localVersion.value_or(missingVersion);
    qint64 remote = missingVersion;
    if (const WireJson *version = valueOf("version")) {
        // Reached only when both rows are live, so a malformed version does not stop a deletion
        // from being settled.
        if (!version->is_number()) return std::unexpected(QStringLiteral("\"version\" must be a number"));
        // Compared as whole numbers, exactly; one beyond 64 bits lies beyond every local version.
        const auto whole = json_field::toInteger<qint64>(*version, json_field::Numbers::truncated,
                                                         json_field::Beyond::refused);
        if (!whole)
            return version->get<double>() < 0 ? RowResolution::keepNewerLocal : RowResolution::takeIncoming;
        remote = *whole;
    }
    // A fraction was dropped above, so an incoming 2.9 ties with a local 2 and falls through to
    // the times.
    if (remote > local) return RowResolution::takeIncoming;
    if (remote < local) return RowResolution::keepNewerLocal;

    std::optional<QDateTime> remoteTime;
    if (const WireJson *updated = valueOf("updated_at")) {
        if (!updated->is_string()) return std::unexpected(QStringLiteral("\"updated_at\" must be text"));
        remoteTime = DataTransformer::parseDate(updated);
        // Text that is no time makes the row unreadable: taking it fails the change set.
        if (!remoteTime) return RowResolution::takeIncoming;
    }
    // A row without a time counts as older than any row with one.
    if (!remoteTime) return localUpdatedAt ? RowResolution::keepNewerLocal : RowResolution::keepLocal;
    // With equal versions, a row that has a time beats a local one without. On the other device
    // the same pair gives keepNewerLocal, so both end up with the same row.
    if (!localUpdatedAt || *localUpdatedAt < *remoteTime) return RowResolution::takeIncoming;
    return *localUpdatedAt > *remoteTime ? RowResolution::keepNewerLocal : RowResolution::keepLocal;
}

WireResult<bool> ConflictResolver::shouldSkipServerData(std::optional<qint64> localVersion,
                                                        const WireJson &incoming, bool localDeleted,
                                                        const std::optional<QDateTime> &localUpdatedAt,
                                                        qint64 missingVersion) {
    auto resolved = resolve(localVersion, incoming, localDeleted, localUpdatedAt, missingVersion);
    if (!resolved) return std::unexpected(resolved.error());
    // Both ways of keeping the local row become true. A caller that must know whether the sender
    // lacks the newer row needs resolve itself.
    return *resolved != RowResolution::takeIncoming;
}

WireResult<QList<SyncConflict>> ConflictResolver::detectConflicts(const WireJson &response) {
    QList<SyncConflict> conflicts;
    // A response that is no object, or whose list is absent or null, reports no conflicts and is
    // not an error.
    if (!response.is_object()) return conflicts;
    const auto found = response.find("conflicts");
    if (found == response.end() || found->is_null()) return conflicts;
    if (!found->is_array()) return std::unexpected(QStringLiteral("\"conflicts\" must be a list"));
    for (const auto &record : *found) {
        auto conflict = SyncConflict::fromJson(record);
        // One bad record fails the whole list, and those already read are dropped.
        if (!conflict) return std::unexpected(conflict.error());
        conflicts.append(std::move(*conflict));
    }
    return conflicts;
}
