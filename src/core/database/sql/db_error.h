#pragma once

#include <QString>

#include <expected>

// A failed statement, open or row read of the database, with SQLite's or the reader's message.
struct DbError {
    QString message;
    // SQLite's primary result code when SQLite refused (13 for a full disk), else 0.
    int code = 0;

    bool operator==(const DbError &) const = default;
};

// What a database operation hands back: its value, or the error that stopped it.
template <typename T>
using DbResult = std::expected<T, DbError>;

inline std::unexpected<DbError> dbFail(QString message, int code = 0) {
    return std::unexpected<DbError>(DbError{std::move(message), code});
}
