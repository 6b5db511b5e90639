#pragma once

#include <QString>

#include <expected>

// A failed statement, open or row read of the database, with SQLite's or the reader's message.
struct DbError {
    QString message;

    bool operator==(const DbError &) const = default;
};

// What a database operation hands back: its value, or the error that stopped it.
template <typename T>
using DbResult = std::expected<T, DbError>;

inline std::unexpected<DbError> dbFail(QString message) {
    return std::unexpected<DbError>(DbError{std::move(message)});
}
