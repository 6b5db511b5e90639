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

// `failure` as the repository names a failed store, unless the write was refused for its input
// (a date past the years the store can hold): that is a validation failure of the same name.
inline Failure unlessRefused(Failure failure, const DbError &error) {
    if (!error.refused) return failure;
    return ValidationFailure(failure.message()).because(Failure::StoreReason::unknown, error.message);
}

// A database failure named by `message` (a text or a key, as the repository defines it) that
// also carries what SQLite said, so that the screen that sent the write can say why it failed.
inline Failure storeFailure(QString message, const DbError &error) {
    return unlessRefused(
        DatabaseFailure(std::move(message)).because(storeReasonOf(error.code), error.message), error);
}
