#pragma once

#include "core/database/sql/sql_connection.h"

#include <QStringList>

#include <any>
#include <optional>
#include <vector>

// A table that a job wrote: the keys of the rows written or removed, or every row, and the
// written rows themselves when the job has them (a `QList` of the table's record).
struct TableChange {
    const char *table;
    std::optional<QStringList> keys;
    std::any written;
    // A column every row written kept as stored (a page's content, left unread), if any: what a
    // watch made of it stays.
    const char *keptColumn = nullptr;
};

// What a job on the database thread gets: the connection, and a place to record which tables
// it changed so that their watched queries run again once the job has succeeded.
class DbSession {
public:
    explicit DbSession(SqlConnection &sql) : m_sql(sql) {}

    SqlConnection &sql() const { return m_sql; }
    void changed(const char *table, QStringList keys, std::any written = {},
                 const char *keptColumn = nullptr) {
        m_changes.push_back({table, std::move(keys), std::move(written), keptColumn});
    }
    void changedAll(const char *table) { m_changes.push_back({table, std::nullopt, {}}); }
    const std::vector<TableChange> &changes() const { return m_changes; }

private:
    SqlConnection &m_sql;
    std::vector<TableChange> m_changes;
};
