#pragma once

#include "core/async/stream.h"
#include "core/database/db_write_notifier.h"
#include "core/database/sql/changed_rows.h"
#include "core/database/sql/db_call.h"
#include "core/database/sql/sql_table.h"
#include "core/database/tables/activities_table.h"
#include "core/database/tables/activity_exceptions_table.h"
#include "core/database/tables/activity_templates_table.h"
#include "core/database/tables/app_meta_table.h"
#include "core/database/tables/knowledge_items_table.h"
#include "core/database/tables/settings_table.h"
#include "core/database/tables/sync_queue_table.h"
#include "core/database/tables/tags_table.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>
#include <memory>
#include <type_traits>

class ActivitiesDao;
class ActivityTemplatesDao;
class KnowledgeDao;
class SettingsDao;
class SyncQueueDao;
class TagsDao;

// The application's one SQLite file. The connection lives on a thread of its own and is opened
// by the first statement, so making the database touches no file. Every operation is a job on
// that thread, run in arrival order; callers await the result on their own thread. Made once,
// used from the UI thread.
class AppDatabase {
public:
    static constexpr int kSchemaVersion = 9;

    // The file at its usual place ("tarnel.sqlite" in the per-user data folder), which is
    // resolved and created when the first statement opens it.
    AppDatabase();
    // The file at `filePath`.
    explicit AppDatabase(QString filePath);
    AppDatabase(const AppDatabase &) = delete;
    AppDatabase &operator=(const AppDatabase &) = delete;
    ~AppDatabase();

    DbWriteNotifier &writeNotifier() { return m_writeNotifier; }

    // Opens the file now unless it is open already. A file that cannot be opened for writing
    // fails with the reason in `DbError::open`, and is left as it was.
    QCoro::Task<DbResult<void>> open();

    // The eight tables in creation order.
    static QList<const char *> allSchemaEntities();

    const SqlTable<ActivityModel> &activities() const { return activitiesTable(); }
    const SqlTable<ActivityExceptionModel> &activityExceptions() const { return activityExceptionsTable(); }
    const SqlTable<ActivityTemplateModel> &activityTemplates() const { return activityTemplatesTable(); }
    const SqlTable<TagModel> &tags() const { return tagsTable(); }
    const SqlTable<KnowledgeItemModel> &knowledgeItems() const { return knowledgeItemsTable(); }
    const SqlTable<SettingsModel> &settingsTable() const { return ::settingsTable(); }
    const SqlTable<SyncQueueRow> &syncQueue() const { return syncQueueTable(); }
    const SqlTable<AppMetaRow> &appMeta() const { return appMetaTable(); }

    ActivitiesDao &activitiesDao();
    ActivityTemplatesDao &activityTemplatesDao();
    TagsDao &tagsDao();
    KnowledgeDao &knowledgeDao();
    SettingsDao &settingsDao();
    SyncQueueDao &syncQueueDao();

    // Key-value state kept in the file; nothing is announced.
    QCoro::Task<DbResult<void>> setMeta(QString key, QString value);
    QCoro::Task<DbResult<std::optional<QString>>> getMeta(QString key);

    // Runs `job(DbSession &)`, which returns a DbResult, on the database thread after every
    // job before it. Await the returned call.
    template <typename Job>
    auto run(Job job) {
        using Result = std::invoke_result_t<Job, DbSession &>;
        return DbCall<Result>(m_link->worker, std::function<Result(DbSession &)>(std::move(job)));
    }

    // Every row of `table`, when listened to and again after each write to it (a removal only
    // when rows went). The order is the table's own.
    template <typename Record>
    Stream<QList<Record>> watch(const SqlTable<Record> &table) {
        return watchRows<Record>(table);
    }

    // As `watch`, with the rows read by `source` (see `TableWatchOf`), which must outlive the
    // database.
    template <typename Record, typename Source>
    Stream<QList<Record>> watchRows(const Source &table) {
        std::weak_ptr<Link> weak = m_link;
        return Stream<QList<Record>>(
            [weak, &table](QObject *context, typename Stream<QList<Record>>::ValueHandler onValue,
                           typename Stream<QList<Record>>::ErrorHandler onError) -> Subscription {
                auto link = weak.lock();
                if (!link) return {};
                auto delivery = std::make_shared<WatchDelivery<QList<Record>>>();
                delivery->context = context;
                delivery->inbox = ThreadInbox::current();
                delivery->onValue = std::move(onValue);
                delivery->onError = std::move(onError);
                DatabaseWorker *worker = link->worker;
                worker->post([worker, &table, delivery] {
                    worker->addWatch(std::make_unique<TableWatchOf<Record, Source>>(table, delivery));
                });
                return Subscription([weak, delivery] {
                    delivery->active = false;
                    if (auto alive = weak.lock()) {
                        DatabaseWorker *worker = alive->worker;
                        worker->post([worker] { worker->dropInactiveWatches(); });
                    }
                });
            });
    }

