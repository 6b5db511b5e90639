#include "core/api/server_data_applier.h"

#include "core/api/conflict_resolver.h"
#include "core/api/server_write_registry.h"
#include "core/clock/clock.h"
#include "core/database/app_database.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// An element whose own text is at least this large is let go back to the system once read.
constexpr qsizetype kLargeElement = 1024 * 1024;

qsizetype textBytesOf(const WireJson &element) {
    qsizetype bytes = 0;
    for (const WireJson &value : element)
        if (value.is_string()) bytes += qsizetype(value.get_ref<const std::string &>().size());
    return bytes;
}

// The allocator keeps freed blocks for reuse; after a picture's text it would hold them beside the
// records made from it, so a first sync would need its answer's size twice over for good.
void returnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

template <typename Record>
struct Kind;

template <>
struct Kind<TagModel> {
    static constexpr const char *key = "tags";
    static QString type() { return QStringLiteral("tag"); }
    static const SqlTable<TagModel> &table(AppDatabase &db) { return db.tags(); }
    static WireResult<TagModel> read(const WireJson &json, const QDateTime &now) {
        return DataTransformer::tagFromJson(json, now);
    }
    static constexpr qint64 kMissingVersion = ConflictResolver::kMissingVersion;
    static std::optional<QDateTime> updatedAt(const TagModel &m) { return m.updatedAt; }
    static void carryOver(const TagModel &, TagModel &, const WireJson &) {}
};

template <>
struct Kind<ActivityModel> {
    static constexpr const char *key = "activities";
    static QString type() { return QStringLiteral("activity"); }
    static const SqlTable<ActivityModel> &table(AppDatabase &db) { return db.activities(); }
    static WireResult<ActivityModel> read(const WireJson &json, const QDateTime &now) {
        return DataTransformer::activityFromJson(json, now);
    }
    static constexpr qint64 kMissingVersion = ConflictResolver::kMissingVersion;
    static std::optional<QDateTime> updatedAt(const ActivityModel &m) { return m.updatedAt; }
    // The wire has no room for these; replacing the row whole would lose recurrences by week of
    // month and the links of split series on every sync.
    static void carryOver(const ActivityModel &local, ActivityModel &incoming, const WireJson &) {
        incoming.repeatCount = local.repeatCount;
        incoming.monthlyPattern = local.monthlyPattern;
        incoming.weekOfMonth = local.weekOfMonth;
        incoming.rootSeriesId = local.rootSeriesId;
        incoming.originalDueDate = local.originalDueDate;
    }
};

template <>
struct Kind<KnowledgeItemModel> {
    static constexpr const char *key = "knowledge";
    static QString type() { return QStringLiteral("knowledge"); }
    static const SqlTable<KnowledgeItemModel> &table(AppDatabase &db) { return db.knowledgeItems(); }
    static WireResult<KnowledgeItemModel> read(const WireJson &json, const QDateTime &now) {
        return DataTransformer::knowledgeFromJson(json, now);
    }
    static constexpr qint64 kMissingVersion = ConflictResolver::kMissingVersion;
    static std::optional<QDateTime> updatedAt(const KnowledgeItemModel &m) { return m.updatedAt; }
    static void carryOver(const KnowledgeItemModel &local, KnowledgeItemModel &incoming,
                          const WireJson &element) {
        if (!element.contains("parent_id") && local.parentId) incoming.parentId = local.parentId;
        if (!element.contains("hide_from_graph") && local.hideFromGraph) incoming.hideFromGraph = true;
        if (!element.contains("is_full_width") && local.isFullWidth) incoming.isFullWidth = true;
        incoming.tags = local.tags;
        incoming.categoryId = local.categoryId;
    }
};

