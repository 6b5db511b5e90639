#pragma once

#include "core/database/sql/db_error.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// One prepared statement, borrowed from the connection's cache for one run: it is reset and its
// bindings cleared when borrowed and again when given back, so nothing of one run leaks into the
// next and no bound value outlives its run.
// Values are only ever bound, never spliced into the SQL text.
class SqlStatement {
public:
    SqlStatement(sqlite3 *db, sqlite3_stmt *statement);
    SqlStatement(SqlStatement &&other) noexcept;
    SqlStatement(const SqlStatement &) = delete;
    SqlStatement &operator=(const SqlStatement &) = delete;
    SqlStatement &operator=(SqlStatement &&) = delete;
    ~SqlStatement();

    // Parameter indexes count from 1, as in SQLite.
    void bindNull(int index);
    void bindInt(int index, std::int64_t value);
    void bindReal(int index, double value);
    void bindText(int index, const QString &text);
    void bindUtf8(int index, const QByteArray &utf8);
    // A value that cannot be bound faithfully: the statement then runs no step and fails with
    // `message`, marked as refused.
    void refuse(QString message);

    // One step: true while a row is available, false when done; errors land in `error()`.
    bool next();
    // Runs to completion; the error when a step fails.
    DbResult<void> run();
    // Ready to run again; bindings stay until replaced.
    void reset();
    bool hasError() const { return !m_error.isEmpty(); }
    DbError error() const { return DbError{.message = m_error, .code = m_code, .refused = m_refused}; }

    // Column access of the current row; indexes count from 0.
    bool isNull(int column) const;
    std::int64_t intAt(int column) const;
    double realAt(int column) const;
    QString textAt(int column) const;
    // Borrowed bytes of a text column, valid until the next step.
    std::string_view utf8At(int column) const;
    QString columnName(int column) const;

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_statement;
    QString m_error;
    int m_code = 0;
    bool m_refused = false;
};