    // Table helpers for the data-access objects: each is one job. Writes record the keys they
    // touched, so that watchers of the table run again.
    //
    // A closure is never created inside a co_await expression: g++ 12 destroys such a closure
    // twice. Name it first, then await.
    template <typename Record>
    QCoro::Task<DbResult<QList<Record>>> selectAll(const SqlTable<Record> &table) {
        auto job = [&table](DbSession &session) { return table.selectAll(session.sql()); };
        co_return co_await run(std::move(job));
    }
    // Column names are the table's own constants, never outside text.
    template <typename Record>
    QCoro::Task<DbResult<QList<Record>>> selectWherePresent(const SqlTable<Record> &table,
                                                            std::vector<const char *> columns) {
        auto job = [&table, columns](DbSession &session) {
            return table.selectWherePresent(session.sql(), columns);
        };
        co_return co_await run(std::move(job));
    }
    template <typename Record>
    QCoro::Task<DbResult<std::optional<Record>>> selectByKey(const SqlTable<Record> &table, QString key) {
        auto job = [&table, key](DbSession &session) { return table.selectByKey(session.sql(), key); };
        co_return co_await run(std::move(job));
    }
    // `skipped` is a column name constant of the table, never outside text.
    template <typename Record>
    QCoro::Task<DbResult<std::optional<Record>>> selectByKeyWithout(const SqlTable<Record> &table,
                                                                    QString key, const char *skipped) {
        auto job = [&table, key, skipped](DbSession &session) {
            return table.selectByKeyWithout(session.sql(), key, skipped);
        };
        co_return co_await run(std::move(job));
    }
    template <typename Record>
    QCoro::Task<DbResult<void>> upsert(const SqlTable<Record> &table, Record record) {
        auto job = [&table, record](DbSession &session) -> DbResult<void> {
            auto written = table.upsert(session.sql(), record);
            if (written) session.changed(table.name(), {table.keyOf(record)}, QList<Record>{record});
            return written;
        };
        co_return co_await run(std::move(job));
    }
    template <typename Record>
    QCoro::Task<DbResult<void>> upsertAll(const SqlTable<Record> &table, QList<Record> records) {
        auto job = [&table, records](DbSession &session) -> DbResult<void> {
            auto written = table.upsertAll(session.sql(), records);
            if (written && !records.isEmpty()) {
                QStringList keys;
                keys.reserve(records.size());
                for (const Record &record : records)
                    keys.append(table.keyOf(record));
                session.changed(table.name(), std::move(keys), records);
            }
            return written;
        };
        co_return co_await run(std::move(job));
    }
    // Reads the stored rows of `keys` and writes what `change` makes of each, in one job and one
    // transaction, so that no other write comes between the read and the write. `change` runs on
    // the database thread and may hold only values; it answers none to leave a row as it is.
    // `unread` is a column name constant of the table, never outside text.
    template <typename Record>
    QCoro::Task<DbResult<ChangedRows<Record>>>
    changeByKeys(const SqlTable<Record> &table, QStringList keys,
                 std::function<std::optional<Record>(const Record &)> change,
                 std::optional<UnreadColumn> unread = std::nullopt) {
        auto job = [&table, keys, change, unread](DbSession &session) -> DbResult<ChangedRows<Record>> {
            SqlConnection &sql = session.sql();
            ChangedRows<Record> changed;
            auto done = sql.transaction([&]() -> DbResult<void> {
                for (const QString &key : keys) {
                    auto stored = unread ? table.selectByKeyWithout(sql, key, unread->name)
                                         : table.selectByKey(sql, key);
                    if (!stored) return std::unexpected(stored.error());
                    if (!*stored) continue;
                    ++changed.found;
                    std::optional<Record> next = change(**stored);
                    if (!next) continue;
                    if (auto written = writeRow(sql, table, *next, unread); !written) return written;
                    changed.written.append(std::move(*next));
                }
                return {};
            });
            if (!done) return std::unexpected(done.error());
            announceWritten(session, table, changed.written, unread);
            return changed;
        };
        co_return co_await run(std::move(job));
    }
    // Reads the row of `key`, none when it is not stored, and writes what `change` makes of it in
    // the same job, so that no other write comes between. `change` runs on the database thread,
    // may hold only values, and answers none to write nothing. Answers the row written.
    template <typename Record>
    QCoro::Task<DbResult<std::optional<Record>>>
    changeOrAddByKey(const SqlTable<Record> &table, QString key,
                     std::function<DbResult<std::optional<Record>>(const std::optional<Record> &)> change) {
        auto job = [&table, key, change](DbSession &session) -> DbResult<std::optional<Record>> {
            auto stored = table.selectByKey(session.sql(), key);
            if (!stored) return std::unexpected(stored.error());
            auto next = change(*stored);
            if (!next || !*next) return next;
            Q_ASSERT(table.keyOf(**next) == key);
            if (auto written = table.upsert(session.sql(), **next); !written)
                return std::unexpected(written.error());
            session.changed(table.name(), {key});
            return next;
        };
        co_return co_await run(std::move(job));
    }
    // Reads every row of `table` and writes the rows `change` answers, in one job and one
    // transaction; `change` runs on the database thread and may hold only values. `unread` as
    // with `changeByKeys`.
    template <typename Record>
    QCoro::Task<DbResult<QList<Record>>> changeAll(const SqlTable<Record> &table,
                                                   std::function<QList<Record>(const QList<Record> &)> change,
                                                   std::optional<UnreadColumn> unread = std::nullopt) {
        auto job = [&table, change, unread](DbSession &session) -> DbResult<QList<Record>> {
            SqlConnection &sql = session.sql();
            auto rows = unread ? table.selectAllWithout(sql, unread->name) : table.selectAll(sql);
            if (!rows) return std::unexpected(rows.error());
            QList<Record> next = change(*rows);
            auto written = next.isEmpty() ? DbResult<void>() : sql.transaction([&]() -> DbResult<void> {
                for (const Record &record : next) {
                    if (auto row = writeRow(sql, table, record, unread); !row) return row;
                }
                return {};
            });
            if (!written) return std::unexpected(written.error());
            announceWritten(session, table, next, unread);
            return next;
        };
        co_return co_await run(std::move(job));
    }
    template <typename Record>
    QCoro::Task<DbResult<void>> deleteByKey(const SqlTable<Record> &table, QString key) {
        auto job = [&table, key](DbSession &session) -> DbResult<void> {
            auto removed = table.deleteByKey(session.sql(), key);
            if (!removed) return std::unexpected(removed.error());
            if (*removed > 0) session.changed(table.name(), {key});
            return {};
        };
        co_return co_await run(std::move(job));
    }
    template <typename Record>
    QCoro::Task<DbResult<void>> deleteAll(const SqlTable<Record> &table) {
        auto job = [&table](DbSession &session) -> DbResult<void> {
            auto removed = table.deleteAll(session.sql());
            if (!removed) return std::unexpected(removed.error());
            if (*removed > 0) session.changedAll(table.name());
            return {};
        };
        co_return co_await run(std::move(job));
    }

private:
    template <typename Record>
    static DbResult<void> writeRow(SqlConnection &sql, const SqlTable<Record> &table, const Record &record,
                                   const std::optional<UnreadColumn> &unread) {
        if (unread && !unread->replaced) return table.updateWithout(sql, record, unread->name);
        return table.upsert(sql, record);
    }
    // The written rows go to the watches too, to share their texts, unless they lack a column.
    template <typename Record>
    static void announceWritten(DbSession &session, const SqlTable<Record> &table,
                                const QList<Record> &written, const std::optional<UnreadColumn> &unread) {
        if (written.isEmpty()) return;
        QStringList touched;
        touched.reserve(written.size());
        for (const Record &record : written)
            touched.append(table.keyOf(record));
        if (unread && !unread->replaced)
            session.changed(table.name(), std::move(touched), {}, unread->name);
        else
            session.changed(table.name(), std::move(touched), written);
    }
    struct Link {
        DatabaseWorker *worker;
    };
    struct Daos;

    explicit AppDatabase(std::function<DbResult<QString>()> resolveFilePath);

    DbWriteNotifier m_writeNotifier;
    std::unique_ptr<DatabaseWorker> m_worker;
    std::shared_ptr<Link> m_link;
    std::unique_ptr<Daos> m_daos;
};
