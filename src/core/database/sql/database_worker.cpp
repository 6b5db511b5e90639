#include "core/database/sql/database_worker.h"

#include <QMetaObject>
#include <QThread>

void DatabaseWorker::post(std::function<void()> job) {
    QMetaObject::invokeMethod(this, std::move(job), Qt::QueuedConnection);
}

void DatabaseWorker::addWatch(std::unique_ptr<TableWatch> watch) {
    auto sql = connection();
    auto *raw = watch.get();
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

void DatabaseWorker::close() {
    m_watches.clear();
    m_connection.reset();
    QThread::currentThread()->quit();
}

DbResult<SqlConnection *> DatabaseWorker::connection() {
    if (!m_connection) {
        auto opened = m_opener();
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
