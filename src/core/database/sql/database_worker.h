#pragma once

#include "core/database/sql/db_session.h"
#include "core/database/sql/sql_connection.h"
#include "core/database/sql/table_watch.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The database thread. It owns the connection, which it opens on the first job, and runs jobs
// one at a time in the order they were posted. It needs no event loop of its own: results go
// back through the callers' inboxes.
class DatabaseWorker {
public:
    using Opener = std::function<DbResult<std::unique_ptr<SqlConnection>>()>;

    explicit DatabaseWorker(Opener opener);
    DatabaseWorker(const DatabaseWorker &) = delete;
    DatabaseWorker &operator=(const DatabaseWorker &) = delete;
    // Runs the jobs already posted, closes the connection and joins the thread.
    ~DatabaseWorker();

    // From any thread.
    void post(std::function<void()> job);

    // The rest runs on the database thread only, inside jobs.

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

private:
    void run();
    DbResult<SqlConnection *> connection();
    void refreshWatches(SqlConnection &sql, const std::vector<TableChange> &changes);

    Opener m_opener;
    std::unique_ptr<SqlConnection> m_connection;
    std::vector<std::unique_ptr<TableWatch>> m_watches;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    // Last, so that everything above exists before the thread starts.
    std::thread m_thread;
};
