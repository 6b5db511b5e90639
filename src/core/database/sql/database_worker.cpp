/*
 * Runs database jobs on one thread, fed by a queue. The mutex guards only the queue and the stop
 * flag; the connection and the watches are left to the database thread and need no lock. Watches
 * affected by a successful job are refreshed before the next job starts.
 */
#include "core/database/sql/database_worker.h"

DatabaseWorker::DatabaseWorker(Opener opener) : m_opener(std::move(opener)), m_thread([this] { run(); }) {}

DatabaseWorker::~DatabaseWorker() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void DatabaseWorker::post(std::function<void()> job) {
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void DatabaseWorker::run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            // Stopping alone does not end the loop; the queue must be empty too.
            if (m_jobs.empty()) break;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // Runs with the lock released, so other threads, or the job itself, can post meanwhile.
        job();
    }
    // Watches are destroyed while the connection is still open.
    m_watches.clear();
    m_connection.reset();
}

void DatabaseWorker::addWatch(std::unique_ptr<TableWatch> watch) {
    auto sql = connection();
    auto *raw = watch.get();
    // Stored before the connection is checked, so a watch whose first load could not run stays
    // registered for later changes.
    m_watches.push_back(std::move(watch));
    if (!sql) {
        raw->fail(sql.error());
        return;
    }
    raw->load(**sql);
}

void DatabaseWorker::dropInactiveWatches() {
    std::erase_if(m_watches, [](const auto &watch) { return !watch->isActive(); });
}

DbResult<SqlConnection *> DatabaseWorker::connection() {
    if (!m_connection) {
        auto opened = m_opener();
        // Nothing is kept on failure, so the next job tries to open again.
        if (!opened) return std::unexpected(opened.error());
        m_connection = std::move(*opened);
    }
    return m_connection.get();
}

void DatabaseWorker::refreshWatches(SqlConnection &sql, const std::vector<TableChange> &changes) {
    if (changes.empty()) return;
    dropInactiveWatches();
    for (const auto &watch : m_watches) {
        for (const TableChange &change : changes) {
            if (watch->watches(change.table)) watch->refresh(sql, change);
        }
    }
}
