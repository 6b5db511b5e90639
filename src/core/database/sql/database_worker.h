#pragma once

#include "core/database/sql/db_session.h"
#include "core/database/sql/sql_connection.h"
#include "core/database/sql/table_watch.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

// Runs on the database thread and owns the connection, which it opens on the first job. Jobs
// run one at a time, in the order they were posted.
class DatabaseWorker final : public QObject {
public:
    using Opener = std::function<DbResult<std::unique_ptr<SqlConnection>>()>;

    explicit DatabaseWorker(Opener opener) : m_opener(std::move(opener)) {}

    // From any thread.
    void post(std::function<void()> job);

    // The rest runs on the database thread only.

    // Runs `job` over the connection; when it succeeds, the watched queries of the tables it
    // changed run again.
    template <typename Result>
    Result execute(const std::function<Result(DbSession &)> &job) {
        auto sql = connection();
        if (!sql) return std::unexpected(sql.error());
        DbSession session(**sql);
        Result result = job(session);
        if (result) refreshWatches(**sql, session.changes());
        return result;
    }

    void addWatch(std::unique_ptr<TableWatch> watch);
    void dropInactiveWatches();
    void close();

private:
    DbResult<SqlConnection *> connection();
    void refreshWatches(SqlConnection &sql, const std::vector<TableChange> &changes);

    Opener m_opener;
    std::unique_ptr<SqlConnection> m_connection;
    std::vector<std::unique_ptr<TableWatch>> m_watches;
};
