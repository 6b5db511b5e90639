/*
 * Opens a SQLite database, keeps its prepared statements cached by SQL text and nests transactions
 * by counting depth. prepare() lends a cached handle to a SqlStatement, which must be gone before
 * the connection is destroyed. begin(), commit() and rollback() share m_depth: 0 means no
 * transaction, 1 the outer one, and each higher level a savepoint.
 */
#include "core/database/sql/sql_connection.h"

#include <sqlite3.h>

namespace {

QString messageOf(sqlite3 *db) {
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// Extended codes keep the primary code in the low byte: 2067, a unique violation, becomes 19, a
// constraint failure.
int codeOf(sqlite3 *db) {
    return sqlite3_errcode(db) & 0xff;
}

} // namespace

DbResult<std::unique_ptr<SqlConnection>> SqlConnection::open(const QString &filePath) {
    sqlite3 *db = nullptr;
    const QByteArray path = filePath.toUtf8();
    const int code = sqlite3_open_v2(
        path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) {
        // The message belongs to the handle, so it is read before the close; without a handle only
        // the code can be described.
        QString message = db ? messageOf(db) : QString::fromUtf8(sqlite3_errstr(code));
        sqlite3_close(db);
        return dbFail(std::move(message));
    }
    sqlite3_extended_result_codes(db, 1);
    return std::unique_ptr<SqlConnection>(new SqlConnection(db));
}

SqlConnection::~SqlConnection() {
    // sqlite3_close refuses to close while a statement is not finalized.
    for (sqlite3_stmt *statement : std::as_const(m_statements))
        sqlite3_finalize(statement);
    sqlite3_close(m_db);
}

DbResult<SqlStatement> SqlConnection::prepare(const QByteArray &sql) {
    sqlite3_stmt *statement = m_statements.value(sql);
    if (!statement) {
        if (sqlite3_prepare_v3(m_db, sql.constData(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                               &statement, nullptr) != SQLITE_OK) {
            return dbFail(messageOf(m_db), codeOf(m_db));
        }
        m_statements.insert(sql, statement);
    }
    return SqlStatement(m_db, statement);
}

DbResult<void> SqlConnection::execute(const QByteArray &sql) {
    char *error = nullptr;
    if (const int code = sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, &error); code != SQLITE_OK) {
        QString message = error ? QString::fromUtf8(error) : messageOf(m_db);
        sqlite3_free(error);
        return dbFail(std::move(message), code & 0xff);
    }
    return {};
}

int SqlConnection::changes() const {
    return sqlite3_changes(m_db);
}

DbResult<void> SqlConnection::begin() {
    auto begun = m_depth == 0 ? execute("BEGIN IMMEDIATE")
                              : execute("SAVEPOINT nested_" + QByteArray::number(m_depth));
    if (begun) ++m_depth;
    return begun;
}

DbResult<void> SqlConnection::commit() {
    // begin() named the savepoint by the depth before it counted up, so at depth 2 this releases
    // nested_1.
    const int depth = m_depth - 1;
    auto committed = depth == 0 ? execute("COMMIT") : execute("RELEASE nested_" + QByteArray::number(depth));
    // On failure the depth stays, so the rollback() that transaction() calls next still ends this
    // level.
    if (committed) m_depth = depth;
    return committed;
}

void SqlConnection::rollback() {
    const int depth = --m_depth;
    if (depth == 0) {
        execute("ROLLBACK");
    } else {
        const QByteArray name = "nested_" + QByteArray::number(depth);
        execute("ROLLBACK TO " + name);
        // ROLLBACK TO undoes the work but leaves the savepoint open.
        execute("RELEASE " + name);
    }
}
