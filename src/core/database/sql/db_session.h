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
};

// What a job on the database thread gets: the connection, and a place to record which tables
// it changed so that their watched queries run again once the job has succeeded.
class DbSession {
public:
    explicit DbSession(SqlConnection &sql) : m_sql(sql) {}

    SqlConnection &sql() const { return m_sql; }
    void changed(const char *table, QStringList keys, std::any written = {}) {
        m_changes.push_back({table, std::move(keys), std::move(written)});
    }
    void changedAll(const char *table) { m_changes.push_back({table, std::nullopt, {}}); }
    const std::vector<TableChange> &changes() const { return m_changes; }

private:
    SqlConnection &m_sql;
    std::vector<TableChange> m_changes;
};
