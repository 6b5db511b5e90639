#pragma once

#include "core/database/sql/db_error.h"
#include "core/database/sql/sql_statement.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <type_traits>

struct sqlite3;
struct sqlite3_stmt;

// The one SQLite connection. Not thread-safe: only the database worker thread touches it.
class SqlConnection {
public:
    static DbResult<std::unique_ptr<SqlConnection>> open(const QString &filePath);
    SqlConnection(const SqlConnection &) = delete;
    SqlConnection &operator=(const SqlConnection &) = delete;
    ~SqlConnection();

    // Prepares (once, then from the cache) a statement whose text the program built from constant
    // identifiers; values go in through the statement's bind calls.
    DbResult<SqlStatement> prepare(const QByteArray &sql);
    // Runs constant SQL that takes no values (pragmas, DDL).
    DbResult<void> execute(const QByteArray &sql);
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int changes() const;

    // Runs `body` (returning a DbResult) in one transaction, or a savepoint when one is open
    // already; commits when it succeeds and rolls back when it fails.
    template <typename Body>
    auto transaction(Body &&body) -> std::invoke_result_t<Body> {
        if (auto begun = begin(); !begun) return std::unexpected(begun.error());
        auto result = body();
        if (result) {
            if (auto committed = commit(); !committed) {
                rollback();
                return std::unexpected(committed.error());
            }
        } else {
            rollback();
        }
        return result;
    }

    sqlite3 *handle() const { return m_db; }

private:
    explicit SqlConnection(sqlite3 *db) : m_db(db) {}
    DbResult<void> begin();
    DbResult<void> commit();
    void rollback();

    sqlite3 *m_db;
    // Keyed by the shared text itself: a lookup neither copies nor re-parses it.
    QHash<QByteArray, sqlite3_stmt *> m_statements;
    int m_depth = 0;
};