template <>
struct Kind<ActivityExceptionModel> {
    static constexpr const char *key = "activity_exceptions";
    static QString type() { return QStringLiteral("activity_exception"); }
    static const SqlTable<ActivityExceptionModel> &table(AppDatabase &db) { return db.activityExceptions(); }
    static WireResult<ActivityExceptionModel> read(const WireJson &json, const QDateTime &now) {
        return DataTransformer::activityExceptionFromJson(json, now);
    }
    // Written as 1 when it has none: a missing version counts so, here and in an incoming row.
    static constexpr qint64 kMissingVersion = ConflictResolver::kMissingExceptionVersion;
    static std::optional<QDateTime> updatedAt(const ActivityExceptionModel &m) { return m.updatedAt; }
    static void carryOver(const ActivityExceptionModel &, ActivityExceptionModel &, const WireJson &) {}
};

template <typename Record>
struct Incoming {
    QString id;
    // Only the keys the conflict rules and the carry-over read; the record holds the rest.
    WireJson element;
    WireResult<Record> record;
};

// The keys of an element that decide whether and how it replaces the local row. A page's content
// (pictures included) is left out, so each incoming row is held once, as its record.
WireJson ruleKeysOf(const WireJson &element) {
    WireJson kept = WireJson::object();
    for (const char *key : {"is_deleted", "version", "updated_at", "created_at", "parent_id",
                            "hide_from_graph", "is_full_width"}) {
        const auto found = element.find(key);
        if (found != element.end()) kept[key] = *found;
    }
    return kept;
}

template <typename Record>
struct KindOutcome {
    QList<Record> written;
    QList<qsizetype> skipped;
    // Of the skipped, those whose local row won.
    QList<qsizetype> keptHere;
};

template <typename Record>
DbResult<KindOutcome<Record>> checkAndWrite(SqlConnection &sql, const SqlTable<Record> &table,
                                            const QList<Incoming<Record>> &items) {
    KindOutcome<Record> outcome;
    auto written = sql.transaction([&]() -> DbResult<void> {
        for (qsizetype i = 0; i < items.size(); ++i) {
            const Incoming<Record> &item = items[i];
            auto local = table.selectByKey(sql, item.id);
            if (!local) return std::unexpected(local.error());
            if (*local) {
                const Record &row = **local;
                auto resolved =
                    ConflictResolver::resolve(row.version, item.element, row.isDeleted,
                                              Kind<Record>::updatedAt(row), Kind<Record>::kMissingVersion);
                if (!resolved) return dbFail(resolved.error());
                if (*resolved != RowResolution::takeIncoming) {
                    outcome.skipped.append(i);
                    if (*resolved == RowResolution::keepNewerLocal) outcome.keptHere.append(i);
                    continue;
                }
            }
            if (!item.record) return dbFail(item.record.error());
            Record record = *item.record;
            if (*local) {
                const Record &row = **local;
                Kind<Record>::carryOver(row, record, item.element);
                // Read without one it would take the time of reading: a row held here keeps its own
                // (tags never carry one, so each edit a peer sent would move it).
                if (!item.element.contains("created_at")) record.createdAt = row.createdAt;
                if (row.version == record.version &&
                    Kind<Record>::updatedAt(row) == Kind<Record>::updatedAt(record) &&
                    row.isDeleted == record.isDeleted) {
                    outcome.skipped.append(i);
                    continue;
                }
            }
            outcome.written.append(std::move(record));
        }
        return table.upsertAll(sql, outcome.written);
    });
    if (!written) return std::unexpected(written.error());
    return outcome;
}

} // namespace

