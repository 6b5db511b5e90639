#pragma once

#include "core/database/sql/db_error.h"
#include "core/error/failure.h"

// The reasons a user can act on, from SQLite's primary result code; the rest keep SQLite's words.
constexpr Failure::StoreReason storeReasonOf(int code) {
    switch (code) {
    case 13: // SQLITE_FULL
        return Failure::StoreReason::diskFull;
    case 8: // SQLITE_READONLY
        return Failure::StoreReason::readOnly;
    case 10: // SQLITE_IOERR, also what a file-size limit is reported as
        return Failure::StoreReason::ioError;
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        return Failure::StoreReason::damaged;
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return Failure::StoreReason::busy;
    case 3:  // SQLITE_PERM
    case 14: // SQLITE_CANTOPEN
        return Failure::StoreReason::cannotOpen;
    default:
        return Failure::StoreReason::unknown;
    }
}

// A database failure named by `message` (a text or a key, as the repository defines it) that
// also carries what SQLite said, so that the screen that sent the write can say why it failed.
inline Failure storeFailure(QString message, const DbError &error) {
    return DatabaseFailure(std::move(message)).because(storeReasonOf(error.code), error.message);
}
