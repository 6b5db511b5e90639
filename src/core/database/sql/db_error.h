#pragma once

#include <QString>

#include <expected>
#include <optional>

// Why the database file could not be opened for writing, in the terms the user is told.
enum class DbOpenProblem {
    damaged,           // not a database, or its header or schema is broken
    truncated,         // shorter than its own header says
    folderNotWritable, // the folder that holds it (or would hold it) cannot be written
    fileNotWritable,   // the file itself cannot be written
    newerVersion,      // made by a newer version, whose layout this one must not write to
    unreadable,        // any other reason; the message says which
    inUse,             // another running program holds it and did not hand over
};

struct DbOpenFailure {
    DbOpenProblem problem = DbOpenProblem::unreadable;
    // The file that was to be opened; empty when there was none to name.
    QString filePath;

    bool operator==(const DbOpenFailure &) const = default;
};

// A failed statement, open or row read of the database, with SQLite's or the reader's message.
struct DbError {
    QString message;
    // SQLite's primary result code when SQLite refused (13 for a full disk), else 0.
    int code = 0;
    // Set when it is opening the file that failed.
    std::optional<DbOpenFailure> open;
    // Set when a value to write was refused before SQLite saw it (a date the stored text cannot
    // hold): the input is at fault, not the store.
    bool refused = false;

    bool operator==(const DbError &) const = default;
};

// What a database operation hands back: its value, or the error that stopped it.
template <typename T>
using DbResult = std::expected<T, DbError>;

inline std::unexpected<DbError> dbFail(QString message, int code = 0) {
    return std::unexpected<DbError>(DbError{std::move(message), code});
}

inline std::unexpected<DbError> dbRefuse(QString message) {
    return std::unexpected<DbError>(DbError{.message = std::move(message), .refused = true});
}

inline std::unexpected<DbError> dbOpenFail(QString message, DbOpenProblem problem, QString filePath) {
    return std::unexpected<DbError>(
        DbError{std::move(message), 0, DbOpenFailure{problem, std::move(filePath)}});
}
