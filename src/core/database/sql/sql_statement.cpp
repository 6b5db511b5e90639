/*
 * Runs one borrowed SQLite statement: values are bound, next() or run() steps it, and the column
 * readers take values from the current row. A failed step or a refused value is kept in m_error
 * and m_code, so after next() answers false the caller checks hasError() to tell a failure from
 * the end of the rows. The destructor resets the handle but does not finalize it, as the
 * connection owns it.
 */
#include "core/database/sql/sql_statement.h"

#include <sqlite3.h>

#include <QStringEncoder>

#include <utility>

SqlStatement::SqlStatement(sqlite3 *db, sqlite3_stmt *statement) : m_db(db), m_statement(statement) {
    // SQLite rejects binds on a statement that is still mid-run, so the reset comes first.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

// The source gives up its handle, or its destructor would reset the statement and clear the
// bindings under the new owner.
SqlStatement::SqlStatement(SqlStatement &&other) noexcept
    : m_db(other.m_db), m_statement(std::exchange(other.m_statement, nullptr)),
      m_error(std::move(other.m_error)), m_code(other.m_code), m_refused(other.m_refused) {}

SqlStatement::~SqlStatement() {
    if (!m_statement) return;
    sqlite3_reset(m_statement);
    // A cached statement would otherwise keep its last values, a page's megabytes among them,
    // until its next run.
    sqlite3_clear_bindings(m_statement);
}

void SqlStatement::bindNull(int index) {
    sqlite3_bind_null(m_statement, index);
}

void SqlStatement::bindInt(int index, std::int64_t value) {
    sqlite3_bind_int64(m_statement, index, value);
}

void SqlStatement::bindReal(int index, double value) {
    sqlite3_bind_double(m_statement, index, value);
}

void SqlStatement::bindText(int index, const QString &text) {
    // Encoded straight into a block SQLite takes over, so a page's text is not copied once more.
    QStringEncoder encoder(QStringEncoder::Utf8);
    auto *utf8 =
        static_cast<char *>(sqlite3_malloc64(sqlite3_uint64(encoder.requiredSpace(text.size())) + 1));
    if (!utf8) {
        bindUtf8(index, text.toUtf8());
        return;
    }
    // For empty text the length is 0, and a realloc to 0 bytes would free the block and return
    // null; the added byte prevents that. If shrinking fails, the larger block is kept.
    const auto length = sqlite3_uint64(encoder.appendToBuffer(utf8, text) - utf8);
    // The block was sized for the worst case, three bytes a character; the rest goes back.
    if (auto *fitted = static_cast<char *>(sqlite3_realloc64(utf8, length + 1))) utf8 = fitted;
    // SQLite frees the block itself, even when the bind fails.
    sqlite3_bind_text64(m_statement, index, utf8, length, sqlite3_free, SQLITE_UTF8);
}

void SqlStatement::bindUtf8(int index, const QByteArray &utf8) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary array may be passed.
    sqlite3_bind_text(m_statement, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

void SqlStatement::refuse(QString message) {
    // The first refusal keeps its message.
    if (m_refused) return;
    m_refused = true;
    m_error = std::move(message);
    m_code = 0;
}

bool SqlStatement::next() {
    if (m_refused) return false;
    const int code = sqlite3_step(m_statement);
    if (code == SQLITE_ROW) return true;
    if (code != SQLITE_DONE) {
        m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
        m_code = code & 0xff;
    }
    return false;
}

DbResult<void> SqlStatement::run() {
    while (next()) {
    }
    if (hasError()) return std::unexpected(error());
    return {};
}

void SqlStatement::reset() {
    sqlite3_reset(m_statement);
}

bool SqlStatement::isNull(int column) const {
    // Ask before reading the value: once a read has converted it, SQLite leaves the reported type
    // undefined.
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

std::int64_t SqlStatement::intAt(int column) const {
    return sqlite3_column_int64(m_statement, column);
}

double SqlStatement::realAt(int column) const {
    return sqlite3_column_double(m_statement, column);
}

QString SqlStatement::textAt(int column) const {
    const auto bytes = utf8At(column);
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string_view SqlStatement::utf8At(int column) const {
    // The text is fetched before its size, since this call may convert the value and the byte
    // count must be that of the result. NULL gives an empty view, just as empty text does;
    // isNull() tells them apart.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    if (!text) return {};
    return {text, static_cast<size_t>(sqlite3_column_bytes(m_statement, column))};
}

QString SqlStatement::columnName(int column) const {
    return QString::fromUtf8(sqlite3_column_name(m_statement, column));
}