QCoro::Task<WireResult<AppliedChanges>> ServerDataApplier::applyServerData(WireJson data) {
    AppliedChanges applied;
    if (data.is_null()) co_return applied;
    if (!data.is_object()) co_return std::unexpected(QStringLiteral("change set must be an object"));
    const auto listOf = [&](const char *key) -> WireJson * {
        const auto found = data.find(key);
        return found == data.end() || found->is_null() ? nullptr : &*found;
    };
    if (WireJson *tags = listOf(Kind<TagModel>::key)) {
        auto applying = applyKind<TagModel>(*tags, applied);
        if (auto done = co_await applying; !done) co_return std::unexpected(done.error());
    }
    if (WireJson *activities = listOf(Kind<ActivityModel>::key)) {
        auto applying = applyKind<ActivityModel>(*activities, applied);
        if (auto done = co_await applying; !done) co_return std::unexpected(done.error());
    }
    if (WireJson *knowledge = listOf(Kind<KnowledgeItemModel>::key)) {
        auto applying = applyKind<KnowledgeItemModel>(*knowledge, applied);
        if (auto done = co_await applying; !done) co_return std::unexpected(done.error());
    }
    if (WireJson *exceptions = listOf(Kind<ActivityExceptionModel>::key)) {
        auto applying = applyKind<ActivityExceptionModel>(*exceptions, applied);
        if (auto done = co_await applying; !done) co_return std::unexpected(done.error());
    }
    co_return applied;
}

template <typename Record>
QCoro::Task<WireResult<void>> ServerDataApplier::applyKind(WireJson &list, AppliedChanges &applied) {
    using K = Kind<Record>;
    if (!list.is_array())
        co_return std::unexpected(QStringLiteral("\"%1\" must be a list").arg(QLatin1StringView(K::key)));
    const QDateTime now = m_clock.now();
    const QString type = K::type();
    QList<Incoming<Record>> items;
    items.reserve(qsizetype(list.size()));
    for (auto &element : list) {
        if (!element.is_object()) co_return std::unexpected(QStringLiteral("change must be an object"));
        const auto id = element.find("id");
        if (id == element.end() || !id->is_string())
            co_return std::unexpected(QStringLiteral("\"id\" must be text"));
        const bool large = textBytesOf(element) >= kLargeElement;
        items.append(
            {QString::fromStdString(id->get<std::string>()), ruleKeysOf(element), K::read(element, now)});
        // Read into its record, the element's text is no longer needed.
        element = nullptr;
        if (large) returnFreedMemory();
    }
    // Marked before the write is submitted, so its announcements always find their marks.
    QStringList signatures;
    signatures.reserve(items.size());
    for (const auto &item : std::as_const(items)) {
        signatures.append(item.record
                              ? ServerWriteRegistry::signature(type, item.id, K::updatedAt(*item.record))
                              : QString());
        if (item.record) m_registry.markWritten(signatures.back());
    }

    const SqlTable<Record> &table = K::table(m_database);
    auto shared = std::make_shared<const QList<Incoming<Record>>>(std::move(items));
    auto job = [&table, shared](DbSession &session) -> DbResult<KindOutcome<Record>> {
        auto outcome = checkAndWrite(session.sql(), table, *shared);
        if (outcome && !outcome->written.isEmpty()) {
            QStringList keys;
            for (const Record &record : outcome->written)
                keys.append(table.keyOf(record));
            // Watchers take the texts of what was written from the records, not from a read.
            session.changed(table.name(), std::move(keys), outcome->written);
        }
        return outcome;
    };
    const auto self = m_lifetime.watch();
    auto outcome = co_await m_database.run(std::move(job));
    if (!self) co_return std::unexpected(QStringLiteral("applier closed"));
    if (!outcome) {
        for (const QString &signature : std::as_const(signatures))
            if (!signature.isEmpty()) m_registry.forget(signature);
        co_return std::unexpected(outcome.error().message);
    }
    for (qsizetype skipped : std::as_const(outcome->skipped))
        if (!signatures[skipped].isEmpty()) m_registry.forget(signatures[skipped]);
    for (qsizetype kept : std::as_const(outcome->keptHere))
        applied.keptHere.append({type, (*shared)[kept].id});
    for (const Record &record : std::as_const(outcome->written))
        m_database.writeNotifier().notify(type, record.id, K::updatedAt(record));
    co_return {};
}
